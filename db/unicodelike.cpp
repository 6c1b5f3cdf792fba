#include "db/unicodelike.h"

#include <QChar>
#include <algorithm>
#include <sqlite3.h>
#include <vector>

namespace db {

char32_t foldForLike(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c >= 0x410 && c <= 0x42F) // А..Я
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) // Ѐ..Џ, Ё among them
        return c + 0x50;
    if (c >= 0x430 && c <= 0x45F) return c;
    return QChar::toCaseFolded(c);
}

namespace {

// Decodes one UTF-8 code point; malformed bytes are taken one by one as they are.
char32_t decode(const unsigned char*& p, const unsigned char* end) {
    const unsigned char c = *p++;
    if (c < 0x80) return c;
    int extra = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return c;
    }
    for (int i = 0; i < extra; ++i) {
        if (p >= end || (*p & 0xC0) != 0x80) return c;
        cp = (cp << 6) | (*p++ & 0x3F);
    }
    return cp;
}

void decodeFolded(std::string_view s, std::vector<char32_t>& out) {
    out.clear();
    auto p = reinterpret_cast<const unsigned char*>(s.data());
    const auto end = p + s.size();
    while (p < end)
        out.push_back(foldForLike(decode(p, end)));
}

// Iterative wildcard match: remembers the last "%" and retries from there.
bool match(const std::vector<char32_t>& pat, const std::vector<char32_t>& txt) {
    size_t p = 0, t = 0, starP = std::string_view::npos, starT = 0;
    while (t < txt.size()) {
        if (p < pat.size() && pat[p] == U'%') {
            starP = p++;
            starT = t;
        } else if (p < pat.size() && (pat[p] == U'_' || pat[p] == txt[t])) {
            ++p;
            ++t;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == U'%')
        ++p;
    return p == pat.size();
}

void deletePattern(void* p) {
    delete static_cast<std::vector<char32_t>*>(p);
}

void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc < 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL ||
        sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // The pattern is usually the same for every row of a statement: keep it decoded.
    auto* pattern = static_cast<std::vector<char32_t>*>(sqlite3_get_auxdata(ctx, 0));
    if (!pattern) {
        const auto* ptext = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        auto* fresh = new std::vector<char32_t>();
        decodeFolded(std::string_view(ptext, sqlite3_value_bytes(argv[0])), *fresh);
        sqlite3_set_auxdata(ctx, 0, fresh, deletePattern);
        pattern = static_cast<std::vector<char32_t>*>(sqlite3_get_auxdata(ctx, 0));
        if (!pattern) { // SQLite may drop auxiliary data at once; then use it for this row only
            static thread_local std::vector<char32_t> once;
            decodeFolded(std::string_view(ptext, sqlite3_value_bytes(argv[0])), once);
            pattern = &once;
        }
    }
    // A pattern of "%" alone matches every text: the usual case of a filter that is off.
    if (std::all_of(pattern->begin(), pattern->end(), [](char32_t c) { return c == U'%'; }) &&
        !pattern->empty()) {
        sqlite3_result_int(ctx, 1);
        return;
    }
    static thread_local std::vector<char32_t> text;
    const auto* ttext = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    decodeFolded(std::string_view(ttext, sqlite3_value_bytes(argv[1])), text);
    sqlite3_result_int(ctx, match(*pattern, text) ? 1 : 0);
}

} // namespace

bool unicodeLike(std::string_view pattern, std::string_view text) {
    std::vector<char32_t> p, t;
    decodeFolded(pattern, p);
    decodeFolded(text, t);
    return match(p, t);
}

bool installUnicodeLike(void* handle) {
    auto* db = static_cast<sqlite3*>(handle);
    if (!db) return false;
    // SQLite maps "a LIKE b" to like(b, a): the pattern comes first.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    return sqlite3_create_function(db, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr) ==
           SQLITE_OK;
}

} // namespace db
