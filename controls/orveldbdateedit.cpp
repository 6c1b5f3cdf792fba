#include "orveldbdateedit.h"

#include "db/datasource.h"
#include "rules/datetimeformat.h"

#include <QKeyEvent>

namespace {

// The typed plus and minus signs are ignored; only those of the numeric keypad move the date.
bool typedChangesDate(const QKeyEvent* event) {
    const QString typed = event->text();
    const bool sign = typed == QLatin1String("+") || typed == QLatin1String("-");
    return !sign || (event->modifiers() & Qt::KeypadModifier);
}

} // namespace

namespace controls {

TOrvelDBDateEdit::TOrvelDBDateEdit(QWidget* parent) : TCustomOrvelDateEdit(parent), m_link(this) {
    m_showValue = m_link.OnShowValue.subscribe([this] { dataChange(); });
    m_link.updateEditable();
}

bool TOrvelDBDateEdit::canEditText() const {
    return TCustomOrvelDateEdit::canEditText() && m_link.canModify();
}

QDate TOrvelDBDateEdit::fieldDate() const {
    const db::Field* f = field();
    return f && !f->isNull() ? f->asDateTime().date() : QDate();
}

void TOrvelDBDateEdit::dataChange() {
    const QDate stored = fieldDate();
    // Showing the same date again would only lose the cursor and the selection.
    if (!isModified() && showsDate(stored)) return;
    setDate(stored);
}

void TOrvelDBDateEdit::showAcceptedDate() {
    setDate(fieldDate());
}

void TOrvelDBDateEdit::reset() {
    dataChange();
}

void TOrvelDBDateEdit::updateRecord() {
    if (isModified()) commitUserDate();
}

void TOrvelDBDateEdit::userDateAccepted(const QDate& date) {
    const bool written = m_link.writeField([&date](db::Field& f) {
        if (date.isValid())
            f.setValue(rules::makeDateTime(date));
        else
            f.clear();
    });
    if (written && OnDataUpdate) OnDataUpdate(this);
}

void TOrvelDBDateEdit::focusInEvent(QFocusEvent* event) {
    // The source's auto-edit switch may have changed since the last look.
    m_link.updateEditable();
    TCustomOrvelDateEdit::focusInEvent(event);
}

void TOrvelDBDateEdit::keyPressEvent(QKeyEvent* event) {
    if (!isFlashing() && m_link.restoreOnEscape(event)) return;
    if (!m_link.keyAllowed(event, typedChangesDate)) {
        event->accept();
        return;
    }
    TCustomOrvelDateEdit::keyPressEvent(event);
}

} // namespace controls
