/*
 * Returns the one process-wide WaitService, made on first call.
 */
#include "waitservice.h"

namespace app {

WaitService& WaitService::instance() {
    static WaitService service;
    return service;
}

} // namespace app
