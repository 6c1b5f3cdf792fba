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
    btClose = new QPushButton(QStringLiteral("Закрыть"), Panel1);
    btClose->setObjectName(QStringLiteral("btClose"));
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

void TfrmMain::refuseFinally() {
    btNext->setDefault(false);
    btClose->setDefault(true);
    btClose->show();
    btClose->setFocus();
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
    // refused, and only closing is left (the close button says so).
    const QString found = core::FileVersionOf(exe);
    const qint64 foundNumber = update::VersionToNumber(found);
    if (foundNumber <= 0 || foundNumber >= update::VersionToNumber(m_carriedVersion)) {
        warn(QStringLiteral("Это обновление применяется к версиям до <%1>, а обнаружена версия <%2>!")
                 .arg(m_carriedVersion, found));
        refuseFinally();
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

    // Nothing changes until both new files are written beside the old ones and checked; then the
    // database is brought up to date, and only then are the files renamed into place. A failure before the
    // database step leaves the folder and the database as they were.
    const QString tpl = QDir(folder).filePath(QStringLiteral("mrp1.lrf"));
    data::Connection db;
    QString dbName;
    StagedFile program, templ;
    if (UpdateDatabase && !openDatabase(folder, db, &dbName)) return;
    if (UpdateProgramFile && !stageFile(program, m_program, exe, true)) return;
    if (UpdateTemplates && !stageFile(templ, m_template, tpl, false)) return;
    if (UpdateDatabase && !upgradeDatabase(db, dbName)) return;
    db.close();
    if (!placeFiles(program, templ, folder)) return;

    QApplication::restoreOverrideCursor();
    QApplication::processEvents();
    ui::Dialogs::show(ui::Dialogs::Kind::Information, QStringLiteral("Обновление завершено."),
                      QStringLiteral("Обновление прошло успешно!"));
    emit updated();
    close();
}

bool TfrmMain::openDatabase(const QString& folder, data::Connection& db, QString* name) {
    // The database as the program opens it: the server named by gmv.conn, else the file gmv.db.
    const QString connFile = QDir(folder).filePath(QStringLiteral("gmv.conn"));
    const bool server = QFileInfo::exists(connFile);
    *name = QDir(folder).filePath(QStringLiteral("gmv.db"));
    Log_Msg(QStringLiteral("Подключение к БД..."));
    try {
        if (server) {
            *name = data::ReadConnectionFile(connFile);
            db.openServer(*name);
        } else {
            db.open(*name);
        }
    } catch (const core::DbError& e) {
        Log_Msg(e.message());
        warn(QStringLiteral("Ошибка подключения к БД: ") + *name);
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
        refuseFinally();
        return false;
    }
    Log_OK();
    return true;
}

bool TfrmMain::stageFile(StagedFile& file, const QByteArray& content, const QString& target, bool program) {
    const QString step = QStringLiteral("Подготовка файла ") + target;
    Log_Msg(step + QStringLiteral("..."));
    const auto executable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                            QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                            QFileDevice::ExeOther;
    const auto readable =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QString error;
    if (!file.stage(content, target, program ? executable : readable, &error, afterTempWritten)) {
        Log_Msg(QStringLiteral("Ошибка на шаге \"%1\": %2. Файлы программы и база данных оставлены "
                               "прежними.")
                    .arg(step, error));
        warn(QStringLiteral("Невозможно обновить файл <") + target + QStringLiteral(">!\n") + error +
             QLatin1Char('.'));
        backToFolder();
        return false;
    }
    Log_OK();
    QApplication::processEvents();
    return true;
}

bool TfrmMain::upgradeDatabase(data::Connection& db, const QString& name) {
    Log_Msg(QStringLiteral("Обновление БД..."));
    try {
        data::schema::upgradeDatabase(db);
    } catch (const core::DbError& e) {
        Log_Msg(e.message());
        Log_Msg(QStringLiteral("Ошибка на шаге \"Обновление БД\". Файлы программы оставлены прежними."));
        warn(QStringLiteral("Ошибка обновления БД: ") + name);
        backToFolder();
        return false;
    }
    Log_OK();
    // A database file has no password, and a server role's password is the workshop's own: nothing to
    // change.
    Log_Msg(QStringLiteral("Смена пароля БД не требуется - пропущено"));
    return true;
}

bool TfrmMain::placeFiles(StagedFile& program, StagedFile& templ, const QString& folder) {
    // The database is up to date already: a file that cannot be put in place is left as it was, and the
    // update may simply be run again.
    const auto place = [&](StagedFile& file, const QString& step) {
        QString error;
        if (file.place(&error)) return true;
        Log_Msg(QStringLiteral("Ошибка на шаге \"%1\": %2. База данных уже обновлена; запустите "
                               "обновление ещё раз.")
                    .arg(step, error));
        warn(QStringLiteral("Невозможно обновить файл <") + file.target() + QStringLiteral(">!\n") + error +
             QLatin1Char('.'));
        backToFolder();
        return false;
    };
    if (UpdateProgramFile) {
        const QString step = QStringLiteral("Обновление файла ") + program.target();
        Log_Msg(step + QStringLiteral("..."));
        if (!place(program, step)) return false;
        Log_OK();
        QApplication::processEvents();
    }
    if (UpdateTemplates) {
        const QString step = QStringLiteral("Выполняется обновление бланков отчетов ...");
        Log_Msg(step);
        const QString backup =
            QDir(folder).filePath(QStringLiteral("mrp1") + QLatin1String(TemplateBackupEnding));
        // The old template is kept under the backup name, unless a backup is there from an earlier run:
        // then the template is simply replaced.
        if (QFileInfo::exists(templ.target()) && !QFileInfo::exists(backup))
            QFile::copy(templ.target(), backup);
        if (!place(templ, QStringLiteral("Обновление бланков отчетов"))) return false;
        Log_OK();
    }
    return true;
}

} // namespace updater
