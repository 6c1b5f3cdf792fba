/*
 * Turns a connection file into one connection string by trimming each line and joining the kept
 * lines with single spaces.
 */
#include "db/connectionfile.h"

#include "db/dberror.h"

#include <QFile>
#include <QStringList>

namespace db {

QString ReadConnectionFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw DbError(QStringLiteral("Не удаётся прочитать файл \"%1\".").arg(path));
    return ConnectionStringFromText(f.readAll());
}

QString ConnectionStringFromText(const QByteArray& text) {
    QStringList parts;
    // Example: lines "host=a", "# note", "" and "port=5" give "host=a port=5".
    for (const QString& line : QString::fromUtf8(text).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty() && !line.trimmed().startsWith(QLatin1Char('#')))
            parts << line.trimmed();
    return parts.join(QLatin1Char(' '));
}

} // namespace db
