/*
 * Builds a small test workshop. It copies the shipped report templates into a temporary program
 * folder, opens a data module on a temporary database, and seeds that database with materials,
 * orders, customers and money entries. It then puts the report module over both. On every run the
 * report module reads the public conditions through a provider lambda, and its show hook copies
 * the prepared pages into shown and counts shows. Tests can therefore change the period or class
 * between runs and inspect the last run's pages without any window.
 */
#include "reportfixture.h"

#include "seedrows.h"

#include <QDir>
#include <QFile>
#include <QtTest>

ReportFixture::ReportFixture() {
    // Tests delete and rewrite templates, so each fixture works on its own copies and the source
    // folder stays untouched.
    for (const QString& name : QDir(QStringLiteral(TEMPLATES_DIR)).entryList({QStringLiteral("*.lrf")}))
        QFile::copy(QStringLiteral(TEMPLATES_DIR "/") + name, m_dir.filePath(name));
    m_dm = std::make_unique<NoticedDM>(m_dialogs, m_db.path(), m_db.kind());
    if (!m_dm->ConnectDB()) qFatal("the test database cannot be opened");
    seed();
    // seed writes through the raw connection after ConnectDB, so these two books are refreshed to
    // hold the seeded materials and units.
    m_dm->books.tbTMC.refresh();
    m_dm->books.tbUnt.refresh();
    // Built after the copy and the seed, so its first run finds both the templates and the rows.
    m_rdm = std::make_unique<reports::TRDM>(*m_dm, programDir(), m_waits, m_dialogs);
    conditions.firstDay = QDate(2024, 2, 1);
    conditions.lastDay = QDate(2024, 2, 29);
    conditions.materialClass = rules::MaterialClassId::Metal;
    // The lambda returns a copy of conditions at each call, so a test's later change to the member
    // reaches the next run.
    m_rdm->setConditionsProvider([this] { return conditions; });
    m_rdm->setShowHook([this](const reports::engine::PreparedReport& pages) {
        shown = pages;
        ++shows;
    });
}

