#include "reportpreview.h"

#include "core/dialogs.h"
#include "core/reporterrors.h"
#include "reportprinting.h"

#include "reports/engine/report.h"

#include <QAction>
#include <QIcon>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

namespace reports::printing {

QPrintPreviewDialog* createPreviewDialog(const reports::engine::PreparedReport& report, QPrinter& printer,
                                         const core::Dialogs& dialogs, QWidget* parent) {
    printer.setFullPage(true);
    auto* dialog = new QPrintPreviewDialog(&printer, parent);
    dialog->setObjectName(QStringLiteral("dlgPreview"));
    dialog->setWindowTitle(QStringLiteral("Предварительный просмотр"));
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [&report, &dialogs](QPrinter* p) {
        core::reportErrors(dialogs, [&] { printReport(report, *p); });
    });
    auto* save = new QAction(QIcon::fromTheme(QStringLiteral("document-save-as")),
                             QStringLiteral("Сохранить в PDF"), dialog);
    save->setObjectName(QStringLiteral("actSavePdf"));
    save->setToolTip(QStringLiteral("Сохранить в PDF"));
    QObject::connect(save, &QAction::triggered, dialog, [&report, &dialogs] {
        core::reportErrors(dialogs, [&] {
            const QString path =
                dialogs.chooseFile({core::Dialogs::FileMode::Save, QStringLiteral("Сохранить в PDF"),
                                    QStringLiteral("Файлы PDF (*.pdf)"), QStringLiteral("pdf")});
            if (!path.isEmpty()) reports::engine::Report::writePdf(report, path);
        });
    });
    if (auto* bar = dialog->findChild<QToolBar*>()) {
        bar->addSeparator();
        bar->addAction(save);
    } else {
        dialog->addAction(save);
    }
    return dialog;
}

void previewReport(const reports::engine::PreparedReport& report, const core::Dialogs& dialogs,
                   QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog* dialog = createPreviewDialog(report, printer, dialogs, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->exec();
    delete dialog;
}

} // namespace reports::printing
