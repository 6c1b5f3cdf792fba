// The CSV exports of the orders and of the money entries of a period.
#include "reports/rdm.h"

namespace reports {

void TRDM::ExportRpt6() {}

void TRDM::ExportRpt7() {}

} // namespace reports
