#pragma once

#include "dataset.h"

#include <memory>
#include <vector>

namespace data {

// Frees the rows of a big closed or re-read dataset later and away from the GUI thread: freeing a
// hundred thousand rows takes about as long as reading them, and the user waits for the new rows, not
// for the old ones to go. The freeing starts once control returns to the event loop (so it does not
// compete with the reading of the new rows) or right after the next dataset finished loading.
// Nothing refers to released rows any more; their shared texts are reference-counted atomically.
void releaseRows(std::vector<std::unique_ptr<Row>>&& rows);
// Starts freeing what is waiting (called when a load has finished).
void flushReleasedRows();

} // namespace data
