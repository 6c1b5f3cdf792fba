#pragma once

#include "preparedreport.h"
#include "reportbindings.h"
#include "reporttemplate.h"

#include <QImage>
#include <QString>

namespace reports::engine {

// A band report: load a template, bind its datasets, variables, user functions and band event, prepare
// it into pages, then write it as PDF or draw its pages as images (the preview and the printer are in
// reports/ui). Every failure is a ReportError with a Russian message.
//
//     Report r;
//     r.loadFromFile(dir + "mrp1.lrf");
//     r.setDataSource("qrRpt1_4", &orderRows);
//     r.setVariable("vFDt", [&] { return firstDay(); });
//     r.setFunction("MoneyToStr", moneyToStr);
//     const PreparedReport& pages = r.prepare();
//     Report::writePdf(pages, path);           // or the preview: reports/ui/reportpreview.h
class Report {
public:
    void loadFromFile(const QString& path);
    // `name` stands for the file in messages.
    void loadFromString(const QString& xml, const QString& name = QStringLiteral("шаблон"));
    bool isLoaded() const { return !m_template.pages.empty(); }
    // The loaded template, for changing objects before preparing (frames, texts, pictures).
    ReportTemplate& reportTemplate() { return m_template; }

    // The source is not owned and must outlive prepare().
    void setDataSource(const QString& name, RowSource* source);
    void setVariable(const QString& name, const QVariant& value);
    void setVariable(const QString& name, VariableGetter getter);
    void setFunction(const QString& name, UserFunction function);
    void setBandEvent(BandEventHandler handler);
    void clearBindings();

    const PreparedReport& prepare();
    const PreparedReport& prepared() const { return m_prepared; }
    void clearPrepared() { m_prepared = {}; }

    // Written under a temporary name and renamed when complete: a failed write leaves no cut-off file.
    void writePdf(const QString& path) const { writePdf(m_prepared, path); }
    static void writePdf(const PreparedReport& report, const QString& path);
    // One page as an image at that resolution (dots per inch), white paper.
    static QImage renderPage(const PreparedPage& page, double dpi);

private:
    ReportTemplate m_template;
    ReportBindings m_bindings;
    PreparedReport m_prepared;
};

} // namespace reports::engine
