/*
 * Drives the program's dialog service against real Qt message boxes and file dialogs, and checks
 * its fallback without a responder, its picture lists and its error boundary. Box tests arm
 * pressWhenShown before the blocking call. Its zero-delay timer then runs inside that call's modal
 * loop, records what the box shows into a BoxSeen and presses a button or Esc. Scripted tests use
 * TestDialogs and ScriptedDialogs instead of real boxes. The responder tests install plain
 * lambdas, and each lambda answers only for the service it was given to.
 */
#include "core/dialogs.h"
#include "core/errors.h"
#include "core/imagelist.h"
#include "core/messageboxresponder.h"
#include "core/reporterrors.h"
#include "core/windowdialogs.h"
#include "scripteddialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

using namespace core;

// The real message-box responder and the program's pictures.
class TestCoreUi : public QObject {
    Q_OBJECT

private slots:
    void unexpectedMessageFailsTheTest();
    void unexpectedScriptedMessageFailsTheTest();
    void serviceWithoutResponderTakesTheSafeAnswer_data();
    void serviceWithoutResponderTakesTheSafeAnswer();
    void servicesAreIndependent();
    void widgetsFindTheServiceOfTheirWindow();

    void messageBoxShowsKindCaptionTextAndButtons_data();
    void messageBoxShowsKindCaptionTextAndButtons();
    void closingTheBoxGivesTheCautiousAnswer();
    void fileDialogSpeaksRussian();
    void imageListHasSixteenDistinctPictures();
    void treeMarkers();
    void errorBoundaryShowsEachKindOfError();
};

namespace {

// Inspects the message box once it is up, then presses the named button (or Esc).
struct BoxSeen {
    // The defaults stay NoIcon, empty and no buttons if no box was ever found, so the comparisons
    // then fail rather than pass by chance.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title, text;
    QMessageBox::StandardButtons buttons;
};

// Schedules a zero-delay check on the event loop and reschedules itself until a QMessageBox is the
// active modal widget. It must therefore be armed before the blocking show call, whose modal loop
// is what runs the timer. The seen pointer must stay valid until the box appears.
void pressWhenShown(BoxSeen* seen, QMessageBox::StandardButton press) {
    QTimer::singleShot(0, [seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            // The box is not up yet, so the check is tried again on the next pass of the event
            // loop instead of giving up.
            pressWhenShown(seen, press);
            return;
        }
        // These fields are read before any button is pressed, because the box closes as soon as a
        // button is clicked.
        seen->icon = box->icon();
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->buttons = box->standardButtons();
        // NoButton stands for closing without a button: Esc on the box, which the cautious-answer
        // test relies on.
        if (press == QMessageBox::NoButton)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(press)->click();
    });
}

} // namespace

// Each row pairs a Dialogs kind and button set with the Qt icon and standard buttons the box must
// show, the Qt button to press and the Dialogs answer expected back. The values are stored as int
// and cast back in the test.
void TestCoreUi::messageBoxShowsKindCaptionTextAndButtons_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("qtButtons");
    QTest::addColumn<int>("press");
    QTest::addColumn<int>("answer");
    using D = core::Dialogs;
    using M = QMessageBox;
    QTest::newRow("warning") << int(D::Kind::Warning) << int(D::Ok) << int(M::Warning) << int(M::Ok)
                             << int(M::Ok) << int(D::Ok);
    QTest::newRow("error") << int(D::Kind::Error) << int(D::Ok) << int(M::Critical) << int(M::Ok)
                           << int(M::Ok) << int(D::Ok);
    QTest::newRow("information") << int(D::Kind::Information) << int(D::Ok) << int(M::Information)
                                 << int(M::Ok) << int(M::Ok) << int(D::Ok);
    // Confirmation shows the Question icon. The Yes|No set appears as M::Yes|M::No, and the
    // pressed button alone decides the answer.
    QTest::newRow("confirmation yes") << int(D::Kind::Confirmation) << int(D::Yes | D::No) << int(M::Question)
                                      << int(M::Yes | M::No) << int(M::Yes) << int(D::Yes);
    QTest::newRow("confirmation no") << int(D::Kind::Confirmation) << int(D::Yes | D::No) << int(M::Question)
                                     << int(M::Yes | M::No) << int(M::No) << int(D::No);
    // With three buttons offered, pressing Cancel must come back as D::Cancel.
    QTest::newRow("yes no cancel") << int(D::Kind::Confirmation) << int(D::Yes | D::No | D::Cancel)
                                   << int(M::Question) << int(M::Yes | M::No | M::Cancel) << int(M::Cancel)
                                   << int(D::Cancel);
}

