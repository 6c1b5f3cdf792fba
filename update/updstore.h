#pragma once

#include "updinfo.h"

#include <QByteArray>
#include <QDateTime>

namespace db {
class Dataset;
}

namespace update {

// The stored answer lives in the DBInfo row: UChk (the answer as received, in the padded form) and
// UChkDt (UTC time of the last exchange). The dataset given is the data module's query over that row.

// Re-reads the row and loads the stored answer into `info`. False, with `info` unchanged, when there is
// no stored answer or it does not read as one.
bool LoadUpdInfo(db::Dataset& dbInfo, UpdInfo& info);

// Records an exchange: the answer replaces the stored one unless it is not newer; the time of the
// exchange is written in any case. A refused save has been told by the dataset; false then.
bool StoreUpdReply(db::Dataset& dbInfo, const QByteArray& answer, bool notNewer, const QDateTime& nowUtc);

} // namespace update
