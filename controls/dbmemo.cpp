/*
 * Binds a plain text area to one field of a data source through a link whose events show the field
 * again. Typed text stays in the area until updateRecord writes it, on focus loss or when called.
 * m_modified records text typed since the field's text was last shown, and m_showing marks the
 * code's own setPlainText calls so textChanged does not count them as typing. Keys, pastes and
 * drops that alter the text first call startEditing, which puts the dataset into edit state; when
 * that is impossible the input is dropped. The read-only state follows canModify each time the
 * value is shown and each time the source's state changes.
 */
#include "dbmemo.h"

#include "core/windowdialogs.h"
#include "db/datasource.h"
#include "fielddatalink.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace controls {

TDBMemo::TDBMemo(QWidget* parent) : QPlainTextEdit(parent) {
    m_linkEvents.push_back(m_link.OnActiveChange.subscribe([this] { showValue(); }));
    m_linkEvents.push_back(m_link.OnDataChange.subscribe([this](db::Field* changed) {
        // A null field means a whole-row change; changes to other fields of the row leave the
        // shown text alone.
        if (!changed || changed == field()) showValue();
    }));
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged fires for text set in code too; m_showing tells those calls apart from
        // typing.
        if (!m_showing) m_modified = true;
    });
    // No source is set yet, so canModify is false and the area starts read-only.
    updateEditable();
}

void TDBMemo::setDataSource(db::DataSource* source) {
    m_link.setDataSource(source);
    // The new Subscription replaces the one held for the previous source; a null source leaves an
    // empty one.
    m_stateLink =
        source ? source->stateChanged.subscribe([this] { updateEditable(); }) : core::Subscription();
    showValue();
}

void TDBMemo::setDataField(const QString& name) {
    m_dataField = name;
    showValue();
}

db::Field* TDBMemo::field() const {
    db::Dataset* ds = m_link.dataSet();
    if (!ds || !ds->isActive() || m_dataField.isEmpty()) return nullptr;
    return ds->findField(m_dataField);
}

bool TDBMemo::canModify() const {
    const db::Field* f = field();
    if (!f || !f->isData() || f->readOnly) return false;
    const db::Dataset* ds = f->dataset();
    // autoEdit lets the first key press put a row that is not being edited into edit state.
    return ds->isEditing() || (dataSource()->autoEdit && ds->canModify());
}

void TDBMemo::updateEditable() {
    setReadOnly(!canModify());
}

bool TDBMemo::startEditing() {
    if (!canModify()) return false;
    db::Dataset* ds = field()->dataset();
    if (ds->isEditing()) return true;
    // Entering edit state redisplays the row: the typed text is kept across it.
    const bool modified = m_modified;
    const QString typed = toPlainText();
    // Success needs both that no error was reported and that the dataset really is in edit state
    // afterwards.
    const bool ok = core::reportErrors(this, [ds] { ds->edit(); }) && ds->isEditing();
    // Text goes back only if something was typed and the redisplay from edit() replaced it;
    // m_modified is set again because showValue cleared it.
    if (modified && toPlainText() != typed) {
        m_showing = true;
        setPlainText(typed);
        m_showing = false;
        m_modified = true;
    }
    return ok;
}

void TDBMemo::showValue() {
    updateEditable();
    const db::Field* f = field();
    const QString shown = f ? f->asString() : QString();
    // Skipping setPlainText when the text already matches keeps the cursor and the undo history,
    // which setPlainText resets.
    if (toPlainText() != shown) {
        m_showing = true;
        setPlainText(shown);
        m_showing = false;
    }
    // Even when the text was already equal, the area now counts as matching the field.
    m_modified = false;
}

void TDBMemo::reset() {
    m_modified = false;
    showValue();
}

bool TDBMemo::updateRecord() {
    // Nothing typed: success without touching the dataset.
    if (!m_modified) return true;
    // Taken before startEditing, since entering edit state shows the row again.
    const QString typed = toPlainText();
    bool ok = startEditing() && field();
    // Empty text is stored as a null value, not as an empty string.
    if (ok)
        ok = core::reportErrors(this,
                                [&] { field()->setValue(typed.isEmpty() ? QVariant() : QVariant(typed)); });
    // Whether or not the write succeeded, the area then shows what the field holds, so a refused
    // text is dropped.
    m_modified = false;
    showValue();
    return ok;
}

void TDBMemo::keyPressEvent(QKeyEvent* event) {
    // Esc restores only when there is typed text; otherwise it goes to the base handler.
    if (event->key() == Qt::Key_Escape && m_modified) {
        reset();
        event->accept();
        return;
    }
    // Return and Enter insert a line break in this area, so they change the text as well.
    if (TFieldDataLink::changesText(event) || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        // Swallowed when edit state cannot be entered, so the text never diverges from a field
        // that cannot take it.
        if (!startEditing()) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TDBMemo::insertFromMimeData(const QMimeData* source) {
    // Paste and drop both arrive here; the data is dropped when edit state cannot be entered.
    if (startEditing()) QPlainTextEdit::insertFromMimeData(source);
}

void TDBMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    // Opening a menu or switching to another program does not leave the area.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        updateRecord();
}

} // namespace controls
