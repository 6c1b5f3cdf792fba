#include "db/containsindex.h"

#include "db/connection.h"
#include "db/dberror.h"

#include <QStringList>
#include <string>
#include <utility>

namespace db::containsindex {

namespace {

const char* const Columns[] = {"ClntNm", "ClntTel", "N"};

QString joined(const QString& format) {
    QStringList parts;
    for (const char* c : Columns)
        parts << format.arg(QLatin1String(c));
    return parts.join(QStringLiteral(", "));
}

// The characters the filters' LIKE takes for a letter but SQLite's folding keeps apart from it, with
// that letter: old Cyrillic variants of в, д, о, с, т (two), ъ and ѣ.
const std::pair<char32_t, char32_t> Replaced[] = {
    {0x1C80, 0x0432}, {0x1C81, 0x0434}, {0x1C82, 0x043E}, {0x1C83, 0x0441},
    {0x1C84, 0x0442}, {0x1C85, 0x0442}, {0x1C86, 0x044A}, {0x1C87, 0x0463},
};

void createFts(Connection& db) {
    const QString table = QLatin1String(Table);
    const QString names = joined(QStringLiteral("%1"));
    const QString folded = joined(indexedText(QStringLiteral("new.%1")));
    // A copy made again over an unfinished one drops the orders' table but not this one.
    db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
    db.exec(QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, tokenize = '%3')")
                .arg(table, names, QLatin1String(Tokenizer)));
    const QString insert =
        QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (new.DvcID, %3);").arg(table, names, folded);
    const QString remove = QStringLiteral("DELETE FROM %1 WHERE rowid = old.DvcID;").arg(table);
    db.exec(QStringLiteral("CREATE TRIGGER tr_Dvc_Txt_Insert AFTER INSERT ON Dvc BEGIN %1 END").arg(insert));
    db.exec(QStringLiteral("CREATE TRIGGER tr_Dvc_Txt_Delete AFTER DELETE ON Dvc BEGIN %1 END").arg(remove));
    db.exec(
        QStringLiteral("CREATE TRIGGER tr_Dvc_Txt_Update AFTER UPDATE OF DvcID, %1 ON Dvc BEGIN %2 %3 END")
            .arg(names, remove, insert));
    db.exec(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT DvcID, %3 FROM Dvc")
                .arg(table, names, joined(indexedText(QStringLiteral("%1")))));
}

bool hasExtension(Connection& db) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM pg_extension WHERE extname = 'pg_trgm'")).toInt() >
           0;
}

// pg_trgm comes with the server (a "trusted" extension: a user who may create objects in the database may
// add it). A server without it, or a user without the right, leaves the filters to scan as before.
bool addExtension(Connection& db) {
    if (hasExtension(db)) return true;
    if (db.scalar(QStringLiteral("SELECT count(*) FROM pg_available_extensions WHERE name = 'pg_trgm'"))
            .toInt() == 0)
        return false;
    db.exec(QStringLiteral("SAVEPOINT add_pg_trgm"));
    try {
        db.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
    } catch (const DbError&) {
        db.exec(QStringLiteral("ROLLBACK TO SAVEPOINT add_pg_trgm"));
        return false;
    }
    db.exec(QStringLiteral("RELEASE SAVEPOINT add_pg_trgm"));
    return true;
}

void createTrigramIndexes(Connection& db) {
    if (!addExtension(db)) return;
    // pg_trgm keeps only the letters the database's character type (LC_CTYPE) calls letters: under "C"
    // (as with an ICU locale and no other) Cyrillic is dropped, and an index of the customers' names would
    // hold nothing a Russian name is looked up by — the server would read it and then every order anyway.
    // The phones and numbers (digits) are indexed all the same.
    const bool cyrillicIndexed =
        db.scalar(QStringLiteral("SELECT cardinality(show_trgm('жук'))")).toInt() > 0;
    // The filters compare COALESCE(column, ''): the indexes are on that very expression.
    for (const char* c : Columns)
        if (cyrillicIndexed || qstrcmp(c, "ClntNm") != 0)
            db.exec(QStringLiteral(
                        "CREATE INDEX ix_Dvc_%1_trgm ON Dvc USING gin ((COALESCE(%1, '')) gin_trgm_ops)")
                        .arg(QLatin1String(c)));
}

} // namespace

void create(Connection& db) {
    if (db.dialect().isFile())
        createFts(db);
    else
        createTrigramIndexes(db);
}

bool hasTrigramIndexes(Connection& db) {
    if (db.dialect().isFile()) return false;
    return db.scalar(QStringLiteral("SELECT count(*) FROM pg_indexes WHERE schemaname = current_schema() "
                                    "AND indexname = 'ix_dvc_clnttel_trgm'"))
               .toInt() > 0;
}

bool ownsTable(const QString& name) {
    const QString table = QLatin1String(Table);
    return name.compare(table, Qt::CaseInsensitive) == 0 ||
           name.startsWith(table + QLatin1Char('_'), Qt::CaseInsensitive);
}

QString indexedText(const QString& value) {
    QString sql = value;
    for (const auto& [from, to] : Replaced)
        // Joined, not formatted: the value may hold "%1" itself (a format of the caller's).
        sql = QStringLiteral("replace(") + sql +
              QStringLiteral(", char(%1), char(%2))").arg(uint(from)).arg(uint(to));
    return sql;
}

bool lookedUp(char32_t c) {
    return c != U'%' && c != U'_' && (c < 0x250 || (c >= 0x400 && c < 0x528));
}

QString ftsQuery(const QString& column, const QString& pattern) {
    QStringList phrases;
    // Runs of characters, not of UTF-16 units: the trigrams are of characters.
    std::u32string run;
    const auto endRun = [&] {
        if (run.size() >= 3) {
            QString phrase = QString::fromStdU32String(run);
            phrase.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            phrases << QStringLiteral("%1 : \"%2\"").arg(column, phrase);
        }
        run.clear();
    };
    for (const char32_t c : pattern.toStdU32String()) {
        if (lookedUp(c))
            run += c;
        else
            endRun();
    }
    endRun();
    return phrases.join(QStringLiteral(" AND "));
}

} // namespace db::containsindex
