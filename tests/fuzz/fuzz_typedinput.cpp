// Fuzz target: what a user types into the program's edits: a date into a date edit (and the period of
// two), and a text into a field of each kind (whole numbers, reals, money, dates, yes/no), as the field
// takes it; also money and stored dates read back from text.
#include "db/dberror.h"
#include "db/field.h"
#include "rules/currency.h"
#include "rules/datetimeformat.h"
#include "rules/typeddate.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);
    rules::ParseTypedDate(text);
    rules::TypedPeriodMessage(text, QStringLiteral("01.01.2024"));
    rules::TypedPeriodMessage(QStringLiteral("01.01.2024"), text);
    rules::parseStoredDateTime(QStringView(text));
    rules::parseStoredDateTime(QByteArrayView(bytes));
    rules::Currency money;
    if (rules::Currency::parse(text, &money)) {
        // Money written out reads back as the same amount.
        rules::Currency back;
        if (!rules::Currency::parse(money.toPlainString(), &back) || back != money) __builtin_trap();
    }
    for (const db::FieldType type :
         {db::FieldType::Integer, db::FieldType::BigInt, db::FieldType::Float, db::FieldType::Currency,
          db::FieldType::DateTime, db::FieldType::Boolean, db::FieldType::Text}) {
        try {
            const QVariant v = db::Field::normalize(type, text);
            db::Field::plainText(type, v);
        } catch (const core::DbError&) {
        }
    }
    return 0;
}