void TestCoreUi::messageBoxShowsKindCaptionTextAndButtons() {
    QFETCH(int, kind);
    QFETCH(int, buttons);
    QFETCH(int, icon);
    QFETCH(int, qtButtons);
    QFETCH(int, press);
    QFETCH(int, answer);

    core::Dialogs dialogs;
    // Makes this service answer through a real QMessageBox. Without it the service falls back to
    // the error stream, as serviceWithoutResponderTakesTheSafeAnswer shows.
    installMessageBoxResponder(dialogs);
    BoxSeen seen;
    pressWhenShown(&seen, QMessageBox::StandardButton(press));
    // Blocks until the armed timer presses the button. The result is the Dialogs value matching
    // that Qt button, as listed in the row.
    const auto result = dialogs.show(core::Dialogs::Kind(kind), QStringLiteral("Заголовок"),
                                     QStringLiteral("Удалить строку?"), buttons);
    QCOMPARE(int(result), answer);
    QCOMPARE(int(seen.icon), icon);
    QCOMPARE(seen.title, QStringLiteral("Заголовок"));
    QCOMPARE(seen.text, QStringLiteral("Удалить строку?"));
    QCOMPARE(int(seen.buttons), qtButtons);
}

void TestCoreUi::closingTheBoxGivesTheCautiousAnswer() {
    // The caption given to the constructor becomes the box's title. Esc on a confirmation makes
    // confirm return false.
    core::Dialogs dialogs(QStringLiteral("Мастерская"));
    installMessageBoxResponder(dialogs);
    BoxSeen seen;
    pressWhenShown(&seen, QMessageBox::NoButton);
    QVERIFY(!dialogs.confirm(QStringLiteral("Удалить строку?")));
    QCOMPARE(seen.title, QStringLiteral("Мастерская"));
}

// With Qt's Russian translation loaded as the program loads it, the file dialog's columns read in Russian
// too: the type of a folder, its date (no English month) and the titles.
void TestCoreUi::fileDialogSpeaksRussian() {
    // Both the default locale and the translator are set before the dialog is built. The date
    // check further down also formats with QLocale(), so it relies on this default.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QTranslator qt;
    // Looks for qtbase_ru in Qt's translations folder. If that file is absent, the test fails
    // here.
    QVERIFY(qt.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&qt);
    QTemporaryDir dir;
    // A single known folder in an otherwise empty temporary folder makes it row zero under the
    // view's root.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Эскизы")));
    const QString before = QDir::currentPath();
    // The test relies on the dialog opening in the current folder, so it points there and restores
    // the previous folder after the dialog closes.
    QDir::setCurrent(dir.path());
    QStringList titles, folderRow;
    // Runs inside the file dialog's modal loop. It switches to detail view, waits up to five
    // seconds for the model to list the folder, copies each column's header and the first row's
    // cells, then rejects the dialog. If the view or its rows never show up, the lists stay empty
    // and the comparisons below fail.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        dialog->setViewMode(QFileDialog::Detail);
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        QAbstractItemModel* model = view ? view->model() : nullptr;
        if (model && QTest::qWaitFor([&] { return model->rowCount(view->rootIndex()) > 0; }, 5000)) {
            for (int c = 0; c < model->columnCount(); ++c) {
                titles << model->headerData(c, Qt::Horizontal).toString();
                folderRow << model->index(0, c, view->rootIndex()).data().toString();
            }
        }
        // Rejecting makes openFileName return an empty name, which the call below checks.
        dialog->reject();
    });
    core::Dialogs dialogs;
    installMessageBoxResponder(dialogs);
    QVERIFY(dialogs.openFileName(QStringLiteral("Pictures (*.jpg *.bmp *.png)")).isEmpty());
    QDir::setCurrent(before);
    QCoreApplication::removeTranslator(&qt);
    // The columns appear in the order Qt's file dialog lays them out: name, size, type and date
    // modified.
    QCOMPARE(titles, (QStringList{"Имя", "Размер", "Тип", "Дата изменения"}));
    QCOMPARE(folderRow.value(0), QStringLiteral("Эскизы"));
    QCOMPARE(folderRow.value(2), QStringLiteral("Папка"));
    // The date cell must equal the folder's modification time in the short Russian format. It must
    // also contain no Latin letters, which would reveal an English month name.
    QCOMPARE(folderRow.value(3),
             QLocale().toString(QFileInfo(dir.path() + QStringLiteral("/Эскизы")).lastModified(),
                                QLocale::ShortFormat));
    QVERIFY2(!folderRow.value(3).contains(QRegularExpression(QStringLiteral("[A-Za-z]"))),
             qPrintable(folderRow.value(3)));
}

