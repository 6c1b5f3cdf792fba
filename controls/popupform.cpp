/*
 * Builds the lookup list's window: a borderless tool window kept above other windows, which never
 * takes the focus, with a boxed panel that shows either the list grid or a drawn hourglass. Both
 * widgets sit in one stacked layout, so only one of them shows at a time. The grid is current
 * after construction; showHourGlass and showGrid switch between the two, and hourGlassShown tells
 * which one is up. containsMouse lets the owner ask whether the pointer is over the shown window.
 */
#include "popupform.h"

#include "popupgrid.h"

#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// An hourglass: two glass bulbs between two bars, sand in the lower one.
QPixmap hourGlassPicture() {
    // The picture is drawn on a transparent 24 by 24 pixmap, so the label's own base-coloured
    // background shows around the glass.
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor wood(0x6B, 0x45, 0x23);
    p.fillRect(5, 2, 14, 2, wood);
    p.fillRect(5, 20, 14, 2, wood);
    QPolygonF glass;
    // The six points trace the glass: across the top, in to the waist, out to the bottom corners
    // and back in to the waist.
    glass << QPointF(7, 4) << QPointF(17, 4) << QPointF(12.5, 12) << QPointF(17, 20) << QPointF(7, 20)
          << QPointF(11.5, 12);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(QColor(0xE8, 0xF0, 0xF8));
    p.drawPolygon(glass);
    QPolygonF sand;
    sand << QPointF(12, 15) << QPointF(15.5, 19.5) << QPointF(8.5, 19.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD9, 0xA4, 0x41));
    p.drawPolygon(sand);
    return pixmap;
}

} // namespace

namespace controls {

TPopUpForm::TPopUpForm(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("PopUp"));
    setWindowTitle(QStringLiteral("PopUp"));
    // Together with the window flags, this keeps the keyboard focus in the owner's window when the
    // list appears.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("panel"));
    panel->setFrameShape(QFrame::Box);
    outer->addWidget(panel);
    // The stack lives inside the framed panel, so the box stays drawn around whichever page is
    // shown; the one-pixel margins keep the pages clear of the frame line.
    m_stack = new QStackedLayout(panel);
    m_stack->setContentsMargins(1, 1, 1, 1);
    m_grid = new TPopUpGrid(panel);
    m_hourGlass = new QLabel(panel);
    m_hourGlass->setObjectName(QStringLiteral("hourGlass"));
    m_hourGlass->setAlignment(Qt::AlignCenter);
    m_hourGlass->setPixmap(hourGlassPicture());
    m_hourGlass->setAutoFillBackground(true);
    m_hourGlass->setBackgroundRole(QPalette::Base);
    m_stack->addWidget(m_grid);
    m_stack->addWidget(m_hourGlass);
    m_stack->setCurrentWidget(m_grid);
}

void TPopUpForm::showHourGlass() {
    m_stack->setCurrentWidget(m_hourGlass);
}

void TPopUpForm::showGrid() {
    m_stack->setCurrentWidget(m_grid);
}

bool TPopUpForm::hourGlassShown() const {
    return m_stack->currentWidget() == m_hourGlass;
}

bool TPopUpForm::containsMouse() const {
    // The geometry of a top-level window is in screen coordinates, like QCursor::pos(), so the
    // test also holds while underMouse() is false because another widget has grabbed the mouse.
    return isVisible() && (underMouse() || geometry().contains(QCursor::pos()));
}

} // namespace controls
