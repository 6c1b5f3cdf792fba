/*
 * A preview dialog that puts a PreviewPageView under a tool bar for page navigation, a page-number
 * field, a zoom box, fit toggles, one or two pages to a row, printing and saving as PDF. Tool bar
 * actions call the view, and the view's signals write the page number, zoom text and fit check
 * marks back, so the bar follows the view rather than keeping its own state. Printing and PDF
 * export run through core::reportErrors with the dialog service. createPreviewDialog hands back a
 * heap dialog owned by its parent, or by the caller when there is none; previewReport runs one
 * application-modal on the stack.
 */
#include "reportpreview.h"

#include "core/dialogs.h"
#include "core/reporterrors.h"
#include "previewpageview.h"
#include "reportprinting.h"

#include "reports/engine/report.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

namespace reports::printing {

namespace {

// An icon of the desktop's theme, else the one Qt's print support carries for its own preview (`qtName`),
// so the tool bar looks like the system's print previews.
QIcon previewIcon(const char* themeName, const char* qtName, QStyle* style) {
    const QString theme = QString::fromLatin1(themeName);
    // The desktop theme's icon is tried first.
    if (QIcon::hasThemeIcon(theme)) return QIcon::fromTheme(theme);
    QIcon icon;
    if (qtName) {
        // Qt's own preview icons live in its resources; each of the 24 and 32 px files is added
        // only when present.
        const QString file = QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/%1-%2.png");
        for (int size : {24, 32})
            if (QFile::exists(file.arg(QLatin1String(qtName)).arg(size)))
                icon.addFile(file.arg(QLatin1String(qtName)).arg(size), QSize(size, size));
    }
    // The save action has no Qt name, so it falls back to the style's save icon; any other missing
    // name gives an empty icon.
    if (icon.isNull() && theme == QLatin1String("document-save-as"))
        icon = style->standardIcon(QStyle::SP_DialogSaveButton);
    return icon;
}

QString percent(double zoom) {
    // Rounded to a whole percent: a zoom of 0.333 shows "33%", and 1.255 shows "126%".
    return QStringLiteral("%1%").arg(std::lround(zoom * 100));
}

} // namespace

ReportPreview::ReportPreview(const reports::engine::PreparedReport& report, const core::Dialogs& dialogs,
                             QWidget* parent)
    : QDialog(parent), m_report(report), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("dlgPreview"));
    setWindowTitle(QStringLiteral("Предварительный просмотр"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbPreview"));
    bar->setIconSize(QSize(24, 24));
    // The view is created before buildToolBar, which connects to it and reads its page count.
    m_pages = new PreviewPageView(report, this);
    buildToolBar(bar);
    layout->addWidget(bar);
    layout->addWidget(m_pages, 1);

    connect(m_pages, &PreviewPageView::currentPageChanged, this, [this] { showPageNumber(); });
    connect(m_pages, &PreviewPageView::zoomChanged, this, [this] { showZoom(); });
    connect(m_pages, &PreviewPageView::fitChanged, this, [this](PreviewPageView::Fit fit) {
        m_fitWidth->setChecked(fit == PreviewPageView::Fit::Width);
        m_fitPage->setChecked(fit == PreviewPageView::Fit::Page);
    });
    // The first relayout already ran in the view's constructor, before these connections existed,
    // so the page number and zoom are shown by hand.
    showPageNumber();
    showZoom();
    // The view starts in Fit::Page without emitting fitChanged, so the check mark is set directly.
    m_fitPage->setChecked(m_pages->fit() == PreviewPageView::Fit::Page);
    m_pages->setFocus();

    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // Three quarters of the screen's available area, of the parent's screen when there is a
    // parent.
    if (screen) resize(screen->availableSize() * 3 / 4);
}

QAction* ReportPreview::toolAction(QToolBar* bar, const char* name, const char* const (&icon)[2],
                                   const QString& text, const QKeySequence& shortcut) {
    // `icon[0]` is the theme name and `icon[1]` the Qt resource name, which may be null.
    auto* action = new QAction(previewIcon(icon[0], icon[1], style()), text, this);
    action->setObjectName(QString::fromLatin1(name));
    // A shortcut is appended in the platform's notation, e.g. "Печать (Ctrl+P)".
    action->setToolTip(shortcut.isEmpty() ? text
                                          : QStringLiteral("%1 (%2)").arg(
                                                text, shortcut.toString(QKeySequence::NativeText)));
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    bar->addAction(action);
    return action;
}

void ReportPreview::buildToolBar(QToolBar* bar) {
    PreviewPageView* view = m_pages;
    connect(toolAction(bar, "actFirstPage", {"go-first", "go-first"}, QStringLiteral("Первая страница")),
            &QAction::triggered, view, [view] { view->setCurrentPage(0); });
    // The previous row; the view clamps the page at zero.
    connect(
        toolAction(bar, "actPrevPage", {"go-previous", "go-previous"}, QStringLiteral("Предыдущая страница")),
        &QAction::triggered, view,
        [view] { view->setCurrentPage(view->currentPage() - view->pagesPerRow()); });
    m_page = new QLineEdit(bar);
    m_page->setObjectName(QStringLiteral("edPage"));
    m_page->setToolTip(QStringLiteral("Номер страницы"));
    m_page->setAlignment(Qt::AlignRight);
    // Wide enough for the page count's digits plus two more.
    m_page->setMaximumWidth(
        m_page->fontMetrics().horizontalAdvance(QString::number(view->pageCount()) + "00") + 12);
    // editingFinished comes on Enter or when the field loses focus.
    connect(m_page, &QLineEdit::editingFinished, this, [this] { pageTyped(); });
    bar->addWidget(m_page);
    m_pageCount = new QLabel(QStringLiteral(" из %1 ").arg(view->pageCount()), bar);
    m_pageCount->setObjectName(QStringLiteral("lbPageCount"));
    bar->addWidget(m_pageCount);
    connect(toolAction(bar, "actNextPage", {"go-next", "go-next"}, QStringLiteral("Следующая страница")),
            &QAction::triggered, view,
            [view] { view->setCurrentPage(view->currentPage() + view->pagesPerRow()); });
    connect(toolAction(bar, "actLastPage", {"go-last", "go-last"}, QStringLiteral("Последняя страница")),
            &QAction::triggered, view, [view] { view->setCurrentPage(view->pageCount() - 1); });
    bar->addSeparator();

    connect(toolAction(bar, "actZoomOut", {"zoom-out", "zoom-out"}, QStringLiteral("Уменьшить"),
                       QKeySequence::ZoomOut),
            &QAction::triggered, view, [view] { view->zoomOut(); });
    m_zoom = new QComboBox(bar);
    m_zoom->setObjectName(QStringLiteral("cbZoom"));
    m_zoom->setToolTip(QStringLiteral("Масштаб"));
    m_zoom->setEditable(true);
    m_zoom->setInsertPolicy(QComboBox::NoInsert);
    for (int z : {10, 25, 50, 75, 100, 125, 150, 200, 400, 800})
        m_zoom->addItem(QStringLiteral("%1%").arg(z));
    // Accepts one to three digits with optional spaces and a percent sign, so at most 999; the
    // view clamps that to 800%.
    m_zoom->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{1,3}\\s*%?")), m_zoom));
    m_zoom->setMinimumContentsLength(5);
    // A zoom picked from the list, or typed and confirmed with Enter.
    connect(m_zoom, &QComboBox::textActivated, this, [this](const QString& text) { zoomTyped(text); });
    // With NoInsert, a typed value is not added to the list; pressing Return still applies it.
    connect(m_zoom->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { zoomTyped(m_zoom->currentText()); });
    bar->addWidget(m_zoom);
    connect(toolAction(bar, "actZoomIn", {"zoom-in", "zoom-in"}, QStringLiteral("Увеличить"),
                       QKeySequence::ZoomIn),
            &QAction::triggered, view, [view] { view->zoomIn(); });
    m_fitWidth =
        toolAction(bar, "actFitWidth", {"zoom-fit-width", "zoom-fit-width"}, QStringLiteral("По ширине"));
    m_fitPage =
        toolAction(bar, "actFitPage", {"zoom-fit-best", "zoom-fit-page"}, QStringLiteral("Страница целиком"));
    // A fit action pressed again lets the zoom stay where it is.
    for (const auto& [action, fit] : {std::pair{m_fitWidth, PreviewPageView::Fit::Width},
                                      std::pair{m_fitPage, PreviewPageView::Fit::Page}}) {
        action->setCheckable(true);
        // `on` is the check state after the click. Unchecking calls setZoom at the current zoom,
        // which ends the fit and emits fitChanged(None), clearing both marks; checking one fit
        // emits its own mode, which clears the other mark.
        connect(action, &QAction::triggered, view, [view, fit](bool on) {
            if (on)
                view->setFit(fit);
            else
                view->setZoom(view->zoom());
        });
    }
    bar->addSeparator();

    // A QActionGroup is exclusive by default, so only one of the two stays checked; "one" starts
    // checked to match the view's initial single page.
    auto* perRow = new QActionGroup(this);
    QAction* one = toolAction(bar, "actOnePage", {"view-pages-single", "view-pages-single"},
                              QStringLiteral("Одна страница"));
    QAction* two = toolAction(bar, "actTwoPages", {"view-pages-facing", "view-pages-facing"},
                              QStringLiteral("Две страницы рядом"));
    for (QAction* a : {one, two}) {
        a->setCheckable(true);
        perRow->addAction(a);
    }
    one->setChecked(true);
    connect(one, &QAction::triggered, view, [view] { view->setPagesPerRow(1); });
    connect(two, &QAction::triggered, view, [view] { view->setPagesPerRow(2); });
    bar->addSeparator();

    connect(toolAction(bar, "actPrint", {"document-print", "printer"}, QStringLiteral("Печать"),
                       QKeySequence::Print),
            &QAction::triggered, this, [this] { print(); });
    connect(toolAction(bar, "actSavePdf", {"document-save-as", nullptr}, QStringLiteral("Сохранить в PDF")),
            &QAction::triggered, this, [this] { savePdf(); });
}

void ReportPreview::showPageNumber() {
    m_page->setText(QString::number(m_pages->currentPage() + 1));
}

void ReportPreview::showZoom() {
    m_zoom->setEditText(percent(m_pages->zoom()));
}

void ReportPreview::pageTyped() {
    // A number beyond the pages goes to the first or last one; a text that is no number changes nothing.
    bool ok = false;
    const int page = m_page->text().trimmed().toInt(&ok);
    if (ok) m_pages->setCurrentPage(page - 1);
    showPageNumber();
    m_pages->setFocus();
}

void ReportPreview::zoomTyped(const QString& text) {
    bool ok = false;
    const int value = QString(text).remove(QLatin1Char('%')).trimmed().toInt(&ok);
    if (ok && value > 0) m_pages->setZoom(value / 100.0);
    showZoom();
    m_pages->setFocus();
}

void ReportPreview::print() {
    // HighResolution makes QPrinter use the printer's own resolution.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // Every page is printed: the report's pages are what the preview shows.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // A cancelled print dialog prints nothing and leaves the preview open.
    if (dialog.exec() != QDialog::Accepted) return;
    // printReport paints every page onto the chosen printer; any error is shown through the dialog
    // service.
    core::reportErrors(m_dialogs, [&] { printReport(m_report, printer); });
    // Once sent to the printer the preview has done its work.
    accept();
}

void ReportPreview::savePdf() {
    core::reportErrors(m_dialogs, [&] {
        // An empty path, as from a cancelled file dialog, writes nothing.
        const QString path =
            m_dialogs.chooseFile({core::Dialogs::FileMode::Save, QStringLiteral("Сохранить в PDF"),
                                  QStringLiteral("Файлы PDF (*.pdf)"), QStringLiteral("pdf")});
        if (!path.isEmpty()) reports::engine::Report::writePdf(m_report, path);
    });
}

ReportPreview* createPreviewDialog(const reports::engine::PreparedReport& report,
                                   const core::Dialogs& dialogs, QWidget* parent) {
    // Qt's parent owns the dialog; without a parent the caller must delete it.
    return new ReportPreview(report, dialogs, parent);
}

void previewReport(const reports::engine::PreparedReport& report, const core::Dialogs& dialogs,
                   QWidget* parent) {
    // A local dialog: exec blocks until it closes, and the dialog is destroyed on return.
    ReportPreview dialog(report, dialogs, parent);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.exec();
}

} // namespace reports::printing
