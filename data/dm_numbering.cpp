#include "data/dm.h"

#include "core/settingsstore.h"
#include "rules/receiptnumber.h"

#include <QDate>
#include <QScopedValueRollback>
#include <limits>
#include <utility>

namespace data {

// A number that cannot be drawn for a reason of the settings: the user is told (after the save, when a
// new order is being stored, so that no message box waits while the database is locked).
void TDM::refuseNumber(const QString& text) {
    if (m_deferNumberMessages)
        m_numberMessages << text;
    else
        reportRefusedSave(tbCfg.name(), text);
}

// Takes the counter value for the next automatic number and advances it in one statement, so that two
// workstations drawing at the same moment never get the same value. A counter that is not a whole
// number, or that cannot advance any further, is left alone. When nothing can be drawn the user is told
// why and the result is empty: the order is saved without a number rather than with one that another
// order may already carry. An error of the database passes on.
std::optional<qint64> TDM::drawCounter() {
    if (tbCfg.isEmpty()) {
        refuseNumber(QStringLiteral("Нет строки настроек."));
        return std::nullopt;
    }
    const Params params = {{QStringLiteral("id"), tbCfg.field("CfgID").value()},
                           {QStringLiteral("limit"), std::numeric_limits<qint64>::max()}};
    // A whole number equals itself cast to an integer; a text, a blob or a fraction does not.
    const QVariant drawn = DB.scalar(
        QStringLiteral("UPDATE Cfg SET DocCntr = COALESCE(DocCntr, 1) + 1 "
                       "WHERE CfgID = :id AND (DocCntr IS NULL OR DocCntr = CAST(DocCntr AS BIGINT)) "
                       "AND COALESCE(DocCntr, 1) < :limit RETURNING DocCntr - 1"),
        params);
    tbCfg.refresh();
    if (!drawn.isNull()) return drawn.toLongLong();
    const QVariant whole = DB.scalar(
        QStringLiteral("SELECT CASE WHEN DocCntr IS NULL OR DocCntr = CAST(DocCntr AS BIGINT) THEN 1 ELSE 0 "
                       "END FROM Cfg WHERE CfgID = :id"),
        {params[0]});
    if (whole.isNull())
        refuseNumber(QStringLiteral("Нет строки настроек."));
    else
        refuseNumber(whole.toInt() == 1
                         ? QStringLiteral("Счётчик номеров квитанций достиг предела. Квитанция сохранена "
                                          "без номера.")
                         : QStringLiteral("Номер следующей квитанции в настройках не является целым "
                                          "числом. Квитанция сохранена без номера; задайте номер в "
                                          "настройках."));
    return std::nullopt;
}

std::optional<QString> TDM::drawDocNumber() {
    LoadSettings(true);
    const settings::SettingsStore& store = settingsStore;
    const QString format = store.readString(NumberingSection, NumberFormatKey, DefaultNumberFormat);
    const int digits = store.readInteger(NumberingSection, NumberDigitsKey, DefaultNumberDigits);
    // A number too long for the order is refused before a counter value is spent on it.
    const QVariant stored = tbCfg.isEmpty() ? QVariant() : tbCfg.field("DocCntr").value();
    const QString problem =
        ReceiptNumberFitProblem(format, digits, stored.isNull() ? 1 : stored.toLongLong());
    if (!problem.isEmpty()) {
        refuseNumber(problem + QStringLiteral(" Квитанция сохранена без номера."));
        return std::nullopt;
    }
    const std::optional<qint64> counter = drawCounter();
    if (!counter) return std::nullopt;
    // Another workstation may have moved the counter on since it was read above.
    if (const QString late = ReceiptNumberFitProblem(format, digits, *counter); !late.isEmpty()) {
        refuseNumber(late + QStringLiteral(" Квитанция сохранена без номера."));
        return std::nullopt;
    }
    return FormatReceiptNumber(format, digits, *counter, QDate::currentDate().year());
}

std::optional<QString> TDM::NextDocNumber() {
    try {
        return drawDocNumber();
    } catch (const DbError& e) {
        reportRefusedSave(tbCfg.name(), e.message());
        return std::nullopt;
    }
}

// A new order and its number are stored in one transaction: a program killed or a database lost in
// between leaves either no order or a numbered one. An error while drawing refuses the whole save.
void TDM::qrLstInsertStep(Dataset& ds) {
    const QVariant n = ds.field("N").value();
    if (!n.isNull() && !n.toString().isEmpty()) return;
    m_deferNumberMessages = true;
    try {
        const std::optional<QString> number = drawDocNumber();
        m_deferNumberMessages = false;
        m_numberDrawnOnInsert = true;
        if (number) ds.field("N").setValue(*number);
    } catch (...) {
        m_deferNumberMessages = false;
        m_numberMessages.clear();
        throw;
    }
}

void TDM::qrLstAfterPost(Dataset& ds) {
    // The save below that writes the number comes back here.
    if (m_numberingSave) return;
    const QStringList told = std::exchange(m_numberMessages, {});
    const bool drawn = std::exchange(m_numberDrawnOnInsert, false);
    // A save that was refused saved nothing that could be numbered.
    if (ds.postRefused()) return;
    for (const QString& text : told)
        reportRefusedSave(tbCfg.name(), text);
    // A new order got its number (or the reason why not) as it was stored.
    if (drawn) return;
    const QVariant n = ds.field("N").value();
    if (!n.isNull() && !n.toString().isEmpty()) return;
    const std::optional<QString> number = NextDocNumber();
    if (!number) return;
    const QScopedValueRollback<bool> numbering(m_numberingSave, true);
    ds.edit();
    ds.field("N").setValue(*number);
    ds.post();
}

} // namespace data
