#include "reports/csvexport.h"

#include "core/durablefile.h"
#include "db/dberror.h"
#include "db/query.h"
#include "rules/csvformat.h"
#include "rules/datetimeformat.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace reports {

namespace {

// Orders received in the period with their service and sums. The sums are counted for the period's
// orders only, each kind in one grouped pass over the lines and entries of those orders (found through
// the indexes on the order date and on the references, the period's orders first), rather than one
// look-up per order and sum. Money is kept in ten-thousandths (whole numbers), so a works total is
// rounded to a whole count once summed.
const char* const OrdersSql =
    R"(SELECT Dvc.Dt AS Dt, Dvc.N AS N, Dvc.ClntNm AS ClntNm, Dvc.ClntTel AS ClntTel,
 ServTp.Nm AS Nm, Dvc.Nts AS Nts, SumWrk.Amt AS Wrk, SumWrkCsh.CshIn AS WrkCshIn, SumWrkCsh.CshOut AS WrkCshOut,
 SumTMCCsh.CshIn AS TMCCshIn, SumTMCCsh.CshOut AS TMCCshOut
FROM Dvc
 LEFT JOIN ServTp ON ServTp.ServTpID = Dvc.ServTp
 LEFT JOIN (SELECT DvcWrk.Dvc AS Dvc,
   CAST(ROUND(SUM(COALESCE(DvcWrk.Qnt, 0) * COALESCE(DvcWrk.Prc, 0))) AS BIGINT) AS Amt
  FROM DvcWrk
  WHERE DvcWrk.Dvc IN (SELECT PrdDvc.DvcID FROM Dvc PrdDvc WHERE PrdDvc.Dt >= :pFDt AND PrdDvc.Dt < :pLDt)
  GROUP BY DvcWrk.Dvc) SumWrk ON SumWrk.Dvc = Dvc.DvcID
 LEFT JOIN (SELECT DvcWrk.Dvc AS Dvc,
   CAST(SUM(CASE WHEN Csh.Amt > 0 THEN Csh.Amt END) AS BIGINT) AS CshIn,
   CAST(SUM(CASE WHEN Csh.Amt < 0 THEN Csh.Amt END) AS BIGINT) AS CshOut
  FROM DvcWrk INNER JOIN Csh ON Csh.DvcWrk = DvcWrk.DvcWrkID
  WHERE DvcWrk.Dvc IN (SELECT PrdDvc.DvcID FROM Dvc PrdDvc WHERE PrdDvc.Dt >= :pFDt AND PrdDvc.Dt < :pLDt)
  GROUP BY DvcWrk.Dvc) SumWrkCsh ON SumWrkCsh.Dvc = Dvc.DvcID
 LEFT JOIN (SELECT TMCDoc.Dvc AS Dvc,
   CAST(SUM(CASE WHEN Csh.Amt > 0 THEN Csh.Amt END) AS BIGINT) AS CshIn,
   CAST(SUM(CASE WHEN Csh.Amt < 0 THEN Csh.Amt END) AS BIGINT) AS CshOut
  FROM TMCDoc INNER JOIN TMCMv ON TMCMv.TMCDoc = TMCDoc.TMCDocID INNER JOIN Csh ON Csh.TMCMv = TMCMv.TMCMvID
  WHERE TMCDoc.Dvc IN (SELECT PrdDvc.DvcID FROM Dvc PrdDvc WHERE PrdDvc.Dt >= :pFDt AND PrdDvc.Dt < :pLDt)
  GROUP BY TMCDoc.Dvc) SumTMCCsh ON SumTMCCsh.Dvc = Dvc.DvcID
WHERE Dvc.Dt >= :pFDt AND Dvc.Dt < :pLDt
ORDER BY Dvc.Dt, Dvc.DvcID)";

// Money entries of the period that refer to a material line or to a work line, not to both. An entry
// counts as linked to a line when the line and its order exist; it then shows its amount in the column of
// its link and sign (zero counts as received) and that order's details.
const char* const MoneySql = R"(SELECT Csh.Dt AS Dt,
 CASE WHEN WrkDvc.DvcID IS NOT NULL AND Csh.Amt >= 0 THEN Csh.Amt END AS WrkCshIn,
 CASE WHEN WrkDvc.DvcID IS NOT NULL AND Csh.Amt < 0 THEN Csh.Amt END AS WrkCshOut,
 CASE WHEN TMCDvc.DvcID IS NOT NULL AND Csh.Amt >= 0 THEN Csh.Amt END AS TMCCshIn,
 CASE WHEN TMCDvc.DvcID IS NOT NULL AND Csh.Amt < 0 THEN Csh.Amt END AS TMCCshOut,
 CASE WHEN WrkDvc.DvcID IS NOT NULL THEN WrkDvc.Dt WHEN TMCDvc.DvcID IS NOT NULL THEN TMCDvc.Dt END AS DvcDt,
 CASE WHEN WrkDvc.DvcID IS NOT NULL THEN WrkDvc.N WHEN TMCDvc.DvcID IS NOT NULL THEN TMCDvc.N END AS DvcN,
 CASE WHEN WrkDvc.DvcID IS NOT NULL THEN WrkDvc.ClntNm WHEN TMCDvc.DvcID IS NOT NULL THEN TMCDvc.ClntNm END
  AS DvcClnt,
 CASE WHEN WrkDvc.DvcID IS NOT NULL THEN WrkDvc.ClntTel WHEN TMCDvc.DvcID IS NOT NULL THEN TMCDvc.ClntTel END
  AS DvcTel,
 TRIM(CASE WHEN WrkDvc.DvcID IS NOT NULL THEN WrkServTp.Nm WHEN TMCDvc.DvcID IS NOT NULL THEN TMCServTp.Nm END)
  AS DvcServ,
 CASE WHEN WrkDvc.DvcID IS NOT NULL THEN WrkDvc.Nts WHEN TMCDvc.DvcID IS NOT NULL THEN TMCDvc.Nts END AS DvcNts
