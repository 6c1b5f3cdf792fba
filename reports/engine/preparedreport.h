#pragma once

#include "reporttemplate.h"

#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <vector>

namespace reports::engine {

// One positioned item of a prepared page; lengths in millimetres from the paper's top left corner.
struct PreparedItem {
    ObjectKind kind = ObjectKind::Text;
    QString name;
    QString tag;
    QString band;
    QRectF rect;
    QLineF line;       // lines: from one end to the other
    QStringList lines; // texts: their final lines
    FontStyle font;
    bool shrunk = false; // the font was made smaller than the template's so the text fits
    Qt::Alignment align;
    double padding = 0;
    QColor color;
    QColor fill;
    Frame frame;
    QImage image; // pictures (may be null: nothing shown)
    bool keepAspect = true;

    QString text() const { return lines.join(QLatin1Char('\n')); }
};

struct PreparedPage {
    QSizeF size; // millimetres, as it lies
    std::vector<PreparedItem> items;
};

// The laid-out report: pages of positioned items with their final texts, frames and pictures. The
// screen preview, the printer and PDF all paint it the same way (reportpainter.h).
struct PreparedReport {
    std::vector<PreparedPage> pages;

    // A readable text of every page and item, for comparing against a stored expectation.
    QString dump() const;
    // The items of that name, on every page, in page order.
    std::vector<const PreparedItem*> items(const QString& name) const;
};

} // namespace reports::engine
