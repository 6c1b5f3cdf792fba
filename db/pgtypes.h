#pragma once

namespace db {

// The server's type numbers (Oid) of the values the program binds and reads. They are fixed in every
// PostgreSQL version (the catalog's built-in types), so they are written here once instead of asked for.
namespace pgtype {
inline constexpr unsigned int Bool = 16;
inline constexpr unsigned int Bytea = 17;
inline constexpr unsigned int Int8 = 20;
inline constexpr unsigned int Int2 = 21;
inline constexpr unsigned int Int4 = 23;
inline constexpr unsigned int Text = 25;
inline constexpr unsigned int Oid = 26;
inline constexpr unsigned int Float4 = 700;
inline constexpr unsigned int Float8 = 701;
inline constexpr unsigned int Timestamp = 1114;
inline constexpr unsigned int Numeric = 1700;
} // namespace pgtype

} // namespace db
