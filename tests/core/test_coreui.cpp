#include "core/dialogs.h"
#include "core/errors.h"
#include "core/imagelist.h"
#include "core/messageboxresponder.h"
#include "core/reporterrors.h"
#include "scripteddialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLibraryInfo>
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
    void cleanup() { failOnUnexpectedMessages(); }

    void unexpectedMessageFailsTheTest();
    void unexpectedScriptedMessageFailsTheTest();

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
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title, text;
    QMessageBox::StandardButtons buttons;
};

void pressWhenShown(BoxSeen* seen, QMessageBox::StandardButton press) {
    QTimer::singleShot(0, [seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            pressWhenShown(seen, press);
            return;
        }
        seen->icon = box->icon();
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->buttons = box->standardButtons();
        if (press == QMessageBox::NoButton)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(press)->click();
    });
}

} // namespace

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
    QTest::newRow("confirmation yes") << int(D::Kind::Confirmation) << int(D::Yes | D::No) << int(M::Question)
                                      << int(M::Yes | M::No) << int(M::Yes) << int(D::Yes);
    QTest::newRow("confirmation no") << int(D::Kind::Confirmation) << int(D::Yes | D::No) << int(M::Question)
                                     << int(M::Yes | M::No) << int(M::No) << int(D::No);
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

    installMessageBoxResponder();
    BoxSeen seen;
    pressWhenShown(&seen, QMessageBox::StandardButton(press));
    const auto result = core::Dialogs::show(core::Dialogs::Kind(kind), QStringLiteral("Заголовок"),
                                            QStringLiteral("Удалить строку?"), buttons);
    QCOMPARE(int(result), answer);
    QCOMPARE(int(seen.icon), icon);
    QCOMPARE(seen.title, QStringLiteral("Заголовок"));
    QCOMPARE(seen.text, QStringLiteral("Удалить строку?"));
    QCOMPARE(int(seen.buttons), qtButtons);
}

void TestCoreUi::closingTheBoxGivesTheCautiousAnswer() {
    installMessageBoxResponder();
    BoxSeen seen;
    pressWhenShown(&seen, QMessageBox::NoButton);
    QVERIFY(!core::Dialogs::confirm(QStringLiteral("Удалить строку?")));
    QCOMPARE(seen.title, core::Dialogs::applicationTitle());
}

// With Qt's Russian translation loaded as the program loads it, the file dialog's columns read in Russian
// too: the type of a folder, its date (no English month) and the titles.
void TestCoreUi::fileDialogSpeaksRussian() {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QTranslator qt;
    QVERIFY(qt.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&qt);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Эскизы")));
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QStringList titles, folderRow;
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
        dialog->reject();
    });
    installMessageBoxResponder();
    QVERIFY(core::Dialogs::openFileName(QStringLiteral("Pictures (*.jpg *.bmp *.png)")).isEmpty());
    QDir::setCurrent(before);
    QCoreApplication::removeTranslator(&qt);
    QCOMPARE(titles, (QStringList{"Имя", "Размер", "Тип", "Дата изменения"}));
    QCOMPARE(folderRow.value(0), QStringLiteral("Эскизы"));
    QCOMPARE(folderRow.value(2), QStringLiteral("Папка"));
    QCOMPARE(folderRow.value(3),
             QLocale().toString(QFileInfo(dir.path() + QStringLiteral("/Эскизы")).lastModified(),
                                QLocale::ShortFormat));
    QVERIFY2(!folderRow.value(3).contains(QRegularExpression(QStringLiteral("[A-Za-z]"))),
             qPrintable(folderRow.value(3)));
}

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
        seen.insert(QByteArray(reinterpret_cast<const char*>(argb.constBits()), argb.sizeInBytes()));
    }
    QCOMPARE(seen.size(), 16);
    QVERIFY(ImgLstIcon(-1).isNull());
    QVERIFY(ImgLstIcon(16).isNull());
}

void TestCoreUi::treeMarkers() {
    for (int i : {4, 5, 8, 18, 19})
        QVERIFY2(!TreeImgIcon(i).pixmap(16, 16).isNull(), qPrintable(QString::number(i)));
    QVERIFY(TreeImgIcon(0).isNull());
    QVERIFY(!ResourceIcon(QStringLiteral("wait")).pixmap(48, 48).isNull());
}

// A message box nobody expected fails the test that caused it: proved here by expecting that failure.
void TestCoreUi::unexpectedMessageFailsTheTest() {
    QEXPECT_FAIL("", "a message box outside any script fails the test", Continue);
    core::Dialogs::warning(QStringLiteral("Никто не ждал этого сообщения."));
}

void TestCoreUi::unexpectedScriptedMessageFailsTheTest() {
    QEXPECT_FAIL("", "a scripted message the test never looks at fails the test", Continue);
    {
        ScriptedDialogs dialogs;
        core::Dialogs::warning(QStringLiteral("Записано, но не проверено."));
    }
    // Looking at the messages, or queuing an answer, makes them expected.
    ScriptedDialogs dialogs;
    dialogs.answer(core::Dialogs::Yes);
    QVERIFY(core::Dialogs::confirm(QStringLiteral("Ожидаемый вопрос?")));
    core::Dialogs::warning(QStringLiteral("Проверено ниже."));
    QCOMPARE(dialogs.count(), 2);
}

void TestCoreUi::errorBoundaryShowsEachKindOfError() {
    ScriptedDialogs dialogs;
    QVERIFY(core::reportErrors([] {}));
    QVERIFY(!core::reportErrors([] { throw core::AbortError(); }));
    QCOMPARE(dialogs.count(), 0);

    QVERIFY(!core::reportErrors([] { throw core::UserError(QStringLiteral("Заказ не сохранен.")); }));
    QVERIFY(!core::reportErrors([] { throw core::DbError(QStringLiteral("disk I/O error")); }));
    QCOMPARE(dialogs.count(), 2);
    QCOMPARE(dialogs.messages()[0].kind, core::Dialogs::Kind::Warning);
    QCOMPARE(dialogs.messages()[0].text, QStringLiteral("Заказ не сохранен."));
    QCOMPARE(dialogs.messages()[1].kind, core::Dialogs::Kind::Error);
    QCOMPARE(dialogs.messages()[1].text, QStringLiteral("disk I/O error"));
}

QTEST_MAIN(TestCoreUi)
#include "test_coreui.moc"
