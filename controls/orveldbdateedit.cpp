#include "orveldbdateedit.h"

#include "app/dialogs.h"
#include "data/datasource.h"
#include "data/datetimeformat.h"
#include "data/dberror.h"

#include <QKeyEvent>

namespace {

// Whether a key would change the text of the date edit.
bool changesText(const QKeyEvent* event) {
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) return true;
    for (const auto sequence :
         {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo,
          QKeySequence::DeleteEndOfWord, QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfLine,
          QKeySequence::DeleteCompleteLine})
        if (event->matches(sequence)) return true;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString typed = event->text();
    if (typed.isEmpty() || !typed.at(0).isPrint()) return false;
    // The typed plus and minus signs are ignored; only those of the numeric keypad move the date.
    const bool sign = typed == QLatin1String("+") || typed == QLatin1String("-");
    return !sign || (event->modifiers() & Qt::KeypadModifier);
}

} // namespace

TOrvelDBDateEdit::TOrvelDBDateEdit(QWidget* parent) : TCustomOrvelDateEdit(parent) {
    updateEditable();
}

void TOrvelDBDateEdit::setDataSource(data::DataSource* source) {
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

void TOrvelDBDateEdit::setDataField(const QString& name) {
    m_dataField = name;
    updateEditable();
    dataChange();
}

void TOrvelDBDateEdit::setReadOnly(bool on) {
    m_readOnly = on;
    updateEditable();
}

data::Field* TOrvelDBDateEdit::field() const {
    if (!m_dataSource || m_dataField.isEmpty()) return nullptr;
    data::Dataset* ds = m_dataSource->dataSet();
    if (!ds || !ds->isActive()) return nullptr;
    return ds->findField(m_dataField);
}

bool TOrvelDBDateEdit::canModify() const {
    const data::Field* f = field();
    if (!f || m_readOnly || !f->isData() || f->readOnly) return false;
    const data::Dataset* ds = f->dataset();
    return ds->isEditing() || (m_dataSource->autoEdit && ds->canModify());
}

bool TOrvelDBDateEdit::canEditText() const {
    return TCustomOrvelDateEdit::canEditText() && canModify();
}

void TOrvelDBDateEdit::updateEditable() {
    QLineEdit::setReadOnly(!canModify());
}

void TOrvelDBDateEdit::dataChange() {
    const data::Field* f = field();
    const QDate shown = f && !f->isNull() ? f->asDateTime().date() : QDate();
    // Showing the same date again would only lose the cursor and the selection.
    if (!isModified() && parseDate(text()) == shown) return;
    setDate(shown);
}

void TOrvelDBDateEdit::reset() {
    dataChange();
}

bool TOrvelDBDateEdit::startEditing() {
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

void TOrvelDBDateEdit::updateRecord() {
    if (isModified()) commitUserDate();
}

void TOrvelDBDateEdit::userDateAccepted(const QDate& date) {
    if (!startEditing() || !field()) {
        reset();
        return;
    }
    try {
        if (date.isValid())
            field()->setValue(data::makeDateTime(date));
        else
            field()->clear();
    } catch (const data::DbError& e) {
        ui::Dialogs::error(e.message());
        reset();
        return;
    } catch (const data::AbortError&) {
        reset();
        return;
    }
    if (OnDataUpdate) OnDataUpdate(this);
}

void TOrvelDBDateEdit::focusInEvent(QFocusEvent* event) {
    // The source's auto-edit switch may have changed since the last look.
    updateEditable();
    TCustomOrvelDateEdit::focusInEvent(event);
}

void TOrvelDBDateEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && isModified() && !isFlashing()) {
        reset();
        selectAll();
        event->accept();
        return;
    }
    if (changesText(event) && !startEditing()) {
        event->accept();
        return;
    }
    TCustomOrvelDateEdit::keyPressEvent(event);
}
