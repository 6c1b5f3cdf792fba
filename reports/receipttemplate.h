#pragma once

#include "reports/printmode.h"

#include <QImage>

namespace reports {

namespace engine {
struct ReportTemplate;
}

// Puts the sketch into the picture objects picSkth1 and picSkth2 where the template has them (a null
// image leaves them empty, whatever the template named as their source).
void SetSketchPictures(reports::engine::ReportTemplate& report, const QImage& sketch);

// Prepares the receipt's first and second page for a print mode: every text object loses its frame lines
// and its text as its tag says (see BlankEditFor). Pictures are not touched.
void ApplyPrintMode(reports::engine::ReportTemplate& report, PrintMode mode);

} // namespace reports
