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
    data::ParseTypedDate(text);
    data::TypedPeriodMessage(text, QStringLiteral("01.01.2024"));
    data::TypedPeriodMessage(QStringLiteral("01.01.2024"), text);
    data::parseStoredDateTime(QStringView(text));
    data::parseStoredDateTime(QByteArrayView(bytes));
    data::Currency money;
    if (data::Currency::parse(text, &money)) {
        // Money written out reads back as the same amount.
        data::Currency back;
        if (!data::Currency::parse(money.toPlainString(), &back) || back != money) __builtin_trap();
    }
    for (const data::FieldType type :
         {data::FieldType::Integer, data::FieldType::BigInt, data::FieldType::Float,
          data::FieldType::Currency, data::FieldType::DateTime, data::FieldType::Boolean,
          data::FieldType::Text}) {
        try {
            const QVariant v = data::Field::normalize(type, text);
            data::Field::plainText(type, v);
        } catch (const data::DbError&) {
        }
    }
    return 0;
}
