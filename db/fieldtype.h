#pragma once

namespace db {

// Column and field types of the workshop database, as the program treats them.
enum class FieldType {
    AutoInc,  // integer key assigned by the database
    Integer,  // 32-bit signed integer
    BigInt,   // 64-bit signed integer
    Text,     // up to 255 characters
    Memo,     // text of any length
    DateTime, // date and time of day
    Float,    // double
    Currency, // exact, 4 decimals
    Boolean,  // yes/no
    Blob,     // uninterpreted bytes
};

} // namespace db
