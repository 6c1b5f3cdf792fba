// The receipt and the work order of the current order.
#include "reports/rdm.h"

namespace reports {

void TRDM::PrintRpt1() {}

void TRDM::PrintRpt5() {}

} // namespace reports
