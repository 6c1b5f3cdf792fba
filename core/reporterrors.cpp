/*
 * Turns exceptions from the work into messages. reportErrors catches them, and showError picks a
 * warning or an error box by the exception's dynamic type.
 */
#include "reporterrors.h"

#include "dialogs.h"
#include "errors.h"

namespace core {

void showError(const Dialogs& dialogs, const std::exception& error) {
    if (const auto* refusal = dynamic_cast<const UserError*>(&error))
        dialogs.warning(refusal->message());
    else if (const auto* db = dynamic_cast<const DbError*>(&error))
        dialogs.error(db->message());
    else
        dialogs.error(QString::fromUtf8(error.what()));
}

bool reportErrors(const Dialogs& dialogs, const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const AbortError&) {
    } catch (const std::exception& e) {
        showError(dialogs, e);
    } catch (...) {
        dialogs.error(QStringLiteral("Непредвиденная ошибка."));
    }
    // Reached after every catch branch, including the silently dropped AbortError.
    return false;
}

} // namespace core