// Each of the 16 pictures must render as a 16x16 image with an alpha channel and more than 30 of
// its 256 pixels above half opacity. No two may be byte-identical, and indices outside 0..15 must
// give a null icon.
void TestCoreUi::imageListHasSixteenDistinctPictures() {
    QCOMPARE(ImgLstCount(), 16);
    QSet<QByteArray> seen;
    for (int i = 0; i < ImgLstCount(); ++i) {
        const QImage image = ImgLstIcon(i).pixmap(16, 16).toImage();
        QVERIFY2(!image.isNull(), qPrintable(QString::number(i)));
        QCOMPARE(image.size(), QSize(16, 16));
        // Transparent around the drawing, and something drawn.
        QVERIFY2(image.hasAlphaChannel(), qPrintable(QString::number(i)));
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        int opaque = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                opaque += qAlpha(argb.pixel(x, y)) > 128;
        QVERIFY2(opaque > 30, qPrintable(QString::number(i)));
        // Converting to one format first means the bytes differ only where the pixels do.
        // Identical pictures collapse into one set entry, so any duplicate leaves fewer than 16
        // entries.
        seen.insert(QByteArray(reinterpret_cast<const char*>(argb.constBits()), argb.sizeInBytes()));
    }
    QCOMPARE(seen.size(), 16);
    QVERIFY(ImgLstIcon(-1).isNull());
    QVERIFY(ImgLstIcon(16).isNull());
}

void TestCoreUi::treeMarkers() {
    // Only these indices are checked to have a picture. Index 0 must have none, and the wait
    // resource is asked for at 48x48.
    for (int i : {4, 5, 8, 18, 19})
        QVERIFY2(!TreeImgIcon(i).pixmap(16, 16).isNull(), qPrintable(QString::number(i)));
    QVERIFY(TreeImgIcon(0).isNull());
    QVERIFY(!ResourceIcon(QStringLiteral("wait")).pixmap(48, 48).isNull());
}

// A message box nobody expected fails the test that caused it: proved here by expecting that failure.
void TestCoreUi::unexpectedMessageFailsTheTest() {
    TestDialogs service;
    // TestDialogs with no script treats any message as unexpected and fails the running test.
    // QEXPECT_FAIL marks that failure as expected, so this slot passes only if the failure really
    // happens.
    QEXPECT_FAIL("", "a message box outside any script fails the test", Continue);
    service.warning(QStringLiteral("Никто не ждал этого сообщения."));
}

void TestCoreUi::unexpectedScriptedMessageFailsTheTest() {
    QEXPECT_FAIL("", "a scripted message the test never looks at fails the test", Continue);
    TestDialogs service;
    {
        // This script records the warning but nothing reads it. Its destruction at the closing
        // brace is therefore the expected failure.
        ScriptedDialogs dialogs(service);
        service.warning(QStringLiteral("Записано, но не проверено."));
    }
    // Looking at the messages, or queuing an answer, makes them expected.
    ScriptedDialogs dialogs(service);
    dialogs.answer(core::Dialogs::Yes);
    QVERIFY(service.confirm(QStringLiteral("Ожидаемый вопрос?")));
    service.warning(QStringLiteral("Проверено ниже."));
    QCOMPARE(dialogs.count(), 2);
}

// A service nobody gave a responder (a tool without windows) says the message on the error stream and
// answers as a box closed without a button would; it chooses no file.
void TestCoreUi::serviceWithoutResponderTakesTheSafeAnswer_data() {
    // The expected answers follow the cautious pick: No when it is offered, otherwise Cancel,
    // otherwise Ok. So yes-no-cancel gives No, not Cancel.
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("answer");
    using D = core::Dialogs;
    QTest::newRow("ok") << int(D::Ok) << int(D::Ok);
    QTest::newRow("yes no") << int(D::Yes | D::No) << int(D::No);
    QTest::newRow("ok cancel") << int(D::Ok | D::Cancel) << int(D::Cancel);
    QTest::newRow("yes no cancel") << int(D::Yes | D::No | D::Cancel) << int(D::No);
}

void TestCoreUi::serviceWithoutResponderTakesTheSafeAnswer() {
    QFETCH(int, buttons);
    QFETCH(int, answer);
    // A service that has only a caption and no responder. The caption prefixes each line it writes
    // as a Qt warning.
    const core::Dialogs tool(QStringLiteral("gmv-db"));
    // ignoreMessage requires this exact warning text, so the test also checks the
    // caption-colon-text format.
    QTest::ignoreMessage(QtWarningMsg, "gmv-db: Удалить строку?");
    QCOMPARE(int(tool.show(core::Dialogs::Kind::Confirmation, QString(), QStringLiteral("Удалить строку?"),
                           buttons)),
             answer);
    // With no file responder, no dialog is shown. The warning names the filter, and the returned
    // name is empty.
    QTest::ignoreMessage(QtWarningMsg, "gmv-db: no file dialog (Файлы PDF (*.pdf))");
    QVERIFY(tool.saveFileName(QStringLiteral("Файлы PDF (*.pdf)"), QStringLiteral("pdf")).isEmpty());
}

