// The CSV exports of the orders and of the money entries of a period.
#include "reports/rdm.h"

#include "core/dialogs.h"
#include "core/waitservice.h"
#include "data/dm.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace reports {

void TRDM::ExportRpt6() {
    exportCsv(qrRpt6, CsvExportKind::Orders);
}

void TRDM::ExportRpt7() {
    exportCsv(qrRpt7, CsvExportKind::Money);
}

// Reads the period's rows behind the wait window, writes the file into the folder "Out" beside the
// program and offers to open it. A folder that cannot be made or a file that cannot be written is an
// error naming it (and nothing of the file remains).
void TRDM::exportCsv(db::Query& query, CsvExportKind kind) {
    const ReportConditions period = conditions();
    QStringList lines;
    {
        const core::WaitScope wait(m_waits, QStringLiteral("Обработка...."));
        const db::LongerStatementLimit longer(m_dm.DB, db::statementlimit::ReportMs);
        lines = CsvExportLines(query, kind, period.firstDay, period.lastDay);
    }
    const QString path = CsvExportPath(m_programDir, kind, m_clock());
    WriteCsvFile(path, lines);
    if (m_dialogs.confirm(QStringLiteral("Данные выгружены в файл %1.\nОткрыть файл сейчас?")
                              .arg(QDir::toNativeSeparators(path))))
        QDesktopServices::openUrl(QUrl::fromLocalFile(path)); // a shell that fails to open it is not reported
}

} // namespace reports
