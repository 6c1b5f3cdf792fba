/*
 * Connects a line edit to a named field of a data source by subscribing to the source's events and
 * turning them into read-only updates and OnShowValue raises. The subscriptions live in one vector
 * that is cleared when the source changes. Controls call keyAllowed or restoreOnEscape from their
 * key handling and writeField when committing. keyAllowed and writeField go through canModify and
 * startEditing, which look up the field and enter edit state, and the errors met are reported
 * through the control's window, not thrown.
 */
#include "fielddatalink.h"

#include "core/windowdialogs.h"
#include "db/datasource.h"
#include "db/dberror.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace controls {

TFieldDataLink::TFieldDataLink(QLineEdit* control) : m_control(control) {}

void TFieldDataLink::setDataSource(db::DataSource* source) {
    // Setting the same source again does nothing, so its handlers are not subscribed twice.
    if (m_dataSource == source) return;
    // The held subscriptions are cleared before any for the new source are added.
    m_sourceEvents.clear();
    m_dataSource = source;
    if (source) {
        auto keep = [this](core::Subscription s) { m_sourceEvents.push_back(std::move(s)); };
        keep(source->fieldChanged.subscribe([this](db::Field* changed) {
            // A null field means a whole-row change; a change to another field of the row is
            // ignored.
            if (!changed || changed == field()) showValue();
        }));
        // Row moves, whole-row changes, inserts and removals can all change both the field's value
        // and whether it can be edited.
        for (core::Event<>* event : {&source->recordChanged, &source->datasetChanged, &source->scrolled})
            keep(event->subscribe([this] { refresh(); }));
        for (core::Event<int>* event : {&source->rowInserted, &source->rowRemoved})
            keep(event->subscribe([this](int) { refresh(); }));
        keep(source->stateChanged.subscribe([this] {
            updateEditable();
            // A state change does not overwrite text the user typed but has not yet written.
            if (!m_control->isModified()) showValue();
        }));
    }
    refresh();
}

void TFieldDataLink::setDataField(const QString& name) {
    m_dataField = name;
    refresh();
}

void TFieldDataLink::setReadOnly(bool on) {
    m_readOnly = on;
    updateEditable();
}

void TFieldDataLink::refresh() {
    updateEditable();
    showValue();
}

db::Field* TFieldDataLink::field() const {
    if (!m_dataSource || m_dataField.isEmpty()) return nullptr;
    db::Dataset* ds = m_dataSource->dataSet();
    // A closed dataset yields no field, so the control turns read-only and shows an empty value.
    if (!ds || !ds->isActive()) return nullptr;
    return ds->findField(m_dataField);
}

bool TFieldDataLink::canModify() const {
    const db::Field* f = field();
    if (!f || m_readOnly || !f->isData() || f->readOnly) return false;
    const db::Dataset* ds = f->dataset();
    // autoEdit lets typing put a row that is not being edited into edit state.
    return ds->isEditing() || (m_dataSource->autoEdit && ds->canModify());
}

void TFieldDataLink::updateEditable() {
    m_control->setReadOnly(!canModify());
}

bool TFieldDataLink::startEditing() {
    if (!canModify()) return false;
    db::Dataset* ds = field()->dataset();
    if (ds->isEditing()) return true;
    // Success needs both that no error was reported and that the dataset really is in edit state
    // afterwards.
    return core::reportErrors(m_control, [ds] { ds->edit(); }) && ds->isEditing();
}

bool TFieldDataLink::keyAllowed(const QKeyEvent* event, TypedKeyFilter typedChanges) {
    // A key that leaves the text alone is always allowed; one that changes it is allowed only if
    // edit state is reached.
    return !changesText(event, typedChanges) || startEditing();
}

bool TFieldDataLink::restoreOnEscape(QKeyEvent* event) {
    // Esc with nothing typed returns false, so the key travels on to the control.
    if (event->key() != Qt::Key_Escape || !m_control->isModified()) return false;
    showValue();
    m_control->selectAll();
    event->accept();
    return true;
}

bool TFieldDataLink::writeField(const std::function<void(db::Field& field)>& write) {
    // If edit state cannot be reached, or the field is gone after edit(), the control shows the
    // field's value again.
    if (!startEditing() || !field()) {
        showValue();
        return false;
    }
    // write runs inside the error boundary; an exception from it is shown to the user and the
    // field's value is shown again.
    if (core::reportErrors(m_control, [&] { write(*field()); })) return true;
    showValue();
    return false;
}

bool TFieldDataLink::changesText(const QKeyEvent* event, TypedKeyFilter typedChanges) {
    // Backspace and Delete change the text whatever modifiers are held.
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) return true;
    for (const auto sequence :
         {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo,
          QKeySequence::DeleteEndOfWord, QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfLine,
          QKeySequence::DeleteCompleteLine})
        if (event->matches(sequence)) return true;
    // Other chorded keys, such as shortcuts, are taken as not changing the text.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString typed = event->text();
    // Empty text or a non-printable first character, as with Tab or Esc, does not change the text.
    if (typed.isEmpty() || !typed.at(0).isPrint()) return false;
    // With no filter every printable character counts as a change; a filter may declare that a
    // given character leaves the text as it is.
    return !typedChanges || typedChanges(event);
}

} // namespace controls
