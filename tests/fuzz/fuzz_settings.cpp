// Fuzz target: the settings text (table Cfg), as a user or another program may have written it. It is
// read into the settings store, written out and read again (the second reading must give the same
// text), and the program's readers of it run over it: the update check's settings and the receipt
// numbering's format and digits (a number they allow fits the order's number column).
#include "core/settingsstore.h"
#include "rules/receiptnumber.h"
#include "update/updquery.h"
#include "update/updsettings.h"

#include <cstdint>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    core::SettingsStore store;
    store.loadIniText(text);
    const QString written = store.toIniText();
    core::SettingsStore again;
    again.loadIniText(written);
    if (again.toIniText() != written) __builtin_trap();

    const update::UpdateCheckSettings check = update::ReadUpdateCheckSettings(store);
    update::UpdScriptUrl(check.serverUrl);
    const QString format =
        store.readString(rules::NumberingSection, rules::NumberFormatKey, rules::DefaultNumberFormat);
    const int digits =
        store.readInteger(rules::NumberingSection, rules::NumberDigitsKey, rules::DefaultNumberDigits);
    for (const qint64 counter : {qint64(1), qint64(123456), std::numeric_limits<qint64>::max()}) {
        if (!rules::ReceiptNumberFitProblem(format, digits, counter).isEmpty()) continue;
        const QString number = rules::FormatReceiptNumber(format, digits, counter, 2026);
        if (number.size() > rules::MaxReceiptNumberLength) __builtin_trap();
    }
    return 0;
}
