#include "data/configarea.h"

#include "core/errors.h"
#include "data/columns.h"
#include "rules/receiptnumber.h"

namespace data {

ConfigArea::ConfigArea(db::Connection& db)
    : tbCfg(&db, QStringLiteral("tbCfg"), QStringLiteral("Cfg")),
      qrDBInfo(&db, QStringLiteral("qrDBInfo"), QStringLiteral("SELECT * FROM DBInfo")), dsCfg(&tbCfg),
      m_db(db) {
    addColumns(tbCfg, "Cfg", {"Data", "DocCntr", "CfgID"});
    qrDBInfo.setUpdateTable("DBInfo", QString());
    addColumns(qrDBInfo, "DBInfo", allColumns("DBInfo"));
}

void ConfigArea::LoadSettings(bool reopen) {
    if (reopen) {
        tbCfg.close();
        tbCfg.open();
    }
    settingsStore.loadIniText(tbCfg.isActive() && !tbCfg.isEmpty() ? tbCfg.field("Data").asString()
                                                                   : QString());
}

void ConfigArea::SaveSettings() {
    if (!m_db.isOpen()) return;
    const QString text = settingsStore.toIniText();
    tbCfg.edit();
    tbCfg.field("Data").setValue(text);
    tbCfg.post();
}

void ConfigArea::saveNumberingSettings(const QString& format, const QString& digitsText) {
    bool ok = false;
    int digits = digitsText.trimmed().toInt(&ok);
    // Anything but a whole number keeps the stored number of digits, without a word to the user.
    if (!ok)
        digits = settingsStore.readInteger(rules::NumberingSection, rules::NumberDigitsKey,
                                           rules::DefaultNumberDigits);
    // A format and digit count whose numbers could not be stored are refused; the stored ones stay.
    const QVariant counter =
        tbCfg.isActive() && !tbCfg.isEmpty() ? tbCfg.field("DocCntr").value() : QVariant();
    const QString problem =
        rules::ReceiptNumberFitProblem(format, digits, counter.isNull() ? 1 : counter.toLongLong());
    if (problem.isEmpty()) {
        settingsStore.writeString(rules::NumberingSection, rules::NumberFormatKey, format);
        if (ok) settingsStore.writeInteger(rules::NumberingSection, rules::NumberDigitsKey, digits);
    }
    SaveSettings();
    // Without a connection nothing was written above; a changed counter is still posted.
    db::PostIfEditing(tbCfg);
    if (!problem.isEmpty())
        throw core::UserError(problem + QStringLiteral(" Формат и количество цифр номера не изменены."));
}

} // namespace data