// Each service answers through its own responders: installing one on a service leaves every other as it
// was, and gives the previous one back.
void TestCoreUi::servicesAreIndependent() {
    core::Dialogs first(QStringLiteral("Первый")), second(QStringLiteral("Второй"));
    QStringList seen;
    auto record = [&seen](const core::Dialogs::Message& m) {
        seen << m.caption + QLatin1Char(':') + m.text;
        return core::Dialogs::Yes;
    };
    // setResponder returns the responder it replaces, and that value is empty for a fresh service.
    QVERIFY(!first.setResponder(record));
    QVERIFY(!second.setResponder(record));
    first.information(QStringLiteral("раз"));
    second.warning(QStringLiteral("два"));
    QCOMPARE(seen, (QStringList{"Первый:раз", "Второй:два"}));

    // The responder handed back by the swap is non-empty and can be put back in place. After it is
    // reinstalled, first answers Yes again.
    const core::Dialogs::Responder previous =
        first.setResponder([](const core::Dialogs::Message&) { return core::Dialogs::No; });
    QVERIFY(previous);
    QVERIFY(!first.confirm(QStringLiteral("?")));
    QVERIFY(second.confirm(QStringLiteral("?")));
    first.setResponder(previous);
    QVERIFY(first.confirm(QStringLiteral("?")));

    // File requests have a responder slot of their own, which also starts empty. This one answers
    // with the request's caption, which the check below expects to be the service's caption.
    QVERIFY(!first.setFileResponder([](const core::Dialogs::FileRequest& r) { return r.caption; }));
    QCOMPARE(first.openFileName(QStringLiteral("*.jpg")), QStringLiteral("Первый"));
}

// A widget reaches the service of the window it stands in, also from a window of its own that stands in
// another (a dialog or a popup with a parent); a window given a service of its own answers with it.
void TestCoreUi::widgetsFindTheServiceOfTheirWindow() {
    TestDialogs mainService, ownService;
    QWidget main;
    // dialogsOf resolves a widget to the service of the nearest window above it that was given one
    // through giveDialogs.
    core::giveDialogs(main, mainService);
    auto* field = new QLineEdit(&main);
    // The popup is a window of its own, yet through its parent field it still reaches main's
    // service.
    auto* popup = new QWidget(field, Qt::Popup);
    auto* inPopup = new QLineEdit(popup);
    auto* dialog = new QDialog(&main);
    // The dialog has main as its parent, but its own service takes precedence for it and for the
    // widgets inside it.
    core::giveDialogs(*dialog, ownService);
    auto* inDialog = new QLineEdit(dialog);

    QCOMPARE(&core::dialogsOf(&main), &mainService);
    QCOMPARE(&core::dialogsOf(field), &mainService);
    QCOMPARE(&core::dialogsOf(inPopup), &mainService);
    QCOMPARE(&core::dialogsOf(inDialog), &ownService);

    // The error boundary of a widget shows through that service.
    ScriptedDialogs dialogs(mainService);
    // Given a widget, reportErrors shows the error through that widget's service. The UserError
    // text therefore lands in the script on mainService, and the call returns false.
    QVERIFY(!core::reportErrors(inPopup, [] { throw core::UserError(QStringLiteral("Нельзя.")); }));
    QCOMPARE(dialogs.texts(), QStringList{"Нельзя."});
}

void TestCoreUi::errorBoundaryShowsEachKindOfError() {
    ScriptedDialogs dialogs;
    // reportErrors returns true only when the body finishes. AbortError makes it return false
    // without showing anything, so the count stays zero.
    QVERIFY(core::reportErrors(dialogs, [] {}));
    QVERIFY(!core::reportErrors(dialogs, [] { throw core::AbortError(); }));
    QCOMPARE(dialogs.count(), 0);

    // UserError shows as a Warning and DbError as an Error, each carrying its exception's text, in
    // the order they were raised.
    QVERIFY(
        !core::reportErrors(dialogs, [] { throw core::UserError(QStringLiteral("Заказ не сохранен.")); }));
    QVERIFY(!core::reportErrors(dialogs, [] { throw core::DbError(QStringLiteral("disk I/O error")); }));
    QCOMPARE(dialogs.count(), 2);
    QCOMPARE(dialogs.messages()[0].kind, core::Dialogs::Kind::Warning);
    QCOMPARE(dialogs.messages()[0].text, QStringLiteral("Заказ не сохранен."));
    QCOMPARE(dialogs.messages()[1].kind, core::Dialogs::Kind::Error);
    QCOMPARE(dialogs.messages()[1].text, QStringLiteral("disk I/O error"));
}

QTEST_MAIN(TestCoreUi)
#include "test_coreui.moc"
