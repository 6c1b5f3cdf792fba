#include "reporterrors.h"

#include "dialogs.h"
#include "errors.h"

namespace core {

void showError(const std::exception& error) {
    if (const auto* refusal = dynamic_cast<const UserError*>(&error))
        core::Dialogs::warning(refusal->message());
    else if (const auto* db = dynamic_cast<const DbError*>(&error))
        core::Dialogs::error(db->message());
    else
        core::Dialogs::error(QString::fromUtf8(error.what()));
}

bool reportErrors(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const AbortError&) {
    } catch (const std::exception& e) {
        showError(e);
    } catch (...) {
        core::Dialogs::error(QStringLiteral("Непредвиденная ошибка."));
    }
    return false;
}

} // namespace core
