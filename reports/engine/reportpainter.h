#pragma once

#include "preparedreport.h"

#include <QRectF>

class QPainter;
class QPagedPaintDevice;

namespace reports::engine {
class FontCache;
} // namespace reports::engine

namespace reports::engine {

// Paints a prepared page into `target` (device coordinates of the painter) — the one painting path of
// the screen preview, the printer, PDF files and images.
void paintPage(QPainter& painter, const PreparedPage& page, const QRectF& target);
// The same with the fonts of earlier pages kept for this one.
void paintPage(QPainter& painter, const PreparedPage& page, const QRectF& target, FontCache& fonts);

// Paints every page onto a printer or PDF writer, giving each page its own paper size and orientation;
// the painter must not be active yet. Throws ReportError when the device refuses to start.
void paintReport(const PreparedReport& report, QPagedPaintDevice& device);

} // namespace reports::engine
