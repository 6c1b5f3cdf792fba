#include "fielddatalink.h"

#include "core/reporterrors.h"
#include "db/datasource.h"
#include "db/dberror.h"

#include <QKeyEvent>
#include <QLineEdit>

TFieldDataLink::TFieldDataLink(QLineEdit* control, std::function<void()> showValue)
    : m_control(control), m_showValue(std::move(showValue)) {}

void TFieldDataLink::setDataSource(data::DataSource* source) {
    if (m_dataSource == source) return;
    if (m_dataSource) disconnect(m_dataSource, nullptr, this, nullptr);
    m_dataSource = source;
    if (source) {
        connect(source, &data::DataSource::fieldChanged, this, [this](data::Field* changed) {
            if (!changed || changed == field()) showValue();
        });
        for (auto signal : {&data::DataSource::recordChanged, &data::DataSource::datasetChanged,
                            &data::DataSource::scrolled})
            connect(source, signal, this, [this] { refresh(); });
        for (auto signal : {&data::DataSource::rowInserted, &data::DataSource::rowRemoved})
            connect(source, signal, this, [this] { refresh(); });
        connect(source, &data::DataSource::stateChanged, this, [this] {
            updateEditable();
            if (!m_control->isModified()) showValue();
        });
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

data::Field* TFieldDataLink::field() const {
    if (!m_dataSource || m_dataField.isEmpty()) return nullptr;
    data::Dataset* ds = m_dataSource->dataSet();
    if (!ds || !ds->isActive()) return nullptr;
    return ds->findField(m_dataField);
}

bool TFieldDataLink::canModify() const {
    const data::Field* f = field();
    if (!f || m_readOnly || !f->isData() || f->readOnly) return false;
    const data::Dataset* ds = f->dataset();
    return ds->isEditing() || (m_dataSource->autoEdit && ds->canModify());
}

void TFieldDataLink::updateEditable() {
    m_control->setReadOnly(!canModify());
}

bool TFieldDataLink::startEditing() {
    if (!canModify()) return false;
    data::Dataset* ds = field()->dataset();
    if (ds->isEditing()) return true;
    return core::reportErrors([ds] { ds->edit(); }) && ds->isEditing();
}

bool TFieldDataLink::keyAllowed(const QKeyEvent* event, TypedKeyFilter typedChanges) {
    return !changesText(event, typedChanges) || startEditing();
}

bool TFieldDataLink::restoreOnEscape(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape || !m_control->isModified()) return false;
    showValue();
    m_control->selectAll();
    event->accept();
    return true;
}

bool TFieldDataLink::writeField(const std::function<void(data::Field& field)>& write) {
    if (!startEditing() || !field()) {
        showValue();
        return false;
    }
    if (core::reportErrors([&] { write(*field()); })) return true;
    showValue();
    return false;
}

bool TFieldDataLink::changesText(const QKeyEvent* event, TypedKeyFilter typedChanges) {
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) return true;
    for (const auto sequence :
         {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo,
          QKeySequence::DeleteEndOfWord, QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfLine,
          QKeySequence::DeleteCompleteLine})
        if (event->matches(sequence)) return true;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString typed = event->text();
    if (typed.isEmpty() || !typed.at(0).isPrint()) return false;
    return !typedChanges || typedChanges(event);
}
