#include "activefilterline.h"

#include <QEvent>

namespace mainwindow {

TActiveFilterLine::TActiveFilterLine(QWidget* bar, QWidget* parent) : QLabel(parent), m_bar(bar) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setContentsMargins(6, 2, 6, 2);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Highlight));
    p.setColor(QPalette::WindowText, p.color(QPalette::HighlightedText));
    setPalette(p);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    // The tool bar hides a widget it has no room for, and shows it again when it has.
    m_bar->installEventFilter(this);
    if (m_bar->parentWidget()) m_bar->parentWidget()->installEventFilter(this);
    hide();
}

void TActiveFilterLine::setFilters(const QStringList& filters) {
    m_filters = filters;
    setText(QStringLiteral("Включён фильтр: ") + filters.join(QStringLiteral("; ")));
    refresh();
}

bool TActiveFilterLine::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        refresh();
        break;
    default:
        break;
    }
    return QLabel::eventFilter(watched, event);
}

bool TActiveFilterLine::barInSight() const {
    // Seen from the tool bar, so that the page itself being hidden does not count.
    const QWidget* bar = m_bar->parentWidget();
    if (!bar) return m_bar->isVisible();
    return m_bar->isVisibleTo(bar) && bar->rect().contains(m_bar->geometry());
}

void TActiveFilterLine::refresh() {
    setVisible(!m_filters.isEmpty() && !barInSight());
}

} // namespace mainwindow
