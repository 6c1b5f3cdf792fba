#pragma once

#include <QString>
#include <string_view>

namespace db {

// The pattern match of the order filters: "%" any run of characters, "_" one character, letters
// compared without regard to case (Cyrillic included). Both texts are UTF-8.
bool unicodeLike(std::string_view pattern, std::string_view text);
inline bool unicodeLike(const QString& pattern, const QString& text) {
    const QByteArray p = pattern.toUtf8(), t = text.toUtf8();
    return unicodeLike(std::string_view(p.constData(), p.size()), std::string_view(t.constData(), t.size()));
}

// The character as unicodeLike compares it: two characters match when their folded forms are equal.
char32_t foldForLike(char32_t c);

// Replaces the LIKE operator of an open SQLite connection handle (sqlite3*) by unicodeLike.
bool installUnicodeLike(void* sqliteHandle);

} // namespace db
