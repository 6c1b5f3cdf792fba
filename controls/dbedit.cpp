#include "dbedit.h"

#include "app/dialogs.h"
#include "data/datasource.h"
#include "data/dberror.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace {

// Whether a key would change the text of a line edit.
bool changesText(const QKeyEvent* event) {
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) return true;
    for (const auto sequence :
         {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo,
          QKeySequence::DeleteEndOfWord, QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfLine,
          QKeySequence::DeleteCompleteLine})
        if (event->matches(sequence)) return true;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString typed = event->text();
    return !typed.isEmpty() && typed.at(0).isPrint();
}

bool isCommitReason(Qt::FocusReason reason) {
    // Opening a menu or switching to another program does not leave the box.
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

} // namespace

TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent) {
    updateEditable();
}

void TDBEdit::setDataSource(data::DataSource* source) {
    if (m_dataSource == source) return;
    if (m_dataSource) disconnect(m_dataSource, nullptr, this, nullptr);
    m_dataSource = source;
    if (source) {
        connect(source, &data::DataSource::fieldChanged, this, [this](data::Field* changed) {
            if (!changed || changed == field()) dataChange();
        });
        for (auto signal : {&data::DataSource::recordChanged, &data::DataSource::datasetChanged,
                            &data::DataSource::scrolled})
            connect(source, signal, this, [this] {
                updateEditable();
                dataChange();
            });
        connect(source, &data::DataSource::stateChanged, this, [this] {
            updateEditable();
            if (!isModified()) dataChange();
        });
    }
    updateEditable();
    dataChange();
}

void TDBEdit::setDataField(const QString& name) {
    m_dataField = name;
    updateEditable();
    dataChange();
}

void TDBEdit::setReadOnly(bool on) {
    m_readOnly = on;
    updateEditable();
    dataChange();
}

data::Field* TDBEdit::field() const {
    if (!m_dataSource || m_dataField.isEmpty()) return nullptr;
    data::Dataset* ds = m_dataSource->dataSet();
    if (!ds || !ds->isActive()) return nullptr;
    return ds->findField(m_dataField);
}

bool TDBEdit::canModify() const {
    const data::Field* f = field();
    if (!f || m_readOnly || !f->isData() || f->readOnly) return false;
    const data::Dataset* ds = f->dataset();
    return ds->isEditing() || (m_dataSource->autoEdit && ds->canModify());
}

void TDBEdit::updateEditable() {
    QLineEdit::setReadOnly(!canModify());
}

void TDBEdit::dataChange() {
    QString shown;
    if (const data::Field* f = field()) shown = hasFocus() && canModify() ? f->asString() : f->displayText();
    if (text() != shown) setText(shown);
    setModified(false);
}

void TDBEdit::reset() {
    dataChange();
}

bool TDBEdit::startEditing() {
    if (!canModify()) return false;
    data::Dataset* ds = field()->dataset();
    if (ds->isEditing()) return true;
    try {
        ds->edit();
    } catch (const data::DbError& e) {
        ui::Dialogs::error(e.message());
        return false;
    } catch (const data::AbortError&) {
        return false;
    }
    return ds->isEditing();
}

bool TDBEdit::updateRecord() {
    if (!isModified()) return true;
    // Entering edit state may redisplay the row, so the typed text is taken first.
    const QString typed = text();
    if (!startEditing() || !field()) {
        reset();
        return false;
    }
    try {
        field()->setAsString(typed);
    } catch (const data::DbError& e) {
        ui::Dialogs::error(e.message());
        reset();
        return false;
    } catch (const data::AbortError&) {
        reset();
        return false;
    }
    dataChange();
    return true;
}

void TDBEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        if (isModified()) {
            reset();
            selectAll();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (isModified()) updateRecord();
        break;
    default:
        if (changesText(event) && !startEditing()) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TDBEdit::focusInEvent(QFocusEvent* event) {
    // The source's auto-edit switch may have changed since the last look. The plain text is edited,
    // the formatted text shown.
    updateEditable();
    if (!isModified()) dataChange();
    QLineEdit::focusInEvent(event);
}

void TDBEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (isCommitReason(event->reason()) && isModified()) updateRecord();
    if (!isModified()) dataChange();
}
