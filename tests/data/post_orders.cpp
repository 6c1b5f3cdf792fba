// Takes orders into a database file for as long as it runs: each one posted with its customer, then
// numbered, and its key and number printed once its saves have returned. The crash-safety test kills it
// at random moments. The database is a file, or "--pg" and a connection string.
#include "data/dm.h"
#include "rules/datetimeformat.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool server = !args.isEmpty() && args[0] == QLatin1String("--pg");
    if (args.size() < (server ? 2 : 1)) return 2;
    data::TDM dm(args[server ? 1 : 0], server ? data::DatabaseKind::Server : data::DatabaseKind::File);
    if (!dm.ConnectDB()) return 3;
    for (int i = 0;; ++i) {
        dm.orderList.qrLst.append();
        dm.orderList.qrLst.field("Dt").setValue(rules::todayDateTime());
        dm.orderList.qrLst.field("LSts").setValue(1);
        dm.orderList.qrLst.field("ClntNm").setValue(QStringLiteral("Заказчик %1").arg(i));
        dm.orderList.qrLst.post();
        std::printf("%d %s\n", dm.orderList.qrLst.field("DvcID").asInteger(),
                    dm.orderList.qrLst.field("N").asString().toUtf8().constData());
        std::fflush(stdout);
    }
}
