// The receipt printed through a real print queue, as a user prints it: the print dialog's "Просмотр",
// the preview's print button, Qt's print dialog with the queue chosen. Runs under with-cups-pdf.sh, whose
// private print server writes every job of its queue as a PDF file; the file is read back like the
// receipt's own PDF. A queue that refuses the job gives one message and nothing printed.
#include "programrun.h"
#include "reportfixture.h"

#include "reports/ui/frm_prn.h"
#include "reports/ui/reportpreview.h"
#include "scripteddialogs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace reports;

namespace {

QString queueOut() {
    return qEnvironmentVariable("GMV_TEST_QUEUE_OUT");
}

// Makes order 24-0002 (silver, scrap gold, a ring; soldering for 300,00) the current order, as the order
// list does.
bool chooseOrder(ReportFixture& fx) {
    fx.dm().orderList.qrLst.refresh();
    return fx.dm().orderList.qrLst.locate(QStringLiteral("DvcID"), 2);
}

QString run(const QString& program, const QStringList& args) {
    return runProgram(program, args, 30000).out;
}

// Runs `step` on the first modal window of type T that opens while `owner` lives. Gives up after 30 s,
// closing whatever modal window is open then, so that a missing window fails the test instead of
// hanging it.
template <class T> void whenModal(QObject* owner, QString& failure, std::function<void(T*)> step) {
    auto* timer = new QTimer(owner);
    const QDeadlineTimer deadline(30000);
    QObject::connect(timer, &QTimer::timeout, owner, [=, &failure] {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (window && window->isVisible()) {
            timer->stop();
            step(window);
        } else if (deadline.hasExpired()) {
            timer->stop();
            failure = QStringLiteral("no %1 opened").arg(T::staticMetaObject.className());
            if (QWidget* other = QApplication::activeModalWidget()) other->close();
        }
    });
    timer->start(20);
}

// The preview's own print button.
QAction* printAction(printing::ReportPreview* preview) {
    return preview->findChild<QAction*>(QStringLiteral("actPrint"));
}

// Chooses the queue in Qt's print dialog, runs `beforePrint`, and presses the dialog's print button.
void printTo(QPrintDialog* dialog, const QString& queue, const std::function<void()>& beforePrint,
             QString& failure) {
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    const int index = printers ? printers->findText(queue) : -1;
    if (index < 0) {
        failure = QStringLiteral("queue %1 not offered in the print dialog").arg(queue);
        dialog->reject();
        return;
    }
    printers->setCurrentIndex(index);
    if (beforePrint) beforePrint();
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    QPushButton* ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
    if (!ok) {
        failure = QStringLiteral("the print dialog has no print button");
        dialog->reject();
        return;
    }
    QTest::mouseClick(ok, Qt::LeftButton);
}

// Prints the receipt of the current order with every text of the form to `queue`, through the print
// dialog's preview. Returns what went wrong on the way, or nothing.
QString printReceipt(ReportFixture& fx, const QString& queue, const std::function<void()>& beforePrint = {}) {
    QObject scripts;
    TfrmPrn dlg(fx.rdm(), fx.dialogs());
    dlg.show();
    if (!QTest::qWaitForWindowExposed(&dlg)) return QStringLiteral("the print dialog was not shown");
    dlg.rbRpt1_All->setChecked(true);
    QString failure;
    whenModal<printing::ReportPreview>(&scripts, failure, [&](printing::ReportPreview* preview) {
        QAction* print = printAction(preview);
        if (!print) {
            failure = QStringLiteral("the preview has no print button");
            preview->reject();
            return;
        }
        whenModal<QPrintDialog>(&scripts, failure,
                                [&](QPrintDialog* d) { printTo(d, queue, beforePrint, failure); });
        print->trigger();
    });
    QTest::mouseClick(dlg.btPreview, Qt::LeftButton);
    return failure;
}

// The PDF files the queue has written once it has no job left, waiting up to 60 s.
QStringList queuePdfs(const QString& queue) {
    QStringList files;
    (void)QTest::qWaitFor(
        [&] {
            files = QDir(queueOut()).entryList({QStringLiteral("*.pdf")});
            return !files.isEmpty() && run(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue}).isEmpty();
        },
        60000);
    return files;
}

} // namespace

class TestPrintQueue : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void receiptThroughTheQueue();
    void queueThatRefusesTheJob_data();
    void queueThatRefusesTheJob();
};

void TestPrintQueue::initTestCase() {
    if (queueOut().isEmpty()) QSKIP("needs the print server of with-cups-pdf.sh (run through ctest)");
}

