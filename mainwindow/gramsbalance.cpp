/*
 * Shows a label under a lines grid with the receipt's total grams, and marks the lines whose grams
 * do not add up. refreshOnChange ties the data source's changes to a zero-interval single-shot
 * timer, whose timeout runs refresh. refresh sums every row through lineOf into m_balance and
 * repaints the grid. The grid calls cellMark for each cell, which returns text only for a grams
 * column of an unbalanced line.
 */
#include "gramsbalance.h"
#include "refreshonchange.h"

#include "linesgrid.h"

#include "db/dataset.h"
#include "db/datasource.h"

namespace {

QString grams(double value) {
    // Two decimals with a comma, so 12.5 becomes "12,50".
    return QString::number(value, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The columns of a line that hold its grams: marked together when they do not add up.
bool isGramsColumn(const QString& field) {
    static const QStringList names = {QStringLiteral("IBQnt"), QStringLiteral("BQnt"),
                                      QStringLiteral("InArt"), QStringLiteral("clcRmd"),
                                      QStringLiteral("clcLoss")};
    // Compared case-insensitively, so a field name in any case still counts as a grams column.
    return names.contains(field, Qt::CaseInsensitive);
}

} // namespace

namespace mainwindow {

TGramsBalance::TGramsBalance(db::DataSource& lines, TLinesGrid* grid, QWidget* parent)
    : QLabel(parent), m_lines(lines), m_grid(grid) {
    setObjectName(QStringLiteral("lbGramsBalance"));
    setWordWrap(true);
    setContentsMargins(4, 2, 4, 2);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    // With a zero interval, the refresh waits until control is back in the event loop, so a run of
    // changes ends in one refresh.
    m_pending.setSingleShot(true);
    m_pending.setInterval(0);
    // The mark colour only shows when autoFillBackground is on, which refresh sets while any line
    // is unbalanced.
    QPalette marked = palette();
    marked.setColor(QPalette::Window, TLinesGrid::markColor());
    setPalette(marked);
    connect(&m_pending, &QTimer::timeout, this, &TGramsBalance::refresh);
    refreshOnChange(lines, m_pending, m_listening);
    if (m_grid)
        m_grid->setCellMark([this](int row, const db::Field& field) { return cellMark(row, field.name()); });
    // Fills the label before any change arrives.
    refresh();
}

rules::LineGrams TGramsBalance::lineOf(const db::Dataset& lines, const db::Row& row) const {
    auto value = [&](const char* name) -> QVariant {
        const db::Field* f = lines.findField(QString::fromLatin1(name));
        // A missing field gives an invalid QVariant, which is passed to LineGramsOf as it is.
        return f ? lines.storedValue(row, *f) : QVariant();
    };
    return rules::LineGramsOf(value("IBQnt"), value("BQnt"), value("InArt"), value("Loss"));
}

QString TGramsBalance::cellMark(int row, const QString& fieldName) const {
    const db::Dataset* lines = m_lines.dataSet();
    if (!isGramsColumn(fieldName) || !lines || !lines->isActive()) return QString();
    const db::Row* r = lines->rowAt(row);
    if (!r) return QString();
    const rules::LineGrams line = lineOf(*lines, *r);
    if (line.balanced()) return QString();
    return QStringLiteral(
               "Граммы строки не сходятся: %1.\nПолучено %2 г; списано в изделии %3 г, остатки %4 г, "
               "потери %5 г.")
        .arg(rules::UnaccountedGramsText(line.unaccounted), grams(line.received), grams(line.inArticle),
             grams(line.remainder), grams(line.lost));
}

void TGramsBalance::refresh() {
    // A direct call cancels any pending timed refresh, so the same totals are not computed twice.
    m_pending.stop();
    m_balance = {};
    const db::Dataset* lines = m_lines.dataSet();
    if (lines && lines->isActive())
        for (const db::Row* row : lines->rowsWithoutControlFilter())
            m_balance.add(lineOf(*lines, *row));
    QString text =
        QStringLiteral("Итого по квитанции, граммов: получено %1; списано %2 (в изделии %3, остатки %4, "
                       "потери %5).")
            .arg(grams(m_balance.received), grams(m_balance.writtenOff()), grams(m_balance.inArticle),
                 grams(m_balance.remainder), grams(m_balance.lost));
    if (m_balance.unbalancedLines > 0) {
        // For example, two unbalanced lines with nothing unaccounted add " Не сходятся строки:
        // 2."; a nonzero total inserts ", всего …" before the full stop.
        text += QStringLiteral(" Не сходятся строки: %1").arg(m_balance.unbalancedLines);
        if (m_balance.unaccounted != 0)
            text += QStringLiteral(", всего %1").arg(rules::UnaccountedGramsText(m_balance.unaccounted));
        text += QLatin1Char('.');
    }
    setText(text);
    // A line off balance makes the sums stand out in the colour of its cells.
    setAutoFillBackground(m_balance.unbalancedLines > 0);
    // Repaints the cells so their marks follow the new data.
    if (m_grid) m_grid->viewport()->update();
}

} // namespace mainwindow
