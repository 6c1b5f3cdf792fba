/*
 * Delivers notices to the listeners of `told`, or to qWarning when there are none, and turns
 * caught exceptions into notices.
 */
#include "notifier.h"

#include "errors.h"

#include <QtGlobal>

namespace core {

void Notifier::tell(const Notice& notice) const {
    // The event tests true only while at least one live listener remains, so ended subscriptions
    // fall through to qWarning.
    if (told) {
        told(notice);
        return;
    }
    qWarning("%s", qPrintable(notice.text));
}

std::optional<Notice> Notifier::noticeOf(const std::exception& e) {
    if (dynamic_cast<const AbortError*>(&e)) return std::nullopt;
    if (const auto* refusal = dynamic_cast<const UserError*>(&e))
        return Notice{Notice::Kind::Warning, refusal->message()};
    if (const auto* db = dynamic_cast<const DbError*>(&e)) return Notice{Notice::Kind::Error, db->message()};
    // Any other exception uses what(), read as UTF-8, and becomes an error.
    return Notice{Notice::Kind::Error, QString::fromUtf8(e.what())};
}

void Notifier::failure(const std::exception& e) const {
    if (const std::optional<Notice> notice = noticeOf(e)) tell(*notice);
}

} // namespace core
