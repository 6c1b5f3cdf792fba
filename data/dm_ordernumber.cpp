#include "data/dm.h"

#include <QScopedValueRollback>
#include <utility>

namespace data {

// A new order and its number are stored in one transaction: a program killed or a database lost in
// between leaves either no order or a numbered one. An error while drawing refuses the whole save.
void TDM::qrLstInsertStep(Dataset& ds) {
    const QVariant n = ds.field("N").value();
    if (!n.isNull() && !n.toString().isEmpty()) return;
    if (const std::optional<QString> number = config.drawNumberForNewOrder()) ds.field("N").setValue(*number);
}

void TDM::qrLstAfterPost(Dataset& ds) {
    // The save below that writes the number comes back here.
    if (m_numberingSave) return;
    const ConfigArea::SaveNumbering numbering = config.takeSaveNumbering();
    // A save that was refused saved nothing that could be numbered.
    if (ds.postRefused()) return;
    for (const QString& text : numbering.reasons)
        config.tellNumberReason(text);
    // A new order got its number (or the reason why not) as it was stored.
    if (numbering.drawnOnInsert) return;
    const QVariant n = ds.field("N").value();
    if (!n.isNull() && !n.toString().isEmpty()) return;
    const std::optional<QString> number = config.NextDocNumber();
    if (!number) return;
    const QScopedValueRollback<bool> saving(m_numberingSave, true);
    ds.edit();
    ds.field("N").setValue(*number);
    ds.post();
}

} // namespace data
