#include "data/orderlistarea.h"

#include "data/columns.h"
#include "data/moneyentry.h"
#include "db/containsindex.h"
#include "rules/datetimeformat.h"

#include <QScopedValueRollback>
#include <utility>

namespace data {

namespace {
// A pattern every text matches: the parameter's filter is off.
const QString AnyText = QStringLiteral("%");

// The list's statement; `narrowing` is a condition put before the filters (or nothing).
QString listSql(const QString& narrowing) {
    return QStringLiteral("SELECT Dvc.* FROM Dvc WHERE ") + narrowing +
           QStringLiteral("(:pClntNm = '%' OR COALESCE(ClntNm,'') LIKE :pClntNm) "
                          "AND (:pClntTel = '%' OR COALESCE(ClntTel,'') LIKE :pClntTel) "
                          "AND (:pN = '%' OR COALESCE(N,'') LIKE :pN) "
                          "AND (:pServTp = '%' OR CAST(COALESCE(ServTp,0) AS TEXT) LIKE :pServTp) "
                          "AND (Dvc.Dt >= :pFDt OR :pFDt IS NULL) AND (Dvc.Dt <= :pLDt OR :pLDt IS NULL) "
                          "ORDER BY Dvc.Dt DESC, Dvc.N DESC");
}

// On SQLite the text index gives the orders that can match the typed text; LIKE then checks only those.
// (On PostgreSQL the server's trigram indexes serve the LIKE itself.)
QString textIndexNarrowing() {
    return QStringLiteral("Dvc.DvcID IN (SELECT rowid FROM %1 WHERE %1 MATCH :pTxt) AND ")
        .arg(QLatin1String(db::containsindex::Table));
}
} // namespace

OrderListArea::OrderListArea(db::Connection& db, db::THZTable& tbDvcTp, db::THZTable& tbBrnd,
                             db::THZTable& tbSts, db::THZTable& tbServTp, ReceiptNumbering& numbering)
    : qrLst(&db, QStringLiteral("qrLst"), listSql(QString())), dsLst(&qrLst), m_db(db),
      m_numbering(numbering) {
    qrLst.setUpdateTable("Dvc", "DvcID");
    qrLst.setReadInPages(true);
    addColumns(qrLst, "Dvc",
               {"DvcID", "Dt", "N", "ClntNm", "ClntTel", "ClntAdr", "ClntEml", "DvcNm", "DmgNm", "Nts",
                "LSts", "Wrnt", "DvcTp", "Brnd", "PNts", "WrntBgn", "WrntEnd"});
    qrLst.addLookupField("luDvcTp", db::FieldType::Text, "DvcTp", &tbDvcTp, "DvcTpID", "DvcTpNm");
    qrLst.addLookupField("luBrnd", db::FieldType::Text, "Brnd", &tbBrnd, "BrndID", "BrndNm");
    addColumns(qrLst, "Dvc", {"ODt"});
    qrLst.addLookupField("luSts", db::FieldType::Text, "LSts", &tbSts, "StsID", "StsNm");
    addColumns(qrLst, "Dvc", {"ServTp"});
    qrLst.addLookupField("luServTp", db::FieldType::Text, "ServTp", &tbServTp, "ServTpID", "Nm");
    qrLst.addLookupField("luServLoss", db::FieldType::Float, "ServTp", &tbServTp, "ServTpID", "Loss");
    qrLst.setSortFields({{QStringLiteral("Dt"), true}, {QStringLiteral("N"), true}});

    m_subscriptions.push_back(qrLst.InsertStep.subscribe([this](db::Dataset& d) { qrLstInsertStep(d); }));
    m_subscriptions.push_back(qrLst.AfterPost.subscribe([this](db::Dataset& d) { qrLstAfterPost(d); }));
    DataModuleCreate();
}

void OrderListArea::DataModuleCreate() {
    // These values switch every filter of the order list off.
    for (const char* p : {"pClntNm", "pServTp", "pClntTel", "pN"})
        qrLst.setParam(QString::fromLatin1(p), AnyText);
    qrLst.setParam(QStringLiteral("pFDt"), QVariant());
    qrLst.setParam(QStringLiteral("pLDt"), QVariant());
}

void OrderListArea::applyFilters(const OrderListFilters& filters) {
    qrLst.close();
    QString name = AnyText, tel = AnyText, number = AnyText;
    QString textIndexQuery;
    if (filters.byText) {
        const QString pattern = AnyText + filters.text + AnyText;
        (filters.textField == OrderListFilters::TextField::Client  ? name
         : filters.textField == OrderListFilters::TextField::Phone ? tel
                                                                   : number) = pattern;
        if (m_db.dialect().isFile() && m_useTextIndex) {
            const char* column = filters.textField == OrderListFilters::TextField::Client  ? "ClntNm"
                                 : filters.textField == OrderListFilters::TextField::Phone ? "ClntTel"
                                                                                           : "N";
            textIndexQuery = db::containsindex::ftsQuery(QLatin1String(column), pattern);
        }
    }
    const QString sql = listSql(textIndexQuery.isEmpty() ? QString() : textIndexNarrowing());
    if (qrLst.sql() != sql) qrLst.setSql(sql);
    if (!textIndexQuery.isEmpty()) qrLst.setParam(QStringLiteral("pTxt"), textIndexQuery);
    qrLst.setParam(QStringLiteral("pClntNm"), name);
    qrLst.setParam(QStringLiteral("pClntTel"), tel);
    qrLst.setParam(QStringLiteral("pN"), number);
    qrLst.setParam(QStringLiteral("pServTp"),
                   filters.byService ? (filters.service.isNull() ? QString() : filters.service.toString())
                                     : AnyText);
    qrLst.setParam(QStringLiteral("pFDt"),
                   filters.byPeriod ? QVariant(rules::makeDateTime(filters.from)) : QVariant());
    qrLst.setParam(QStringLiteral("pLDt"),
                   filters.byPeriod ? QVariant(rules::makeDateTime(filters.to)) : QVariant());
    qrLst.open();
}

void OrderListArea::addOrder() {
    qrLst.insert();
    qrLst.field(QStringLiteral("Dt")).setValue(rules::todayDateTime());
    qrLst.field(QStringLiteral("LSts")).setValue(1);
}

void OrderListArea::deleteCurrentOrder() {
    if (qrLst.isEmpty()) throw core::AbortError();
    qrLst.remove();
}

void OrderListArea::changeCurrentOrder() {
    if (!qrLst.isEmpty() && !qrLst.isEditing()) qrLst.edit();
}

void OrderListArea::setOrderText(const QString& field, const QString& text) {
    db::Field& f = qrLst.field(field);
    if (!qrLst.isEditing()) qrLst.edit();
    f.setValue(text.isEmpty() ? QVariant() : QVariant(text));
}

// A new order and its number are stored in one transaction: a program killed or a database lost in
// between leaves either no order or a numbered one. An error while drawing refuses the whole save.
void OrderListArea::qrLstInsertStep(db::Dataset& ds) {
    const QVariant n = ds.field("N").value();
    if (!n.isNull() && !n.toString().isEmpty()) return;
    try {
        const std::optional<QString> number = m_numbering.drawNumberDeferringReasons(m_numberReasons);
        m_numberDrawnOnInsert = true;
        if (number) ds.field("N").setValue(*number);
    } catch (...) {
        m_numberReasons.clear();
        throw;
    }
}

void OrderListArea::qrLstAfterPost(db::Dataset& ds) {
    // The save below that writes the number comes back here.
    if (m_numberingSave) return;
    const QStringList told = std::exchange(m_numberReasons, {});
    const bool drawn = std::exchange(m_numberDrawnOnInsert, false);
    // A save that was refused saved nothing that could be numbered.
    if (ds.postRefused()) return;
    for (const QString& text : told)
        m_numbering.tellNoNumber(text);
    // A new order got its number (or the reason why not) as it was stored.
    if (drawn) return;
    const QVariant n = ds.field("N").value();
    if (!n.isNull() && !n.toString().isEmpty()) return;
    const std::optional<QString> number = m_numbering.NextDocNumber();
    if (!number) return;
    const QScopedValueRollback<bool> numbering(m_numberingSave, true);
    ds.edit();
    ds.field("N").setValue(*number);
    ds.post();
}

} // namespace data
