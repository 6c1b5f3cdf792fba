#include "dbedit.h"

#include "db/datasource.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace {

bool isCommitReason(Qt::FocusReason reason) {
    // Opening a menu or switching to another program does not leave the box.
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

} // namespace

namespace controls {

TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent), m_link(this) {
    m_showValue = m_link.OnShowValue.subscribe([this] { dataChange(); });
    m_link.updateEditable();
}

void TDBEdit::setReadOnly(bool on) {
    m_link.setReadOnly(on);
    dataChange();
}

void TDBEdit::dataChange() {
    QString shown;
    if (const db::Field* f = field())
        shown = hasFocus() && m_link.canModify() ? f->asString() : f->displayText();
    if (text() != shown) setText(shown);
    setModified(false);
}

void TDBEdit::reset() {
    dataChange();
}

bool TDBEdit::updateRecord() {
    if (!isModified()) return true;
    // Entering edit state may redisplay the row, so the typed text is taken first.
    const QString typed = text();
    if (!m_link.writeField([&typed](db::Field& f) { f.setAsString(typed); })) return false;
    dataChange();
    return true;
}

void TDBEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        if (m_link.restoreOnEscape(event)) return;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (isModified()) updateRecord();
        break;
    default:
        if (!m_link.keyAllowed(event)) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TDBEdit::focusInEvent(QFocusEvent* event) {
    // The source's auto-edit switch may have changed since the last look. The plain text is edited,
    // the formatted text shown.
    m_link.updateEditable();
    if (!isModified()) dataChange();
    QLineEdit::focusInEvent(event);
}

void TDBEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (isCommitReason(event->reason()) && isModified()) updateRecord();
    if (!isModified()) dataChange();
}

} // namespace controls
