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
    settings::SettingsStore store;
    store.loadIniText(text);
    const QString written = store.toIniText();
    settings::SettingsStore again;
    again.loadIniText(written);
    if (again.toIniText() != written) __builtin_trap();

    const update::UpdateCheckSettings check = update::ReadUpdateCheckSettings(store);
    update::UpdScriptUrl(check.serverUrl);
    const QString format =
        store.readString(data::NumberingSection, data::NumberFormatKey, data::DefaultNumberFormat);
    const int digits =
        store.readInteger(data::NumberingSection, data::NumberDigitsKey, data::DefaultNumberDigits);
    for (const qint64 counter : {qint64(1), qint64(123456), std::numeric_limits<qint64>::max()}) {
        if (!data::ReceiptNumberFitProblem(format, digits, counter).isEmpty()) continue;
        const QString number = data::FormatReceiptNumber(format, digits, counter, 2026);
        if (number.size() > data::MaxReceiptNumberLength) __builtin_trap();
    }
    return 0;
}
