#include "frm_main.h"

#include "core/dialogs.h"
#include "core/programlock.h"
#include "core/versionblock.h"
#include "db/connection.h"
#include "db/connectionfile.h"
#include "db/schema.h"
#include "db/schemarevision.h"
#include "fileinstall.h"
#include "update/versionnumber.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Resources of a static library are registered by hand, outside any namespace.
static void initPayload() {
    Q_INIT_RESOURCE(payload);
}

namespace updater {

namespace {

const QString ErrorCaption = QStringLiteral("Ошибка обновления.");

QByteArray resource(const QString& name) {
    QFile f(QStringLiteral(":/payload/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void warn(const QString& text) {
    QApplication::restoreOverrideCursor();
    ui::Dialogs::show(ui::Dialogs::Kind::Warning, ErrorCaption, text);
}

QLabel* label(QWidget* parent, const char* name, const QString& text, bool bold) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    QFont f = l->font();
    f.setBold(bold);
    l->setFont(f);
    return l;
}

} // namespace

TfrmMain::TfrmMain(QWidget* parent) : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint) {
    initPayload();
    m_program = resource(QStringLiteral("gmv"));
    m_template = resource(QStringLiteral("mrp1.lrf"));
    QBuffer carried(&m_program);
    carried.open(QIODevice::ReadOnly);
    m_carriedVersion = update::NormalizedVersionText(core::FileVersionOf(carried));

    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Обновление Gemvora"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(419, 473);

    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    pcMain->tabBar()->hide();

    // Page 1: what the update brings.
    ts1 = new QWidget;
    ts1->setObjectName(QStringLiteral("ts1"));
    const QStringList v = m_carriedVersion.split(QLatin1Char('.'));
    Label3 = label(ts1, "Label3",
                   QStringLiteral("Эта программа обновит Gemvora до версии %1\nНовое в этой версии:")
                       .arg(QStringList(v.mid(0, 3)).join(QLatin1Char('.'))),
                   false);
    mNews = new QPlainTextEdit(ts1);
    mNews->setObjectName(QStringLiteral("mNews"));
    mNews->setReadOnly(true);
    mNews->setPlainText(QStringLiteral("1. Бланк квитации БО10 переделан под формат A5. "));
    auto* l1 = new QVBoxLayout(ts1);
    l1->addWidget(Label3);
    l1->addWidget(mNews, 1);

    // Page 2: where the program is.
    ts2 = new QWidget;
    ts2->setObjectName(QStringLiteral("ts2"));
    Label1 = label(ts2, "Label1", QStringLiteral("1. Укажите расположение программы Gemvora:"), true);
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
    auto* l2 = new QVBoxLayout(ts2);
    l2->addWidget(Label1);
    l2->addLayout(dirRow);
    l2->addSpacing(12);
    l2->addWidget(Label2);
    l2->addStretch(1);

    // Page 3: the log.
    ts3 = new QWidget;
    ts3->setObjectName(QStringLiteral("ts3"));
    mUpdLog = new QPlainTextEdit(ts3);
    mUpdLog->setObjectName(QStringLiteral("mUpdLog"));
    mUpdLog->setReadOnly(true);
    mUpdLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* l3 = new QVBoxLayout(ts3);
    l3->addWidget(mUpdLog);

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
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(8, 0, 8, 8);
    panelLayout->addWidget(line);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(btNext);
    panelLayout->addLayout(buttonRow);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pcMain, 1);
    layout->addWidget(Panel1);
    FormCreate();
}

void TfrmMain::FormCreate() {
    pcMain->setCurrentIndex(0);
}

void TfrmMain::deDirChoose() {
    const QString dir = ui::Dialogs::chooseFile(
        {ui::Dialogs::FileMode::Directory, QStringLiteral("Папка Falcrest"), deDir->text(), QString()});
    if (!dir.isEmpty()) deDir->setText(QDir::toNativeSeparators(dir));
}

void TfrmMain::btNextClick() {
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
    QStringList lines = mUpdLog->toPlainText().split(QLatin1Char('\n'));
    if (lines.isEmpty()) return;
    lines.last() += QStringLiteral(" - OK");
    mUpdLog->setPlainText(lines.join(QLatin1Char('\n')));
}

void TfrmMain::backToFolder() {
    pcMain->setCurrentIndex(1);
    btNext->setEnabled(true);
    deDir->setFocus();
}