FROM Csh
 LEFT JOIN TMCMv ON TMCMv.TMCMvID = Csh.TMCMv
 LEFT JOIN TMCDoc ON TMCDoc.TMCDocID = TMCMv.TMCDoc
 LEFT JOIN Dvc TMCDvc ON TMCDvc.DvcID = TMCDoc.Dvc
 LEFT JOIN ServTp TMCServTp ON TMCServTp.ServTpID = TMCDvc.ServTp
 LEFT JOIN DvcWrk ON DvcWrk.DvcWrkID = Csh.DvcWrk
 LEFT JOIN Dvc WrkDvc ON WrkDvc.DvcID = DvcWrk.Dvc
 LEFT JOIN ServTp WrkServTp ON WrkServTp.ServTpID = WrkDvc.ServTp
WHERE Csh.Dt >= :pFDt AND Csh.Dt < :pLDt
 AND ((Csh.TMCMv IS NOT NULL AND Csh.DvcWrk IS NULL) OR (Csh.TMCMv IS NULL AND Csh.DvcWrk IS NOT NULL))
ORDER BY Csh.Dt, Csh.CshID)";

struct FieldDef {
    const char* name;
    db::FieldType type;
};

using T = db::FieldType;

// The columns written, in the file's order.
const FieldDef OrdersFields[] = {
    {"Dt", T::DateTime},
    {"N", T::Text},
    {"ClntNm", T::Text},
    {"ClntTel", T::Text},
    {"Nm", T::Text},
    {"Nts", T::Memo},
    {"Wrk", T::Currency},
    {"WrkCshIn", T::Currency},
    {"WrkCshOut", T::Currency},
    {"TMCCshIn", T::Currency},
    {"TMCCshOut", T::Currency},
};
const FieldDef MoneyFields[] = {
    {"Dt", T::DateTime},       {"WrkCshIn", T::Currency},  {"WrkCshOut", T::Currency},
    {"TMCCshIn", T::Currency}, {"TMCCshOut", T::Currency}, {"DvcDt", T::DateTime},
    {"DvcN", T::Text},         {"DvcClnt", T::Text},       {"DvcTel", T::Text},
    {"DvcServ", T::Text},      {"DvcNts", T::Memo},
};

// Closes a query when the reading ends, whichever way.
class ClosesQuery {
public:
    explicit ClosesQuery(db::Query& query) : m_query(query) {}
    ~ClosesQuery() { m_query.close(); }
    ClosesQuery(const ClosesQuery&) = delete;
    ClosesQuery& operator=(const ClosesQuery&) = delete;

private:
    db::Query& m_query;
};

} // namespace

QString CsvExportSql(CsvExportKind kind) {
    return QString::fromUtf8(kind == CsvExportKind::Orders ? OrdersSql : MoneySql);
}

void DefineCsvExportQuery(db::Query& query, CsvExportKind kind) {
    query.close();
    query.setSql(CsvExportSql(kind));
    query.setReadOnly(true);
    if (query.fieldCount() > 0) return;
    if (kind == CsvExportKind::Orders)
        for (const FieldDef& f : OrdersFields)
            query.addField(QString::fromLatin1(f.name), f.type);
    else
        for (const FieldDef& f : MoneyFields)
            query.addField(QString::fromLatin1(f.name), f.type);
}

QStringList CsvExportLines(db::Query& query, CsvExportKind kind, const QDate& first, const QDate& last) {
    query.close();
    query.setParam(QStringLiteral("pFDt"), rules::makeDateTime(first));
    query.setParam(QStringLiteral("pLDt"), rules::makeDateTime(last.addDays(1)));
    query.open();
    const ClosesQuery closes(query);

    const int columns = int(rules::CsvExportHeader(kind).size());
    QStringList lines;
    lines.reserve(query.recordCount() + 1);
    lines << rules::CsvLine(rules::CsvExportHeader(kind));
    QStringList values;
    for (int row = 0; row < query.recordCount(); ++row) {
        values.clear();
        for (int c = 0; c < columns; ++c) {
            const db::Field& f = *query.fields()[size_t(c)];
            values << rules::CsvPlainText(query.valueAt(row, f), f.type() == db::FieldType::Memo);
        }
        lines << rules::CsvLine(values);
    }
    return lines;
}

void WriteCsvFile(const QString& path, const QStringList& lines) {
    QSaveFile file(path);
    const QByteArray content = rules::CsvFileContent(lines);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() ||
        !core::commitDurably(file)) {
        const QString message = QStringLiteral("Не удалось записать файл \"%1\": %2")
                                    .arg(QFileInfo(path).absoluteFilePath(), file.errorString());
        file.cancelWriting();
        throw core::DbError(message);
    }
}

QString CsvExportPath(const QString& programFolder, CsvExportKind kind, const QDateTime& now) {
    const QString folder = QDir(programFolder).filePath(QStringLiteral("Out"));
    if (!QDir().mkpath(folder))
        throw core::DbError(QStringLiteral("Не удалось создать папку \"%1\" для выгрузки.")
                                .arg(QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath())));
    return folder + QLatin1Char('/') + rules::CsvExportFileName(kind, now);
}

} // namespace reports
