/*
 * Adjusts a loaded report template before it runs: the sketch image goes into the template's two
 * sketch picture objects, and text objects on the first two pages lose their frame or text
 * according to the print mode and their tag.
 */
#include "reports/receipttemplate.h"

#include "reports/engine/reporttemplate.h"

#include <algorithm>

namespace reports {

void SetSketchPictures(reports::engine::ReportTemplate& report, const QImage& sketch) {
    for (const char* name : {"picSkth1", "picSkth2"}) {
        reports::engine::ReportObject* picture = report.findObject(QLatin1String(name));
        // Names the template lacks, and objects that are not pictures, are skipped. The source is
        // cleared so that the template's own source does not take the place of the image.
        if (!picture || picture->kind != reports::engine::ObjectKind::Picture) continue;
        picture->source = nullptr;
        picture->image = sketch;
    }
}

void ApplyPrintMode(reports::engine::ReportTemplate& report, PrintMode mode) {
    // At most the first two pages; a one-page template is handled on its single page.
    const size_t pages = std::min<size_t>(report.pages.size(), 2);
    for (size_t p = 0; p < pages; ++p)
        for (reports::engine::Band& band : report.pages[p].bands)
            for (reports::engine::ReportObject& object : band.objects) {
                if (object.kind != reports::engine::ObjectKind::Text) continue;
                const BlankEdit edit = BlankEditFor(mode, object.tag);
                if (edit.removeFrame) object.frame.clear();
                if (edit.clearText) object.setText(QString());
            }
}

} // namespace reports
