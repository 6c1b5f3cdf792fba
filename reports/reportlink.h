#pragma once

#include "reports/engine/datasetrowsource.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace db {
class Dataset;
}

namespace reports {

// One of the report module's dataset links (frDBDS ... frDBDS4): a report binds it to one of its
// datasets before running a template. The template reaches the rows under the link's name, under the
// dataset's own name and under any further names the report gives.
class ReportLink {
public:
    explicit ReportLink(const QString& name) : m_name(name) {}

    void bind(db::Dataset& dataset, const QStringList& moreNames = {});
    void unbind();
    bool isBound() const { return bool(m_source); }
    db::Dataset* dataset() const { return m_dataset; }
    const QString& name() const { return m_name; }
    // Every name the template may use for the rows: the link's, the dataset's, the further ones.
    QStringList names() const;
    reports::engine::RowSource* source() const { return m_source.get(); }

private:
    QString m_name;
    QStringList m_moreNames;
    db::Dataset* m_dataset = nullptr;
    std::unique_ptr<reports::engine::DatasetRowSource> m_source;
};

} // namespace reports
