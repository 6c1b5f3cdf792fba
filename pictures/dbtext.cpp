#include "dbtext.h"

#include "db/datasource.h"

TDBText::TDBText(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void TDBText::setDataSource(data::DataSource* source) {
    if (m_dataSource == source) return;
    if (m_dataSource) disconnect(m_dataSource, nullptr, this, nullptr);
    m_dataSource = source;
    if (source) {
        for (auto signal : {&data::DataSource::recordChanged, &data::DataSource::datasetChanged,
                            &data::DataSource::scrolled, &data::DataSource::stateChanged})
            connect(source, signal, this, &TDBText::refresh);
        connect(source, &data::DataSource::fieldChanged, this, [this](data::Field* f) {
            if (!f || f == field()) refresh();
        });
        connect(source, &data::DataSource::rowRemoved, this, &TDBText::refresh);
        connect(source, &data::DataSource::rowInserted, this, &TDBText::refresh);
    }
    refresh();
}

void TDBText::setDataField(const QString& name) {
    m_dataField = name;
    refresh();
}

data::Field* TDBText::field() const {
    data::Dataset* ds = m_dataSource ? m_dataSource->dataSet() : nullptr;
    if (!ds || !ds->isActive() || m_dataField.isEmpty()) return nullptr;
    return ds->findField(m_dataField);
}

void TDBText::refresh() {
    const data::Field* f = field();
    setText(f ? f->displayText() : QString());
}
