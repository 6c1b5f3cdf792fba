#include "db/connection.h"
#include "db/schema.h"

namespace data::schema {

bool isUpgradable(const QString& versionMark) {
    return versionMark == QLatin1String(PreviousVersion) || versionMark == QLatin1String(Version);
}

void upgradeDatabase(Connection& db) {
    const QString mark = db.scalar(QStringLiteral("SELECT DBVer FROM DBInfo")).toString();
    if (!isUpgradable(mark))
        throw DbError(QStringLiteral("База данных версии \"%1\" не может быть обновлена.").arg(mark));
    Transaction tx(db);
    // What a new database comes with and an older one may lack.
    ensurePictureTable(db);
    db.exec(QStringLiteral("UPDATE DBInfo SET DBVer = :v"),
            {{QStringLiteral("v"), QString::fromLatin1(Version)}});
    tx.commit();
}

} // namespace data::schema
