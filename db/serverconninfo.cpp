/*
 * Turns a libpq connection string into the option string the program connects with. parse reads a
 * string through PQconninfoParse into keyword/value pairs. serverConnectOptions checks two
 * readings of the string, one as written and one with each ";" taken as a space, and refuses a
 * password found in either. It then refuses an unreadable string and any value holding ";". Last,
 * it writes each pair as key='value' and appends each time limit the string does not set itself.
 */
#include "db/serverconninfo.h"

#include "db/dberror.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <libpq-fe.h>

namespace db {

namespace {

using Pairs = QList<QPair<QString, QString>>;

// The keywords the string sets, with their values, in libpq's order. Throws DbError with libpq's own
// message when libpq cannot read the string.
Pairs parse(const QString& text) {
    char* error = nullptr;
    // On failure PQconninfoParse returns null and may set error to its message; error stays null
    // when it ran out of memory.
    PQconninfoOption* options = PQconninfoParse(text.toUtf8().constData(), &error);
    if (!options) {
        const QString message = error ? QString::fromUtf8(error).trimmed()
                                      : QStringLiteral("не хватает памяти для разбора строки подключения");
        PQfreemem(error);
        throw DbError(QStringLiteral("Строка подключения к серверу не читается: %1").arg(message));
    }
    Pairs out;
    // The option array ends at the entry with a null keyword; options the string left unset have a
    // null val and are skipped.
    for (const PQconninfoOption* o = options; o->keyword; ++o)
        if (o->val) out.append({QString::fromUtf8(o->keyword), QString::fromUtf8(o->val)});
    PQconninfoFree(options);
    return out;
}

bool setsKey(const Pairs& pairs, const QString& key) {
    for (const auto& p : pairs)
        if (p.first == key) return true;
    return false;
}

// A value as libpq reads it inside single quotes.
QString quoted(const QString& value) {
    QString v = value;
    v.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

} // namespace

QString serverConnectOptions(const QString& connectionString, const ServerTimeLimits& limits) {
    Pairs pairs;
    QString unreadable;
    try {
        // A parse failure is held rather than thrown, so the password check below still runs on
        // the driver's reading of an unreadable string.
        pairs = parse(connectionString);
    } catch (const DbError& e) {
        unreadable = e.message();
    }
    // The database driver takes ";" for a separator of its own, so a string is also read that way: a
    // password after a ";" would reach the server.
    Pairs driverReading;
    if (connectionString.contains(QLatin1Char(';'))) {
        QString split = connectionString;
        split.replace(QLatin1Char(';'), QLatin1Char(' '));
        try {
            // A failure of this reading is ignored: it only feeds the password check.
            driverReading = parse(split);
        } catch (const DbError&) {
        }
    }
    if (setsKey(pairs, QStringLiteral("password")) || setsKey(driverReading, QStringLiteral("password")))
        throw DbError(
            QStringLiteral("В строке подключения к серверу не должно быть пароля: его берут из файла "
                           "паролей PostgreSQL (~/.pgpass) или из файла служб (pg_service.conf)."));
    // The parse error is raised only after the password check, so a string with a password gets
    // the password message.
    if (!unreadable.isEmpty()) throw DbError(unreadable);
    for (const auto& p : pairs)
        if (p.second.contains(QLatin1Char(';')))
            throw DbError(QStringLiteral("В строке подключения к серверу не должно быть знака \";\": "
                                         "параметры разделяют пробелом."));

    QStringList out;
    for (const auto& p : pairs)
        out << p.first + QLatin1Char('=') + quoted(p.second);
    // A limit is added only when the string sets no value for that key. With connect_timeout=30 in
    // the string, 30 stays and the default 10 is not added.
    const auto add = [&](const char* key, int value) {
        if (!setsKey(pairs, QLatin1String(key)))
            out << QLatin1String(key) + QLatin1Char('=') + QString::number(value);
    };
    add("connect_timeout", limits.connectSeconds);
    add("keepalives", 1);
    add("keepalives_idle", limits.keepaliveIdleSeconds);
    add("keepalives_interval", limits.keepaliveIntervalSeconds);
    add("keepalives_count", limits.keepaliveCount);
    add("tcp_user_timeout", limits.userTimeoutMs);
    return out.join(QLatin1Char(' '));
}

} // namespace db
