#pragma once

#include "core/settingsstore.h"
#include "data/receiptnumbering.h"
#include "db/connection.h"
#include "db/datasource.h"
#include "db/hzdatasets.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace data {

// Numbering and settings: the Cfg row (the settings text and the receipt counter), the DBInfo row (the
// version mark and the update check's stored answer), the settings as read from the Cfg row, and the
// drawing of automatic receipt numbers.
class ConfigArea : public ReceiptNumbering {
public:
    explicit ConfigArea(db::Connection& db);
    ~ConfigArea() override = default;
    ConfigArea(const ConfigArea&) = delete;
    ConfigArea& operator=(const ConfigArea&) = delete;

    db::THZTable tbCfg;
    db::THZQuery qrDBInfo;
    db::DataSource dsCfg;
    // The program's settings as last loaded from the database; empty until then.
    core::SettingsStore settingsStore;

    // The settings text of the Cfg row, read into settingsStore (reopen: the row is read afresh first),
    // and written back from it.
    void LoadSettings(bool reopen);
    void SaveSettings();

    // The settings window is closed: stores the typed number format and digit count (text that is no
    // whole number keeps the stored digit count) with the settings, and saves the typed counter. A format
    // and digit count whose numbers could not be stored with the counter are not taken: the rest is
    // still saved, then a core::UserError says why.
    void saveNumberingSettings(const QString& format, const QString& digitsText);

    // The next automatic receipt number, or nothing when none can be drawn (the user has been told).
    std::optional<QString> NextDocNumber() override;
    // The number the next automatic number will be, drawn with this format, digit count and counter
    // value today, without drawing it: the first counter value from `counter` on whose number no order
    // carries yet. Throws core::DbError.
    struct NumberPreview {
        QString number;
        qint64 counter = 0;
        // Numbers passed over because orders already carry them.
        qint64 skipped = 0;
    };
    NumberPreview previewDocNumber(const QString& format, int digits, qint64 counter);

    // --- numbering a new order while the order list stores it
    std::optional<QString> drawNumberDeferringReasons(QStringList& reasons) override;
    void tellNoNumber(const QString& reason) override;

private:
    // Draws a counter value, advancing the counter at least past `from`; see numbering.cpp.
    std::optional<qint64> drawCounter(qint64 from);
    // The first counter value from `from` on whose number no order carries (`from` itself for a format
    // that does not change with the counter).
    qint64 firstFreeCounter(const QString& format, int digits, qint64 from, int year);
    // NextDocNumber, with an error of the database passed on.
    std::optional<QString> drawDocNumber();
    void refuseNumber(const QString& text);

    db::Connection& m_db;
    // While a new order is stored, where the reasons no number could be drawn wait for the end of the save.
    QStringList* m_heldNumberReasons = nullptr;
};

} // namespace data
