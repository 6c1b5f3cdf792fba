/*
 * A function-local static: one WaitService, constructed on the first call.
 */
#include "waitservice.h"

namespace core {

WaitService& WaitService::instance() {
    static WaitService service;
    return service;
}

} // namespace core
