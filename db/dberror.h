#pragma once

#include "core/errors.h"

namespace db {

using core::AbortError;
using core::DbError;

} // namespace db
