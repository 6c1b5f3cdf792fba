#pragma once

#include "noticeddm.h"
#include "reports/engine/preparedreport.h"
#include "reports/rdm.h"
#include "tempdatabase.h"

#include <QTemporaryDir>
#include <memory>

// A small workshop on a test database with the report data module over it, in a program folder of its
// own that holds the shipped templates. The period is February 2024; what each report shows:
// - materials (root folders "ДМ", "ДК", "Изделия"): metals "Золото 585" (г) and "Серебро 925" (г), stones
// "Фианит" (шт, 0.2 g each),
//   articles "Кольцо" (шт), and "Золото лом" in the sub-folder "Лом" of the metals;
// - order 24-0001 received 10.01.2024 09:00, handed back 05.02.2024 12:00: gold 5 g in, 4.5 g out;
//   3 stones in and out; order 24-0002 received on the period's last day at 10:15: silver 10 g, scrap
//   gold 2 g, one ring; order 24-0003 received 01.03.2024 08:00: gold 1 g;
// - customers added in December 2023, twice in January 2024, once without a date, and the workshop's
//   own record;
// - money: 1000 before the period; in it 500 on order 24-0001, 0 on its gold line, -200 and 300 on a
//   work line of order 24-0002, 40 on a work line whose work is missing, 50 on both a material and a
//   work line, 70 with no link, 25 at 23:30 on the last day; 999 at midnight after the period.
class ReportFixture {
public:
    ReportFixture();

    data::TDM& dm() { return *m_dm; }
    // The service the data module's notices, the report module and the test's windows show on.
    core::Dialogs& dialogs() { return m_dialogs; }
    reports::TRDM& rdm() { return *m_rdm; }
    TempDatabase& db() { return m_db; }
    QString programDir() const { return m_dir.path() + QLatin1Char('/'); }

    // The conditions the report module reads.
    reports::ReportConditions conditions;
    // The pages of the last run, kept by the show hook.
    reports::engine::PreparedReport shown;
    int shows = 0;

private:
    void seed();

    TestDialogs m_dialogs;
    TempDatabase m_db;
    QTemporaryDir m_dir;
    std::unique_ptr<NoticedDM> m_dm; // its notices shown as message boxes
    core::WaitService m_waits;       // no progress window
    std::unique_ptr<reports::TRDM> m_rdm;
};
