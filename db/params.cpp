#include "db/params.h"

#include "db/dberror.h"

namespace db {

PreparedSql prepareNamedParameters(const QString& sql) {
    PreparedSql out;
    out.sql.reserve(sql.size());
    const int n = sql.size();
    QChar quote;
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        // Inside quotes everything is copied as it is, and the quote ends at the next identical
        // character; a doubled '' closes the quote and opens it again.
        if (!quote.isNull()) {
            out.sql += c;
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out.sql += c;
            continue;
        }
        const bool startsName = i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'));
        // A colon counts only before a letter or underscore and not after another colon, so
        // "::int" casts and ":1" stay as written; "a = :id" gives names ["id"], marks [4] and sql
        // "a = ?".
        if (c == QLatin1Char(':') && startsName && (i == 0 || sql[i - 1] != QLatin1Char(':'))) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            out.names << sql.mid(i + 1, j - i - 1);
            out.marks << int(out.sql.size());
            out.sql += QLatin1Char('?');
            // With the loop's ++i, scanning resumes at the first character after the name.
            i = j - 1;
            continue;
        }
        out.sql += c;
    }
    return out;
}

const QVariant& paramValue(const Params& params, const QString& name) {
    for (const auto& [n, v] : params)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
    // With duplicate names, the first one matching wins.
    throw DbError(QStringLiteral("Не задан параметр %1.").arg(name));
}

} // namespace db
