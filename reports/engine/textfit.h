#pragma once

#include "preparedreport.h"
#include "reporttemplate.h"
#include "textmetrics.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace reports::engine {

// Room above and below the lines of a text that grows to fit.
inline constexpr double TextVerticalRoom = 0.5;

// Fits a text object's text into its box: breaks it into lines at the box's width (less the padding on
// both sides); when the object may shrink, makes the font smaller in half-point steps, down to the
// object's smallest size, until the lines fit the box (a form's fixed cell keeps a long note whole
// instead of cutting it off); when the object grows, says by how much its box must grow to hold them.
// Fonts are made once per style and each text broken once per object, as the second pass (for the page
// count) and repeated values lay out the same texts again; the objects must outlive the fitter.
class TextFit {
public:
    // Sets the item's lines (and its smaller font when it shrank) and returns how many millimetres its
    // box must grow: 0 when the object does not grow or the text fits.
    double fit(PreparedItem& item, const ReportObject& object, const QString& text);

    FontCache& fonts() { return m_fonts; }

private:
    const MeasuredFont& fontOf(const ReportObject& o);
    const QStringList& linesOf(const ReportObject& o, const QString& text);
    bool fitsBox(const PreparedItem& it, double width, const ReportObject& o);
    void shrinkToFit(PreparedItem& it, const QString& text, double width, const ReportObject& o);

    FontCache m_fonts;
    QHash<const ReportObject*, const MeasuredFont*> m_objectFonts;
    QHash<const ReportObject*, QHash<QString, QStringList>> m_lines;
};

} // namespace reports::engine
