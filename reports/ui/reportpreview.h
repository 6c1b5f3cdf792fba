#pragma once

#include "reports/engine/preparedreport.h"

#include <QDialog>
#include <QKeySequence>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolBar;
class QWidget;

namespace core {
class Dialogs;
} // namespace core

namespace reports::printing {

class PreviewPageView;

// The report preview window over a prepared report: the pages (object name pvPages, drawn as they come
// into view), and a tool bar with page navigation (actFirstPage, actPrevPage, the page field edPage,
// actNextPage, actLastPage), zoom (actZoomOut, the zoom field cbZoom, actZoomIn, actFitWidth,
// actFitPage), one page or two side by side (actOnePage, actTwoPages), printing through the system's
// print dialog (actPrint) and "Сохранить в PDF" (actSavePdf), which asks for a file through `dialogs`;
// a failure of either is shown through `dialogs`. Esc closes it. The report and `dialogs` must outlive it.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    ReportPreview(const reports::engine::PreparedReport& report, const core::Dialogs& dialogs,
                  QWidget* parent = nullptr);

    PreviewPageView* pages() const { return m_pages; }

private:
    void buildToolBar(QToolBar* bar);
    // `icon`: the name in the desktop's icon theme and in Qt's own preview (or null).
    QAction* toolAction(QToolBar* bar, const char* name, const char* const (&icon)[2], const QString& text,
                        const QKeySequence& shortcut = {});
    void print();
    void savePdf();
    void showPageNumber();
    void showZoom();
    void pageTyped();
    void zoomTyped(const QString& text);

    const reports::engine::PreparedReport& m_report;
    const core::Dialogs& m_dialogs;
    PreviewPageView* m_pages = nullptr;
    QLineEdit* m_page = nullptr;
    QLabel* m_pageCount = nullptr;
    QComboBox* m_zoom = nullptr;
    QAction* m_fitWidth = nullptr;
    QAction* m_fitPage = nullptr;
};

// The preview window, not shown yet.
ReportPreview* createPreviewDialog(const reports::engine::PreparedReport& report,
                                   const core::Dialogs& dialogs, QWidget* parent);

// Shows the preview modally and returns when the user closes it.
void previewReport(const reports::engine::PreparedReport& report, const core::Dialogs& dialogs,
                   QWidget* parent);

} // namespace reports::printing
