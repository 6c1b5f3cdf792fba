#include "data/configarea.h"

#include "core/settingsstore.h"
#include "rules/receiptnumber.h"

#include <QDate>
#include <QHash>
#include <QScopedValueRollback>
#include <QSet>
#include <limits>
#include <utility>

namespace data {

// A number that cannot be drawn for a reason of the settings: the user is told (after the save, when a
// new order is being stored, so that no message box waits while the database is locked).
void ConfigArea::refuseNumber(const QString& text) {
    if (m_heldNumberReasons)
        *m_heldNumberReasons << text;
    else
        db::reportRefusedSave(tbCfg, text);
}

// Takes the counter value for the next automatic number and advances it in one statement, so that two
// workstations drawing at the same moment never get the same value. The value taken is the counter's,
// or `from` when the counter stands below it (numbers before `from` are known to be taken by orders).
// A counter that is not a whole number, or that cannot advance any further, is left alone. When nothing
// can be drawn the user is told why and the result is empty: the order is saved without a number rather
// than with one that another order may already carry. An error of the database passes on.
std::optional<qint64> ConfigArea::drawCounter(qint64 from) {
    if (tbCfg.isEmpty()) {
        refuseNumber(QStringLiteral("Нет строки настроек."));
        return std::nullopt;
    }
    const db::Params params = {{QStringLiteral("id"), tbCfg.field("CfgID").value()},
                               {QStringLiteral("from"), from},
                               {QStringLiteral("limit"), std::numeric_limits<qint64>::max()}};
    // A whole number equals itself cast to an integer; a text, a blob or a fraction does not.
    const QVariant drawn = m_db.scalar(
        QStringLiteral("UPDATE Cfg SET DocCntr = CASE WHEN COALESCE(DocCntr, 1) < :from THEN :from "
                       "ELSE COALESCE(DocCntr, 1) END + 1 "
                       "WHERE CfgID = :id AND (DocCntr IS NULL OR DocCntr = CAST(DocCntr AS BIGINT)) "
                       "AND COALESCE(DocCntr, 1) < :limit AND :from < :limit RETURNING DocCntr - 1"),
        params);
    tbCfg.refresh();
    if (!drawn.isNull()) return drawn.toLongLong();
    const QVariant whole = m_db.scalar(
        QStringLiteral("SELECT CASE WHEN DocCntr IS NULL OR DocCntr = CAST(DocCntr AS BIGINT) THEN 1 ELSE 0 "
                       "END FROM Cfg WHERE CfgID = :id"),
        {params[0]});
    if (whole.isNull())
        refuseNumber(QStringLiteral("Нет строки настроек."));
    else
        refuseNumber(whole.toInt() == 1
                         ? QStringLiteral("Счётчик номеров квитанций достиг предела. Квитанция сохранена "
                                          "без номера.")
                         : QStringLiteral("Номер следующей квитанции в настройках не является целым "
                                          "числом. Квитанция сохранена без номера; задайте номер в "
                                          "настройках."));
    return std::nullopt;
}

// The counter may have been set back in the settings to numbers that orders carry already; those are
// passed over. The numbers are looked up a batch at a time through the index on the order's number.
qint64 ConfigArea::firstFreeCounter(const QString& format, int digits, qint64 from, int year) {
    if (!rules::FormatHasCounter(format)) return from;
    constexpr int Batch = 64;
    for (qint64 start = from;;) {
        db::Params params;
        QStringList marks;
        QHash<QString, qint64> counterOf;
        constexpr qint64 Last = std::numeric_limits<qint64>::max();
        const qint64 limit = start > Last - Batch ? Last : start + Batch;
        for (qint64 c = start; c < limit; ++c) {
            if (!rules::ReceiptNumberFitProblem(format, digits, c).isEmpty()) break;
            const QString number = rules::FormatReceiptNumber(format, digits, c, year);
            if (number.isEmpty()) return c;
            const QString name = QStringLiteral("n%1").arg(params.size());
            params.emplace_back(name, number);
            marks << QLatin1Char(':') + name;
            counterOf.insert(number, c);
        }
        // Past the last number that can be drawn: the draw itself says why there is none.
        if (params.empty()) return start;
        QSet<qint64> taken;
        const std::unique_ptr<db::Cursor> rows = m_db.select(
            QStringLiteral("SELECT DISTINCT N FROM Dvc WHERE N IN (%1)").arg(marks.join(QLatin1Char(','))),
            params);
        while (rows->next())
            if (const auto it = counterOf.constFind(rows->toText(0)); it != counterOf.cend())
                taken.insert(*it);
        const qint64 end = start + qint64(params.size());
        for (qint64 c = start; c < end; ++c)
            if (!taken.contains(c)) return c;
        start = end;
    }
}

ConfigArea::NumberPreview ConfigArea::previewDocNumber(const QString& format, int digits, qint64 counter) {
    const int year = QDate::currentDate().year();
    NumberPreview out;
    out.counter = firstFreeCounter(format, digits, counter, year);
    out.skipped = out.counter - counter;
    out.number = rules::FormatReceiptNumber(format, digits, out.counter, year);
    return out;
}

std::optional<QString> ConfigArea::drawDocNumber() {
    LoadSettings(true);
    const core::SettingsStore& store = settingsStore;
    const QString format =
        store.readString(rules::NumberingSection, rules::NumberFormatKey, rules::DefaultNumberFormat);
    const int digits =
        store.readInteger(rules::NumberingSection, rules::NumberDigitsKey, rules::DefaultNumberDigits);
    // A number too long for the order is refused before a counter value is spent on it.
    const QVariant stored = tbCfg.isEmpty() ? QVariant() : tbCfg.field("DocCntr").value();
    const qint64 start = stored.isNull() ? 1 : stored.toLongLong();
    const QString problem = rules::ReceiptNumberFitProblem(format, digits, start);
    if (!problem.isEmpty()) {
        refuseNumber(problem + QStringLiteral(" Квитанция сохранена без номера."));
        return std::nullopt;
    }
    const int year = QDate::currentDate().year();
    for (qint64 from = start;;) {
        const qint64 free = firstFreeCounter(format, digits, from, year);
        const std::optional<qint64> counter = drawCounter(free);
        if (!counter) return std::nullopt;
        // Another workstation may have moved the counter on since it was read above.
        if (const QString late = rules::ReceiptNumberFitProblem(format, digits, *counter); !late.isEmpty()) {
            refuseNumber(late + QStringLiteral(" Квитанция сохранена без номера."));
            return std::nullopt;
        }
        // A value other than the free one was drawn when another workstation had moved the counter past
        // it: that value's number is looked at again, and the next one drawn when an order carries it.
        if (*counter == free || firstFreeCounter(format, digits, *counter, year) == *counter)
            return rules::FormatReceiptNumber(format, digits, *counter, year);
        from = *counter + 1;
    }
}

std::optional<QString> ConfigArea::NextDocNumber() {
    try {
        return drawDocNumber();
    } catch (const core::DbError& e) {
        db::reportRefusedSave(tbCfg, e.message());
        return std::nullopt;
    }
}

std::optional<QString> ConfigArea::drawNumberDeferringReasons(QStringList& reasons) {
    const QScopedValueRollback<QStringList*> holding(m_heldNumberReasons, &reasons);
    return drawDocNumber();
}

void ConfigArea::tellNoNumber(const QString& reason) {
    db::reportRefusedSave(tbCfg, reason);
}

} // namespace data
