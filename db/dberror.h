#pragma once

#include "core/errors.h"

namespace data {

using core::AbortError;
using core::DbError;

} // namespace data
