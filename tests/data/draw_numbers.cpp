// Draws receipt numbers from a database as fast as it can and prints them, one a line: several of these
// run at once against one database in the numbering tests. The database is a file, or "--pg" and a
// connection string.
#include "data/dm.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool server = !args.isEmpty() && args[0] == QLatin1String("--pg");
    if (args.size() < (server ? 3 : 2)) return 2;
    data::TDM dm(args[server ? 1 : 0], server ? data::DatabaseKind::Server : data::DatabaseKind::File);
    if (!dm.ConnectDB()) return 3;
    const int count = args[server ? 2 : 1].toInt();
    for (int i = 0; i < count; ++i)
        std::printf("%s\n", dm.config.NextDocNumber().value_or(QString()).toUtf8().constData());
    return 0;
}
