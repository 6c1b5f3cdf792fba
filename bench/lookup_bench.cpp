// The lookup edits of the order details over a big customer book: how long it takes from the end of the
// typing pause (the moment the search is due) until the list shows its rows, for several kinds of
// search, and what one key press costs while typing.
//
//     gmv-bench-lookup [CUSTOMERS] [--pg CONNSTRING [--reuse]]
//
// CUSTOMERS defaults to 50 000; with --pg the book is written into an empty PostgreSQL database.
#include "benchsupport.h"
#include "controls/editfordblookup.h"
#include "controls/orveldblookupedit.h"
#include "controls/popupform.h"
#include "controls/popupgrid.h"
#include "core/dialogs.h"
#include "core/windowdialogs.h"
#include "data/dm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

using namespace controls;

namespace {

const char* const Surnames[] = {"Иванов",   "Смирнов",  "Кузнецов", "Попов",   "Васильев", "Петров",
                                "Соколов",  "Михайлов", "Новиков",  "Фёдоров", "Морозов",  "Волков",
                                "Алексеев", "Лебедев",  "Семёнов",  "Егоров",  "Павлов",   "Козлов",
                                "Степанов", "Николаев", "Орлов",    "Андреев", "Макаров",  "Никитин",
                                "Захаров",  "Зайцев",   "Соловьёв", "Борисов", "Яковлев",  "Григорьев"};
const char* const MaleNames[] = {"Александр", "Сергей", "Андрей",   "Алексей", "Дмитрий", "Николай",
                                 "Иван",      "Михаил", "Владимир", "Евгений", "Пётр",    "Юрий"};
const char* const FemaleNames[] = {"Елена",    "Ольга", "Наталья", "Татьяна", "Ирина",     "Анна",
                                   "Светлана", "Мария", "Галина",  "Людмила", "Екатерина", "Юлия"};
const char* const Patronymics[][2] = {{"Иванович", "Ивановна"},     {"Петрович", "Петровна"},
                                      {"Сергеевич", "Сергеевна"},   {"Александрович", "Александровна"},
                                      {"Николаевич", "Николаевна"}, {"Викторович", "Викторовна"},
                                      {"Михайлович", "Михайловна"}, {"Владимирович", "Владимировна"}};
const char* const Streets[] = {"ул. Ленина",    "ул. Советская",   "пр. Победы", "ул. Мира",
                               "ул. Садовая",   "ул. Горького",    "наб. Волги", "ул. Пушкина",
                               "бул. Радищева", "ул. Трёхсвятская"};
const char* const Towns[] = {"Тверь", "Торжок", "Кимры", "Конаково", "Ржев", "Вышний Волочёк"};

// The same book on every run.
class Dice {
public:
    int below(int n) {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return int((m_state >> 33) % quint64(n));
    }
    // Takes an array by reference so N is deduced from its length; a pointer will not bind, which
    // keeps every pick inside the table.
    template <class T, size_t N> const T& pick(const T (&items)[N]) { return items[below(int(N))]; }

private:
    // The fixed seed gives the same sequence on every run, so a reused database and a newly filled
    // one hold the same book.
    quint64 m_state = 20240601;
};

// Writes all `count` customers in one transaction committed at the end. Each customer draws from
// the single Dice in a fixed order, so the book depends on the order of the draws below as well as
// on the tables.
void fillCustomers(db::Connection& db, int count) {
    Dice dice;
    db::Transaction tx(db);
    const QString sql = QStringLiteral("INSERT INTO Clnt (Nm, Adr, Tel, slf) VALUES (:nm, :adr, :tel, 0)");
    for (int i = 0; i < count; ++i) {
        // below(100) gives 0..99, so values 0..54 make 55 of every 100 customers female.
        const bool female = dice.below(100) < 55;
        // A female customer gets the surname with "а" appended, a female given name and the second
        // patronymic column; a male one gets the plain surname and the first column.
        const QString name =
            QStringLiteral("%1%2 %3 %4")
                .arg(QString::fromUtf8(dice.pick(Surnames)), female ? QStringLiteral("а") : QString(),
                     QString::fromUtf8(female ? dice.pick(FemaleNames) : dice.pick(MaleNames)),
                     QString::fromUtf8(dice.pick(Patronymics)[female ? 1 : 0]));
        // House numbers run 1..120 and flat numbers 1..180, since below() starts at zero.
        const QString address =
            QStringLiteral("%1, %2, д. %3, кв. %4")
                .arg(QString::fromUtf8(dice.pick(Towns)), QString::fromUtf8(dice.pick(Streets)))
                .arg(dice.below(120) + 1)
                .arg(dice.below(180) + 1);
        // Each part is zero-padded to its width, so 7 becomes "07" and 42 becomes "042" in the
        // three-digit part; every phone has the same length.
        const QString phone = QStringLiteral("+7 9%1 %2-%3-%4")
                                  .arg(dice.below(100), 2, 10, QLatin1Char('0'))
                                  .arg(dice.below(1000), 3, 10, QLatin1Char('0'))
                                  .arg(dice.below(100), 2, 10, QLatin1Char('0'))
                                  .arg(dice.below(100), 2, 10, QLatin1Char('0'));
        // slf is written as 0, which is the value the reuse check in main counts.
        db.exec(
            sql,
            {{QStringLiteral("nm"), name}, {QStringLiteral("adr"), address}, {QStringLiteral("tel"), phone}});
    }
    tx.commit();
}

// Sends each character as a press and a release with Key_unknown and the character as the event
// text, so the edit takes it as typed text rather than as a command key; the events are delivered
// at once, without the event loop.
void typeText(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Processor time this thread has used, in milliseconds: what the work costs, whatever else the machine
// runs meanwhile.
double threadCpuMs() {
    // Thread CPU time leaves out time the thread spends asleep or waiting, unlike the wall-clock
    // figures.
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Figures {
    double searchMs = 0; // from the end of the pause until the list is drawn
    double cpuMs = 0;    // the processor time of that
    double keyMs = 0;    // one key press while typing
    double takeMs = 0;   // Enter: the list closes and its row is taken
    int rows = 0;        // rows the list shows
    // Whether the popup list was visible once the search had run; the rows and the Enter time only
    // mean something when it is.
    bool open = false;
};

// Types the text into an emptied edit, waits out the pause, then times the search and the drawing.
Figures typeAndWait(TOrvelDBLookupEdit& edit, const QString& text) {
    // Escape first closes any list a previous run left open, and clearing the edit makes the
    // search start from an empty text.
    Figures f;
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(edit.edit(), &esc);
    edit.edit()->clear();
    QApplication::processEvents();
    QElapsedTimer t;
    t.start();
    typeText(edit.edit(), text);
    // The average over the characters typed; the text must not be empty, or this divides by zero.
    f.keyMs = t.nsecsElapsed() / 1e6 / text.size();
    QApplication::processEvents();
    // remainingTime() is -1 when the timer is not running, so qMax turns that into no sleep; after
    // the sleep the search is due, and the clock restarts only then.
    QThread::msleep(quint64(qMax(0, edit.searchTimer()->remainingTime())));
    t.restart();
    const double cpu = threadCpuMs();
    // The search runs inside processEvents when the timer fires. The loop ends once the timer
    // stops, so searchMs covers the search and the repaint below.
    while (edit.searchTimer()->isActive())
        QApplication::processEvents();
    TPopUpForm* popup = edit.popUpForm();
    f.open = popup->isVisible();
    if (f.open) popup->repaint();
    f.searchMs = t.nsecsElapsed() / 1e6;
    f.cpuMs = threadCpuMs() - cpu;
    // The row count is read whether or not the popup opened, so a closed list still reports what
    // its model holds.
    f.rows = popup->grid()->model()->rowCount();
    if (f.open) {
        t.restart();
        // Only a press is sent; the time covers taking the row and repainting the edit.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit.edit(), &enter);
        edit.repaint();
        f.takeMs = t.nsecsElapsed() / 1e6;
    }
    return f;
}

} // namespace

int main(int argc, char** argv) {
    // Must be set before the QApplication exists; a platform already chosen in the environment is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const BenchArgs benchArgs = parseBenchArgs(
        benchArguments(argc, argv),
        {"gmv-bench-lookup",
         "The customer lookup edits over a big customer book: from the typing pause to the list drawn.",
         "CUSTOMERS", 50000, true});
    if (benchArgs.exitCode) return benchArgs.stop();
    QApplication app(argc, argv);
    const int customers = benchArgs.count;
    // The book as filled: that many customers beside the workshop, and no orders.
    const BenchFill book{
        [customers](db::Connection& db) { fillCustomers(db, customers); },
        [customers](db::Connection& db) {
            return db.scalar(QStringLiteral("SELECT count(*) FROM Clnt WHERE slf = 0")).toLongLong() ==
                       customers &&
                   db.scalar(QStringLiteral("SELECT count(*) FROM Dvc")).toLongLong() == 0;
        }};
    int exitCode = 0;
    const std::unique_ptr<DemoDatabase> base = openDemoDatabase(benchArgs, book, exitCode);
    if (!base) return exitCode;
    // The setup connection is closed before the data module opens the database itself.
    base->db.close();
    const QString server = base->server;
    std::printf("%s, %d customers %s in %.1f s\n", base->engineName(), customers,
                base->filled ? "written" : "reused", base->seconds);
    data::TDM dm(base->target(), server.isEmpty() ? data::DatabaseKind::File : data::DatabaseKind::Server);
    if (!dm.ConnectDB()) return 1;

    // The three customer edits of the order details, looking up in the customer book.
    QWidget window;
    const core::Dialogs dialogs; // a message goes to the error output
    core::giveDialogs(window, dialogs);
    auto* layout = new QVBoxLayout(&window);
    std::vector<TOrvelDBLookupEdit*> edits;
    // Each edit shows a different column of the same customer dataset and returns ClntID, so the
    // address edit searches addresses while the name edit searches names.
    for (const char* display : {"Nm", "Adr", "Tel"}) {
        auto* e = new TOrvelDBLookupEdit(&window);
        e->setLookupSource(&dm.books.dsClnt);
        e->setLookupField(QStringLiteral("ClntID"));
        e->setLookupDisplay(QString::fromLatin1(display));
        e->setButtonWidth(14);
        e->setFixedWidth(260);
        layout->addWidget(e);
        edits.push_back(e);
    }
    window.show();
    // The window is activated so that setFocus on an edit takes effect offscreen and the key
    // events reach a focused edit.
    window.activateWindow();
    QApplication::processEvents();
    TOrvelDBLookupEdit& name = *edits[0];
    TOrvelDBLookupEdit& address = *edits[1];

    std::printf(
        "\nfrom the end of the typing pause to the list drawn (target <= 50 ms), median of 5 runs; the\n"
        "processor time is this thread's own, apart from whatever else the machine runs meanwhile\n\n");
    struct Case {
        const char* what;
        TOrvelDBLookupEdit* edit;
        QString text;
        bool searchFromBegin;
        bool filter;
        bool filterFromBegin;
    };
    const Case cases[] = {
        {"name from the start: \"иванова е\"", &name, QStringLiteral("иванова е"), true, false, false},
        {"name from the start, late in the book: \"ЯКОВЛЕВ\"", &name, QStringLiteral("ЯКОВЛЕВ"), true, false,
         false},
        {"name from the start, found nowhere: \"щукин\"", &name, QStringLiteral("щукин"), true, false, false},
        {"name anywhere: \"петровна\"", &name, QStringLiteral("петровна"), false, false, false},
        {"name anywhere, found nowhere: \"щукин\"", &name, QStringLiteral("щукин"), false, false, false},
        {"address anywhere: \"трёхсвятская\"", &address, QStringLiteral("трёхсвятская"), false, false, false},
        {"filter, name anywhere: \"иван\"", &name, QStringLiteral("иван"), true, true, false},
        {"filter, name from the start: \"соловьёва м\"", &name, QStringLiteral("соловьёва м"), true, true,
         true},
    };
    double worst = 0;
    // The three flags are set again for every case, since several cases share the name edit and
    // would otherwise inherit the previous case's settings.
    for (const Case& c : cases) {
        c.edit->setSearchOnlyFromBegin(c.searchFromBegin);
        c.edit->setUseFilterFeature(c.filter);
        c.edit->setFilterOnlyFromBegin(c.filterFromBegin);
        c.edit->setFocus();
        std::vector<double> times, cpus, keys, takes;
        Figures f;
        for (int run = 0; run < 5; ++run) {
            f = typeAndWait(*c.edit, c.text);
            times.push_back(f.searchMs);
            cpus.push_back(f.cpuMs);
            takes.push_back(f.takeMs);
            keys.push_back(f.keyMs);
        }
        // Each list is sorted on its own, so with five runs index 2 is each figure's median. The
        // printed search, processor, key and Enter medians can come from different runs.
        std::sort(times.begin(), times.end());
        std::sort(cpus.begin(), cpus.end());
        std::sort(keys.begin(), keys.end());
        std::sort(takes.begin(), takes.end());
        // The slowest of the medians, reported against the 50 ms target.
        worst = std::max(worst, times[2]);
        std::printf("%s %7.2f ms (processor %6.2f ms)   list %-6s %6d rows   a key press %5.2f ms",
                    QString::fromUtf8(c.what).leftJustified(52).toUtf8().constData(), times[2], cpus[2],
                    f.open ? "open," : "closed", f.rows, keys[2]);
        if (f.open) std::printf("   Enter takes the row %6.2f ms", takes[2]);
        std::printf("\n");
    }
    std::printf("\nslowest median: %.2f ms (target <= 50 ms)\n", worst);
    return 0;
}
