#pragma once

#include "data/treebook.h"

namespace books {
using data::TreeBook;
} // namespace books