void ReportFixture::seed() {
    db::Connection& db = m_db.raw();
    auto key = [&](const QString& sql) { return db.scalar(sql).toInt(); };
    // The three root folders are found by their class ids rather than by fixed keys, so the seed
    // works whatever keys the schema gave them.
    const int metals = key("SELECT TMCID FROM TMC WHERE ClsID = -3");
    const int stones = key("SELECT TMCID FROM TMC WHERE ClsID = -2");
    const int articles = key("SELECT TMCID FROM TMC WHERE ClsID = -1");
    db.exec("INSERT INTO Unt (UntID, UntNm) VALUES (1, 'г'), (2, 'шт')");
    // QString::arg replaces every %1, so both metals and folder 105 land under the same root; 106
    // sits in folder 105, one level further down.
    db.exec(QStringLiteral("INSERT INTO TMC (TMCID, TMCNm, UpID, IsFld, Unt, Ratio) VALUES "
                           "(101, 'Золото 585', %1, 0, 1, 1), (102, 'Серебро 925', %1, 0, 1, 1), "
                           "(103, 'Фианит', %2, 0, 2, 0.2), (104, 'Кольцо', %3, 0, 2, 3.2), "
                           "(105, 'Лом', %1, 1, NULL, NULL), (106, 'Золото лом', 105, 0, 1, 1)")
                .arg(metals)
                .arg(stones)
                .arg(articles));
    db.exec("INSERT INTO Wrk (WrkID, WrkNm, WrkPrc, UpID, IsFld) VALUES (1, 'Пайка', 150, 0, 0)");
    db.exec("INSERT INTO Dvc (DvcID, Dt, N, ClntNm, ODt, LSts) VALUES "
            "(1, :d1, '24-0001', 'Иванов И.И.', :o1, 1), (2, :d2, '24-0002', 'Петрова А.С.', NULL, 1), "
            "(3, :d3, '24-0003', 'Сидоров П.П.', NULL, 1)",
            {{"d1", QDateTime(QDate(2024, 1, 10), QTime(9, 0), Qt::UTC)},
             {"o1", QDateTime(QDate(2024, 2, 5), QTime(12, 0), Qt::UTC)},
             {"d2", QDateTime(QDate(2024, 2, 29), QTime(10, 15), Qt::UTC)},
             {"d3", QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC)}});
    db.exec("INSERT INTO TMCDoc (TMCDocID, Dvc, N) VALUES (1, 1, 'S-24-0001'), (2, 2, 'S-24-0002'), "
            "(3, 3, 'S-24-0003')");
    // For counted materials the base quantity is the count times Ratio: 3 stones × 0.2 = 0.6, and
    // one ring × 3.2 = 3.2. Orders 2 and 3 have no ODt and leave their out columns NULL.
    db.exec("INSERT INTO TMCMv (TMCMvID, TMCDoc, TMC, IQnt, IBQnt, Qnt, BQnt) VALUES "
            "(1, 1, 101, 5, 5, 4.5, 4.5), (2, 1, 103, 3, 0.6, 3, 0.6), (3, 2, 102, 10, 10, NULL, NULL), "
            "(4, 2, 106, 2, 2, NULL, NULL), (5, 2, 104, 1, 3.2, NULL, NULL), (6, 3, 101, 1, 1, NULL, NULL)");
    db.exec("INSERT INTO DvcWrk (DvcWrkID, Dvc, Wrk, Prc, Qnt, Foto) VALUES (1, 2, 1, 1500000, 2, 0)");
    checkReferences(db, false);
    // Work 99 is not in Wrk, so this line points at missing work; it is added between the two
    // reference checks, the first given false and the second true.
    db.exec("INSERT INTO DvcWrk (DvcWrkID, Dvc, Wrk, Prc, Qnt, Foto) VALUES (2, 2, 99, 0, 1, 0)");
    checkReferences(db, true);
    db.exec("INSERT INTO Clnt (Nm, slf, AddDate) VALUES ('Иванов И.И.', 0, :a), ('Петрова А.С.', 0, :b), "
            "('Сидоров П.П.', 0, :c), ('Без даты', 0, NULL)",
            {{"a", QDateTime(QDate(2023, 12, 5), QTime(0, 0), Qt::UTC)},
             {"b", QDateTime(QDate(2024, 1, 10), QTime(9, 30), Qt::UTC)},
             {"c", QDateTime(QDate(2024, 1, 31), QTime(23, 0), Qt::UTC)}});
    struct Entry {
        QDateTime dt;
        qint64 amount; // ten-thousandths
        QVariant dvc, tmcMv, dvcWrk;
        const char* note;
    };
    auto at = [](int m, int d, int h = 12, int min = 0) {
        return QDateTime(QDate(2024, m, d), QTime(h, min), Qt::UTC);
    };
    // Amounts are in ten-thousandths, so 10000000 is 1000, all before the period. February adds
    // 500 + 0 − 200 + 300 + 50 + 40 + 70 + 25 = 785, which makes a closing balance of 1785. The
    // entry at 00:00 on 1 March falls outside the period.
    const Entry entries[] = {
        {at(1, 15), 10000000, 1, {}, {}, "аванс"},
        {at(2, 1, 10), 5000000, 1, {}, {}, "предоплата"},
        {at(2, 5), 0, {}, 1, {}, "без оплаты"},
        {at(2, 10), -2000000, {}, {}, 1, "возврат"},
        {at(2, 11), 3000000, {}, {}, 1, ""},
        {at(2, 12), 500000, {}, 1, 1, "двойная связь"},
        {at(2, 15), 400000, {}, {}, 2, ""},
        {at(2, 20), 700000, {}, {}, {}, "прочий приход"},
        {at(2, 29, 23, 30), 250000, 2, {}, {}, "в последний день"},
        {at(3, 1, 0, 0), 9990000, 2, {}, {}, "после периода"},
    };
    for (const Entry& e : entries)
        db.exec(
            "INSERT INTO Csh (Dt, Amt, Dvc, TMCMv, DvcWrk, Nts) VALUES (:dt, :amt, :dvc, :mv, :wrk, :nts)",
            {{"dt", e.dt},
             {"amt", qlonglong(e.amount)},
             {"dvc", e.dvc},
             {"mv", e.tmcMv},
             {"wrk", e.dvcWrk},
             {"nts", QString::fromUtf8(e.note)}});
}
