#include "notifier.h"

#include "errors.h"

#include <QtGlobal>

namespace core {

void Notifier::tell(const Notice& notice) const {
    if (told) {
        told(notice);
        return;
    }
    qWarning("%s", qPrintable(notice.text));
}

void Notifier::failure(const std::exception& e) const {
    if (dynamic_cast<const AbortError*>(&e)) return;
    if (const auto* refusal = dynamic_cast<const UserError*>(&e))
        warning(refusal->message());
    else if (const auto* db = dynamic_cast<const DbError*>(&e))
        error(db->message());
    else
        error(QString::fromUtf8(e.what()));
}

} // namespace core
