#include "updaterun.h"

#include "core/programlock.h"
#include "core/versionblock.h"
#include "db/connection.h"
#include "db/connectionfile.h"
#include "db/dberror.h"
#include "db/schema.h"
#include "db/schemarevision.h"
#include "fileinstall.h"
#include "update/versionnumber.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <exception>

namespace updater {

UpdateRun::UpdateRun(QString folderText, Payload payload,
                     std::function<void(const QString&)> afterTempWritten)
    : m_folderText(std::move(folderText)), m_payload(std::move(payload)),
      m_afterTempWritten(std::move(afterTempWritten)) {}

RunResult UpdateRun::run() {
    try {
        return runSteps();
    } catch (const std::exception& e) {
        // The staged files and the lock went with the steps' scope; an open database transaction was
        // rolled back when its connection closed.
        const QString reason = QString::fromLocal8Bit(e.what());
        emit logLine(QStringLiteral("Обновление прервано: ") + reason);
        return {RunEnd::BackToFolder, QStringLiteral("Обновление прервано: ") + reason};
    } catch (...) {
        emit logLine(QStringLiteral("Обновление прервано."));
        return {RunEnd::BackToFolder, QStringLiteral("Обновление прервано.")};
    }
}

bool UpdateRun::fail(RunEnd end, const QString& warning) {
    m_failure = {end, warning};
    return false;
}

RunResult UpdateRun::runSteps() {
    emit logLine(QStringLiteral("Проверка текущей версии Gemvora..."));
    const QString folder = QDir(m_folderText).absolutePath();
    const QString exe = QDir(folder).filePath(QStringLiteral("gmv"));

    if (!QFileInfo(exe).isFile())
        return {RunEnd::BackToFolder,
                QStringLiteral("В папке ") + m_folderText + QStringLiteral(" программа не найдена!")};
    // Only an older program is replaced: a newer one, the same one, or a file without a version block is
    // refused, and only closing is left (the close button says so).
    const QString found = core::FileVersionOf(exe);
    const qint64 foundNumber = update::VersionToNumber(found);
    if (foundNumber <= 0 || foundNumber >= update::VersionToNumber(m_payload.version))
        return {RunEnd::OnlyClosing,
                QStringLiteral("Это обновление применяется к версиям до <%1>, а обнаружена "
                               "версия <%2>!")
                    .arg(m_payload.version, found)};
    if (!QFileInfo(folder).isWritable()) {
        emit logLine(QStringLiteral("Нет права записи в папку ") + folder + QStringLiteral("."));
        return {RunEnd::BackToFolder,
                QStringLiteral("Нет права записи в папку ") + m_folderText + QStringLiteral("!")};
    }
    // Every running copy of the program holds its folder's lock file; while one does, nothing is replaced.
    // The lock is kept to the end, so that no copy starts meanwhile.
    core::ProgramLock lock;
    if (!lock.tryLock(folder, core::ProgramLock::Mode::Exclusive))
        return {RunEnd::BackToFolder,
                QStringLiteral("Невозможно обновить файл <") + exe +
                    QStringLiteral(">!\nЗавершите работу всех копий программы и попробуйте еще раз.")};

    // Nothing changes until both new files are written beside the old ones and checked; then the
    // database is brought up to date, and only then are the files renamed into place. A failure before the
    // database step leaves the folder and the database as they were.
    const QString templatePath = QDir(folder).filePath(QStringLiteral("mrp1.lrf"));
    db::Connection db;
    QString dbName;
    StagedFile program, receiptTemplate;
    if (!openDatabase(folder, db, &dbName) || !stageFile(program, m_payload.program, exe, true) ||
        !stageFile(receiptTemplate, m_payload.receiptTemplate, templatePath, false) ||
        !upgradeDatabase(db, dbName))
        return m_failure;
    db.close();
    if (!placeFiles(program, receiptTemplate, folder)) return m_failure;
    return {RunEnd::Updated, QString()};
}

bool UpdateRun::openDatabase(const QString& folder, db::Connection& db, QString* name) {
    // The database as the program opens it: the server named by gmv.conn, else the file gmv.db.
    const QString connFile = QDir(folder).filePath(QStringLiteral("gmv.conn"));
    const bool server = QFileInfo::exists(connFile);
    *name = QDir(folder).filePath(QStringLiteral("gmv.db"));
    emit logLine(QStringLiteral("Подключение к БД..."));
    try {
        if (server) {
            *name = db::ReadConnectionFile(connFile);
            db.openServer(*name);
        } else {
            db.open(*name);
        }
    } catch (const core::DbError& e) {
        emit logLine(e.message());
        return fail(RunEnd::BackToFolder, QStringLiteral("Ошибка подключения к БД: ") + *name);
    }
    emit stepDone();

    emit logLine(QStringLiteral("Проверка БД..."));
    QString mark;
    try {
        mark = db.scalar(QStringLiteral("SELECT DBVer FROM DBInfo")).toString();
    } catch (const core::DbError& e) {
        emit logLine(e.message());
    }
    if (!db::schema::isUpgradable(mark))
        return fail(RunEnd::OnlyClosing,
                    QStringLiteral("Это обновление применяется к БД версии <%1>, а обнаружена версия <%2>!")
                        .arg(QLatin1String(db::schema::PreviousVersion), mark));
    emit stepDone();
    return true;
}

bool UpdateRun::stageFile(StagedFile& file, const QByteArray& content, const QString& target,
                          bool executable) {
    const QString step = QStringLiteral("Подготовка файла ") + target;
    emit logLine(step + QStringLiteral("..."));
    const auto programPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther;
    const auto dataPermissions =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QString error;
    if (!file.stage(content, target, executable ? programPermissions : dataPermissions, &error,
                    m_afterTempWritten)) {
        emit logLine(QStringLiteral("Ошибка на шаге \"%1\": %2. Файлы программы и база данных оставлены "
                                    "прежними.")
                         .arg(step, error));
        return fail(RunEnd::BackToFolder, QStringLiteral("Невозможно обновить файл <") + target +
                                              QStringLiteral(">!\n") + error + QLatin1Char('.'));
    }
    emit stepDone();
    return true;
}

bool UpdateRun::upgradeDatabase(db::Connection& db, const QString& name) {
    emit logLine(QStringLiteral("Обновление БД..."));
    try {
        db::schema::upgradeDatabase(db);
    } catch (const core::DbError& e) {
        emit logLine(e.message());
        emit logLine(QStringLiteral("Ошибка на шаге \"Обновление БД\". Файлы программы оставлены прежними."));
        return fail(RunEnd::BackToFolder, QStringLiteral("Ошибка обновления БД: ") + name);
    }
    emit stepDone();
    // A database file has no password, and a server role's password is the workshop's own: nothing to
    // change.
    emit logLine(QStringLiteral("Смена пароля БД не требуется - пропущено"));
    return true;
}

bool UpdateRun::placeFiles(StagedFile& program, StagedFile& receiptTemplate, const QString& folder) {
    // The database is up to date already: a file that cannot be put in place is left as it was, and the
    // update may simply be run again.
    const auto place = [&](StagedFile& file, const QString& step) {
        QString error;
        if (file.place(&error)) return true;
        emit logLine(QStringLiteral("Ошибка на шаге \"%1\": %2. База данных уже обновлена; запустите "
                                    "обновление ещё раз.")
                         .arg(step, error));
        return fail(RunEnd::BackToFolder, QStringLiteral("Невозможно обновить файл <") + file.target() +
                                              QStringLiteral(">!\n") + error + QLatin1Char('.'));
    };
    const QString programStep = QStringLiteral("Обновление файла ") + program.target();
    emit logLine(programStep + QStringLiteral("..."));
    if (!place(program, programStep)) return false;
    emit stepDone();

    emit logLine(QStringLiteral("Выполняется обновление бланков отчетов ..."));
    const QString backup =
        QDir(folder).filePath(QStringLiteral("mrp1") + QLatin1String(TemplateBackupEnding));
    // The old template is kept under the backup name, unless a backup is there from an earlier run: then
    // the template is simply replaced.
    if (QFileInfo::exists(receiptTemplate.target()) && !QFileInfo::exists(backup))
        QFile::copy(receiptTemplate.target(), backup);
    if (!place(receiptTemplate, QStringLiteral("Обновление бланков отчетов"))) return false;
    emit stepDone();
    return true;
}

} // namespace updater
