// Fuzz target: gmv-db's arguments: the days of a period (--from, --to; the two separated in the input by
// a line feed) and the counts (--orders, --seed).
#include "rules/countargument.h"
#include "rules/dayargument.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype cut = text.indexOf(QLatin1Char('\n'));
    const QString first = cut < 0 ? text : text.left(cut);
    const QString last = cut < 0 ? text : text.mid(cut + 1);
    QString error;
    const auto period = rules::ParsePeriodArguments(first, last, &error);
    if (period && period->first > period->last) __builtin_trap();
    if (!period && error.isEmpty()) __builtin_trap();
    rules::ParseDayArgument(text);
    for (const qint64 max : {qint64(10'000'000), qint64(0xFFFFFFFF)}) {
        const auto n = rules::ParseCountArgument(text, max);
        if (n && (*n < 0 || *n > max)) __builtin_trap();
    }
    return 0;
}