// The queue's file: two A5 pages, the receipt and its copy, each with the form's texts and the order's
// rows and sums. A printer holds A5 paper upright, so the queue turns the landscape form onto it: the
// page is 421 x 595 pt and the text runs along its long side.
void TestPrintQueue::receiptThroughTheQueue() {
    ReportFixture fx;
    QVERIFY(chooseOrder(fx));
    const QString queue = qEnvironmentVariable("GMV_TEST_QUEUE");
    const QString failure = printReceipt(fx, queue);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const QStringList files = queuePdfs(queue);
    QCOMPARE(files.size(), 1);
    const QString pdf = queueOut() + QLatin1Char('/') + files.front();

    const QString meta = run(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(meta.contains(QRegularExpression("Pages:\\s+2\\b")), qPrintable(meta));
    const char* titles[] = {"Квитанция", "Копия"};
    for (int page = 1; page <= 2; ++page) {
        const QString number = QString::number(page);
        const QStringList pageOnly = {QStringLiteral("-f"), number, QStringLiteral("-l"), number, pdf,
                                      QStringLiteral("-")};
        const QString text =
            run(QStringLiteral("pdftotext"), QStringList{QStringLiteral("-layout")} + pageOnly);
        for (const char* expected :
             {page == 1 ? "Квитанция № 24-0002" : "Копия квитанции № 24-0002", "ДМ->Серебро 925",
              "ДМ->Лом->Золото лом", "Изделия->Кольцо", "Вес в граммах", "Принято от заказчика", "Пайка",
              "12,00", "300,00", "Триста рублей 00 копеек", "Согласен", "(заказчик)"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(number + ": " + expected));

        const QString boxes =
            run(QStringLiteral("pdftotext"), QStringList{QStringLiteral("-bbox")} + pageOnly);
        const QRegularExpressionMatch size =
            QRegularExpression(R"re(<page width="([\d.]+)" height="([\d.]+)")re").match(boxes);
        QVERIFY2(size.hasMatch(), qPrintable(boxes.left(500)));
        const double width = size.captured(1).toDouble(), height = size.captured(2).toDouble();
        QVERIFY2(qAbs(std::min(width, height) - 420) < 2 && qAbs(std::max(width, height) - 595) < 2,
                 qPrintable(size.captured(0)));
        const QRegularExpressionMatch title =
            QRegularExpression(
                QStringLiteral(
                    R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">%1<)re")
                    .arg(QString::fromUtf8(titles[page - 1])))
                .match(boxes);
        QVERIFY2(title.hasMatch(), titles[page - 1]);
        const double across = title.captured(3).toDouble() - title.captured(1).toDouble();
        const double down = title.captured(4).toDouble() - title.captured(2).toDouble();
        QVERIFY2((across > down) == (width > height), qPrintable(title.captured(0)));
    }
}

// A queue that refuses jobs, and one removed after it was chosen: one message naming the printer, and
// nothing printed.
void TestPrintQueue::queueThatRefusesTheJob_data() {
    QTest::addColumn<QString>("queue");
    QTest::addColumn<bool>("removeBeforePrinting");
    QTest::addColumn<QString>("reason");
    QTest::newRow("rejecting") << qEnvironmentVariable("GMV_TEST_QUEUE_REJECTING") << false
                               << "not accepting jobs";
    QTest::newRow("removed") << qEnvironmentVariable("GMV_TEST_QUEUE_REMOVABLE") << true << "";
}

void TestPrintQueue::queueThatRefusesTheJob() {
    QFETCH(QString, queue);
    QFETCH(bool, removeBeforePrinting);
    QFETCH(QString, reason);
    ReportFixture fx;
    QVERIFY(chooseOrder(fx));
    const QStringList before = QDir(queueOut()).entryList({QStringLiteral("*.pdf")});
    ScriptedDialogs answers(fx.dialogs());
    answers.answer(core::Dialogs::Ok);
    const QString failure = printReceipt(fx, queue, [&] {
        if (removeBeforePrinting) run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue});
    });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(answers.count(), 1);
    const QString message = answers.texts().front();
    QVERIFY2(message.startsWith(QStringLiteral("Принтер %1 не принял задание: ").arg(queue)) &&
                 message.contains(reason),
             qPrintable(message));
    QCOMPARE(answers.messages().front().kind, core::Dialogs::Kind::Error);
    QCOMPARE(QDir(queueOut()).entryList({QStringLiteral("*.pdf")}), before);
}

QTEST_MAIN(TestPrintQueue)
#include "test_printqueue.moc"
