/*
 * Builds the updater wizard window as a tab widget with a hidden tab bar, so its three pages (what
 * is new, the program folder, the run log) change only through the next button. The constructor
 * loads the carried program and receipt template from compiled-in resources. It reads the
 * program's version from those bytes before the pages are built, because the first page shows it.
 * Pressing next on the folder page starts an UpdateRun in its own QThread, whose signals append
 * log lines. When that thread finishes, runEnded tears both down and then closes, returns to the
 * folder page or offers only closing; while the worker exists the window refuses to close and the
 * destructor waits for it.
 */
#include "frm_main.h"

#include "core/dialogs.h"
#include "core/versionblock.h"
#include "update/versionnumber.h"

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

// Resources of a static library are registered by hand, outside any namespace.
static void initPayload() {
    Q_INIT_RESOURCE(payload);
}

namespace updater {

namespace {

// Caption of the warning box that runEnded shows whenever a run returns a non-empty warning,
// whatever the ending.
const QString ErrorCaption = QStringLiteral("Ошибка обновления.");

// Reads a whole payload resource; a missing or unreadable one yields an empty array rather than an
// error, so the caller cannot tell it from an empty file.
QByteArray resource(const QString& name) {
    QFile file(QStringLiteral(":/payload/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates a label parented to the page, names it for lookup, and changes only the bold flag on a
// copy of its inherited font.
QLabel* label(QWidget* parent, const char* name, const QString& text, bool bold) {
    auto* created = new QLabel(text, parent);
    created->setObjectName(QLatin1String(name));
    QFont font = created->font();
    font.setBold(bold);
    created->setFont(font);
    return created;
}

} // namespace

TfrmMain::TfrmMain(const core::Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), m_dialogs(dialogs) {
    // Registers the resources before the two reads below; without it both reads would find no
    // resource and return empty arrays.
    initPayload();
    m_payload.program = resource(QStringLiteral("gmv"));
    m_payload.receiptTemplate = resource(QStringLiteral("mrp1.lrf"));
    // The version is read from the in-memory program bytes through a buffer, so no file is written
    // to find it; the buffer only borrows m_payload.program and ends with the constructor.
    QBuffer carried(&m_payload.program);
    carried.open(QIODevice::ReadOnly);
    m_payload.version = update::NormalizedVersionText(core::FileVersionOf(carried));

    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Обновление Gemvora"));
    // Replaces the flags given to the base constructor: only a title and a close button are kept,
    // with no minimize or maximize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(419, 473);

    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    // With the bar hidden the user cannot pick a page; FormCreate, btNextClick, backToFolder and
    // ProcessUpdate are the only places that change it.
    pcMain->tabBar()->hide();

    // Page 1: what the update brings.
    ts1 = new QWidget;
    ts1->setObjectName(QStringLiteral("ts1"));
    const QStringList versionParts = m_payload.version.split(QLatin1Char('.'));
    Label3 = label(ts1, "Label3",
                   QStringLiteral("Эта программа обновит Gemvora до версии %1\nНовое в этой версии:")
                       .arg(QStringList(versionParts.mid(0, 3)).join(QLatin1Char('.'))),
                   false);
    mNews = new QPlainTextEdit(ts1);
    mNews->setObjectName(QStringLiteral("mNews"));
    mNews->setReadOnly(true);
    mNews->setPlainText(QStringLiteral("1. Бланк квитации БО10 переделан под формат A5. "));
    auto* newsLayout = new QVBoxLayout(ts1);
    newsLayout->addWidget(Label3);
    newsLayout->addWidget(mNews, 1);

    // Page 2: where the program is.
    ts2 = new QWidget;
    ts2->setObjectName(QStringLiteral("ts2"));
    Label1 = label(ts2, "Label1", QStringLiteral("1. Укажите расположение программы Gemvora:"), true);
    // The default folder is under the home directory; the user may type another or choose one with
    // the button beside it.
    deDir = new QLineEdit(QDir::homePath() + QStringLiteral("/Gemvora"), ts2);
    deDir->setObjectName(QStringLiteral("deDir"));
    QFont italic = deDir->font();
    italic.setItalic(true);
    deDir->setFont(italic);
    deDirButton = new QToolButton(ts2);
    deDirButton->setObjectName(QStringLiteral("deDirButton"));
    deDirButton->setText(QStringLiteral("..."));
    connect(deDirButton, &QToolButton::clicked, this, &TfrmMain::deDirChoose);
    Label2 = label(ts2, "Label2",
                   QStringLiteral("2. Закройте все работающие копии программы\n"
                                  "3. Cделайте резервную копию папки программы \n"
                                  "4. Нажмите кнопку \"Далее>>\""),
                   true);
    auto* dirRow = new QHBoxLayout;
    dirRow->addWidget(deDir, 1);
    dirRow->addWidget(deDirButton);
    auto* folderLayout = new QVBoxLayout(ts2);
    folderLayout->addWidget(Label1);
    folderLayout->addLayout(dirRow);
    folderLayout->addSpacing(12);
    folderLayout->addWidget(Label2);
    folderLayout->addStretch(1);

    // Page 3: the log.
    ts3 = new QWidget;
    ts3->setObjectName(QStringLiteral("ts3"));
    mUpdLog = new QPlainTextEdit(ts3);
    mUpdLog->setObjectName(QStringLiteral("mUpdLog"));
    mUpdLog->setReadOnly(true);
    mUpdLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* logLayout = new QVBoxLayout(ts3);
    logLayout->addWidget(mUpdLog);

    // The order of these calls fixes the indexes btNextClick switches on: 0 news, 1 folder, 2 log.
    pcMain->addTab(ts1, QString());
    pcMain->addTab(ts2, QString());
    pcMain->addTab(ts3, QString());

    // The bottom panel with the button.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(56);
    auto* line = new QFrame(Panel1);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    btNext = new QPushButton(QStringLiteral("Далее >>"), Panel1);
    btNext->setObjectName(QStringLiteral("btNext"));
    btNext->setDefault(true);
    connect(btNext, &QPushButton::clicked, this, &TfrmMain::btNextClick);
    btClose = new QPushButton(QStringLiteral("Закрыть"), Panel1);
    btClose->setObjectName(QStringLiteral("btClose"));
    // Hidden until refuseFinally; until then closing goes through the window's own close button.
    btClose->hide();
    connect(btClose, &QPushButton::clicked, this, &QWidget::close);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(8, 0, 8, 8);
    panelLayout->addWidget(line);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(btNext);
    buttonRow->addWidget(btClose);
    panelLayout->addLayout(buttonRow);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pcMain, 1);
    layout->addWidget(Panel1);
    FormCreate();
}

void TfrmMain::FormCreate() {
    // Starts on the news page whatever page the tab widget would otherwise show.
    pcMain->setCurrentIndex(0);
}

void TfrmMain::deDirChoose() {
    const QString dir = m_dialogs.chooseFile(
        {core::Dialogs::FileMode::Directory, QStringLiteral("Папка Falcrest"), deDir->text(), QString()});
    // An empty answer is taken as a cancelled dialog and leaves the field as it was.
    if (!dir.isEmpty()) deDir->setText(QDir::toNativeSeparators(dir));
}

void TfrmMain::btNextClick() {
    // On the log page (index 2) the button does nothing; it is disabled there while a run works
    // and after a refusal.
    switch (pcMain->currentIndex()) {
    case 0:
        pcMain->setCurrentIndex(1);
        deDir->setFocus();
        break;
    case 1:
        ProcessUpdate();
        break;
    default:
        break;
    }
}

void TfrmMain::Log_Msg(const QString& text) {
    mUpdLog->appendPlainText(text);
}

void TfrmMain::Log_OK() {
    // Rebuilds the whole log so the suffix lands on the last line, the one the finished step
    // logged: a line ending in "..." becomes that line plus " - OK".
    QStringList lines = mUpdLog->toPlainText().split(QLatin1Char('\n'));
    if (lines.isEmpty()) return;
    lines.last() += QStringLiteral(" - OK");
    mUpdLog->setPlainText(lines.join(QLatin1Char('\n')));
}

void TfrmMain::backToFolder() {
    pcMain->setCurrentIndex(1);
    // Re-enables the button ProcessUpdate disabled, so the user can try again with the same or
    // another folder.
    btNext->setEnabled(true);
    deDir->setFocus();
}

void TfrmMain::refuseFinally() {
    // The next button stays disabled; moving the default to the close button makes Enter close the
    // wizard.
    btNext->setDefault(false);
    btClose->setDefault(true);
    btClose->show();
    btClose->setFocus();
}

void TfrmMain::ProcessUpdate() {
    // A second press while a run exists is ignored, so two runs never work on the folder at once.
    if (m_worker) return;
    btNext->setEnabled(false);
    pcMain->setCurrentIndex(2);
    mUpdLog->clear();
    // Restored in runEnded, which every started run reaches once its thread finishes.
    QApplication::setOverrideCursor(Qt::WaitCursor);

    // The trimmed folder text, the payload and the afterTempWritten callback are copied into the
    // run here, so later edits to the field or the callback do not reach a running update.
    m_run = std::make_unique<UpdateRun>(deDir->text().trimmed(), m_payload, afterTempWritten);
    // Emitted in the run's thread: the lines are queued to this window's thread.
    connect(m_run.get(), &UpdateRun::logLine, this, &TfrmMain::Log_Msg);
    connect(m_run.get(), &UpdateRun::stepDone, this, &TfrmMain::Log_OK);
    // The result sits in shared storage held by both lambdas, so it lives on until both the thread
    // body and the finished handler are done with it.
    auto result = std::make_shared<RunResult>();
    // The raw pointer stays valid because m_run is reset only in runEnded, after the thread has
    // been waited for.
    m_worker.reset(QThread::create([run = m_run.get(), result] { *result = run->run(); }));
    // The thread's end comes after every line it logged; the result was written before it.
    connect(m_worker.get(), &QThread::finished, this, [this, result] { runEnded(*result); });
    m_worker->start();
}

void TfrmMain::runEnded(RunResult result) {
    // finished can arrive before the thread has fully returned; waiting first makes destroying the
    // QThread below safe.
    m_worker->wait();
    // Clearing the worker before any dialog matters: isRunning turns false, so closeEvent lets the
    // close() below through.
    m_worker.reset();
    m_run.reset();
    QApplication::restoreOverrideCursor();
    // The warning comes before acting on the ending, so a refusal or failure is explained before
    // the page or buttons change.
    if (!result.warning.isEmpty()) m_dialogs.show(core::Dialogs::Kind::Warning, ErrorCaption, result.warning);
    switch (result.end) {
    case RunEnd::Updated:
        m_dialogs.show(core::Dialogs::Kind::Information, QStringLiteral("Обновление завершено."),
                       QStringLiteral("Обновление прошло успешно!"));
        emit updated();
        close();
        break;
    case RunEnd::BackToFolder:
        backToFolder();
        break;
    case RunEnd::OnlyClosing:
        refuseFinally();
        break;
    }
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // Half an update is worse than none: the run is let finish.
    if (m_worker) {
        // Ignoring the event keeps the window open; the worker and the run are left untouched.
        event->ignore();
        m_dialogs.information(
            QStringLiteral("Идёт обновление. Окно можно будет закрыть, когда оно завершится."));
        return;
    }
    QWidget::closeEvent(event);
}

TfrmMain::~TfrmMain() {
    // Waits so the thread is never destroyed while running; m_run, declared before m_worker, is
    // destroyed after it.
    if (m_worker) m_worker->wait();
}

} // namespace updater
