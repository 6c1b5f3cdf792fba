#include "reports/receipttemplate.h"

#include "reports/engine/reporttemplate.h"

#include <algorithm>

namespace reports {

void SetSketchPictures(engine::ReportTemplate& report, const QImage& sketch) {
    for (const char* name : {"picSkth1", "picSkth2"}) {
        engine::ReportObject* picture = report.findObject(QLatin1String(name));
        if (!picture || picture->kind != engine::ObjectKind::Picture) continue;
        picture->source = nullptr;
        picture->image = sketch;
    }
}

void ApplyPrintMode(engine::ReportTemplate& report, PrintMode mode) {
    const size_t pages = std::min<size_t>(report.pages.size(), 2);
    for (size_t p = 0; p < pages; ++p)
        for (engine::Band& band : report.pages[p].bands)
            for (engine::ReportObject& object : band.objects) {
                if (object.kind != engine::ObjectKind::Text) continue;
                const BlankEdit edit = BlankEditFor(mode, object.tag);
                if (edit.removeFrame) object.frame.clear();
                if (edit.clearText) object.setText(QString());
            }
}

} // namespace reports
