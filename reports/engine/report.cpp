/*
 * Report ties a template, its bindings and its prepared pages together: loading fills the
 * template, the set calls fill the bindings, prepare runs buildReport on both into m_prepared, and
 * writePdf and renderPage paint prepared pages. Loading and preparing clear the old results first.
 */
#include "report.h"

#include "reportbuilder.h"
#include "reporterror.h"
#include "reportpainter.h"
#include "templatereader.h"

#include "core/durablefile.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <cmath>

namespace reports::engine {

void Report::loadFromFile(const QString& path) {
    // Both are cleared before reading, so a template that fails to read leaves the report
    // unloaded, with no pages from before.
    m_prepared = {};
    m_template = {};
    m_template = readTemplateFile(path);
}

void Report::loadFromString(const QString& xml, const QString& name) {
    m_prepared = {};
    m_template = {};
    m_template = readTemplateText(xml, name);
}

void Report::setDataSource(const QString& name, RowSource* source) {
    // Lowered to match the bindings' lower-case dataset keys; a second source under the same name
    // replaces the first.
    m_bindings.sources.insert(name.toLower(), source);
}

void Report::setVariable(const QString& name, const QVariant& value) {
    // The value is captured in the getter, so every call returns the value given here.
    m_bindings.variables.insert(name, [value] { return value; });
}

void Report::setVariable(const QString& name, VariableGetter getter) {
    m_bindings.variables.insert(name, std::move(getter));
}

void Report::setFunction(const QString& name, UserFunction function) {
    m_bindings.functions.insert(name.toUpper(), std::move(function));
}

void Report::setBandEvent(BandEventHandler handler) {
    m_bindings.bandEvent = std::move(handler);
}

void Report::clearBindings() {
    m_bindings = {};
}

const PreparedReport& Report::prepare() {
    if (!isLoaded()) throw ReportError(QStringLiteral("Шаблон отчета не загружен."));
    // Cleared first, so a build that throws leaves no pages of an earlier preparation.
    m_prepared = {};
    m_prepared = buildReport(m_template, m_bindings);
    return m_prepared;
}

void Report::writePdf(const PreparedReport& report, const QString& path) {
    if (report.pages.empty())
        throw ReportError(QStringLiteral("Отчет не подготовлен: в нем нет ни одной страницы."));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("Не удалось записать файл %1: %2").arg(path, file.errorString()));
    {
        QPdfWriter pdf(&file);
        pdf.setResolution(1200);
        pdf.setCreator(QStringLiteral("gmv"));
        paintReport(report, pdf);
    }
    // If this fails, QSaveFile discards its temporary file and the target is left as it was.
    if (!core::commitDurably(file))
        throw ReportError(QStringLiteral("Не удалось записать файл %1: %2").arg(path, file.errorString()));
}

QImage Report::renderPage(const PreparedPage& page, double dpi) {
    // Millimetres to pixels: a 210 mm width at 96 dpi is 210 / 25.4 * 96 = 793.7, rounded to 794.
    const QSize size(int(std::lround(page.size.width() / 25.4 * dpi)),
                     int(std::lround(page.size.height() / 25.4 * dpi)));
    QImage image(size, QImage::Format_RGB32);
    // Dots per metre for the image's metadata: 96 dpi gives 96 / 0.0254 = 3779.5, rounded to 3780.
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    QPainter p(&image);
    paintPage(p, page, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

} // namespace reports::engine