void TfrmMain::ProcessUpdate() {
    btNext->setEnabled(false);
    pcMain->setCurrentIndex(2);
    mUpdLog->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents();

    Log_Msg(QStringLiteral("Проверка текущей версии Gemvora..."));
    const QString folderText = deDir->text().trimmed();
    const QString folder = QDir(folderText).absolutePath();
    const QString exe = QDir(folder).filePath(QStringLiteral("gmv"));

    if (!QFileInfo(exe).isFile()) {
        warn(QStringLiteral("В папке ") + folderText + QStringLiteral(" программа не найдена!"));
        backToFolder();
        return;
    }
    // Only an older program is replaced: a newer one, the same one, or a file without a version block is
    // refused, and only closing is left.
    const QString found = core::FileVersionOf(exe);
    const qint64 foundNumber = update::VersionToNumber(found);
    if (foundNumber <= 0 || foundNumber >= update::VersionToNumber(m_carriedVersion)) {
        warn(QStringLiteral("Это обновление применяется к версиям до <%1>, а обнаружена версия <%2>!")
                 .arg(m_carriedVersion, found));
        return;
    }
    if (!QFileInfo(folder).isWritable()) {
        Log_Msg(QStringLiteral("Нет права записи в папку ") + folder + QStringLiteral("."));
        warn(QStringLiteral("Нет права записи в папку ") + folderText + QStringLiteral("!"));
        backToFolder();
        return;
    }
    // Every running copy of the program holds its folder's lock file; while one does, nothing is replaced.
    // The lock is kept to the end, so that no copy starts meanwhile.
    core::ProgramLock lock;
    if (!lock.tryLock(folder, core::ProgramLock::Mode::Exclusive)) {
        warn(QStringLiteral("Невозможно обновить файл <") + exe +
             QStringLiteral(">!\nЗавершите работу всех копий программы и попробуйте еще раз."));
        backToFolder();
        return;
    }

    if (UpdateDatabase && !updateDatabase(folder)) return;
    if (UpdateProgramFile && !installProgramFile(exe)) return;
    if (UpdateTemplates && !installTemplate(folder)) return;

    QApplication::restoreOverrideCursor();
    QApplication::processEvents();
    ui::Dialogs::show(ui::Dialogs::Kind::Information, QStringLiteral("Обновление завершено."),
                      QStringLiteral("Обновление прошло успешно!"));
    emit updated();
    close();
}

bool TfrmMain::updateDatabase(const QString& folder) {
    // The database as the program opens it: the server named by gmv.conn, else the file gmv.db.
    const QString connFile = QDir(folder).filePath(QStringLiteral("gmv.conn"));
    const bool server = QFileInfo::exists(connFile);
    QString path = QDir(folder).filePath(QStringLiteral("gmv.db"));
    data::Connection db;
    Log_Msg(QStringLiteral("Подключение к БД..."));
    try {
        if (server) {
            path = data::ReadConnectionFile(connFile);
            db.openServer(path);
        } else {
            db.open(path);
        }
    } catch (const core::DbError& e) {
        Log_Msg(e.message());
        warn(QStringLiteral("Ошибка подключения к БД: ") + path);
        backToFolder();
        return false;
    }
    Log_OK();

    Log_Msg(QStringLiteral("Проверка БД..."));
    QString mark;
    try {
        mark = db.scalar(QStringLiteral("SELECT DBVer FROM DBInfo")).toString();
    } catch (const core::DbError& e) {
        Log_Msg(e.message());
    }
    if (!data::schema::isUpgradable(mark)) {
        warn(QStringLiteral("Это обновление применяется к БД версии <%1>, а обнаружена версия <%2>!")
                 .arg(QLatin1String(data::schema::PreviousVersion), mark));
        return false;
    }
    Log_OK();

    Log_Msg(QStringLiteral("Обновление БД..."));
    try {
        data::schema::upgradeDatabase(db);
    } catch (const core::DbError& e) {
        Log_Msg(e.message());
        warn(QStringLiteral("Ошибка обновления БД: ") + path);
        backToFolder();
        return false;
    }
    db.close();
    Log_OK();
    // A database file has no password, and a server role's password is the workshop's own: nothing to
    // change.
    Log_Msg(QStringLiteral("Смена пароля БД не требуется - пропущено"));
    return true;
}

bool TfrmMain::installFailed(const QString& file, const QString& error) {
    Log_Msg(QStringLiteral("Ошибка: ") + error + QStringLiteral(". Файл ") + file +
            QStringLiteral(" оставлен прежним."));
    warn(QStringLiteral("Невозможно обновить файл <") + file + QStringLiteral(">!\n") + error +
         QLatin1Char('.'));
    backToFolder();
    return false;
}

bool TfrmMain::installProgramFile(const QString& exe) {
    Log_Msg(QStringLiteral("Обновление файла ") + exe + QStringLiteral("..."));
    QString error;
    const auto executable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                            QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                            QFileDevice::ExeOther;
    if (!InstallFile(m_program, exe, executable, &error, afterTempWritten)) return installFailed(exe, error);
    Log_OK();
    QApplication::processEvents();
    return true;
}

bool TfrmMain::installTemplate(const QString& folder) {
    Log_Msg(QStringLiteral("Выполняется обновление бланков отчетов ..."));
    const QString target = QDir(folder).filePath(QStringLiteral("mrp1.lrf"));
    const QString backup =
        QDir(folder).filePath(QStringLiteral("mrp1") + QLatin1String(TemplateBackupEnding));
    const auto readable =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // The old template is kept under the backup name, unless a backup is there from an earlier run: then
    // the template is simply replaced.
    if (QFileInfo::exists(target) && !QFileInfo::exists(backup)) QFile::copy(target, backup);
    QString error;
    if (!InstallFile(m_template, target, readable, &error, afterTempWritten))
        return installFailed(target, error);
    Log_OK();
    return true;
}

} // namespace updater
