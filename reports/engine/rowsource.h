#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace reports::engine {

// A named set of rows a template walks through: a data band goes from the first row to the end. Values
// are read from the current row by field name; a null value is an invalid QVariant.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual QStringList fieldNames() const = 0;
    // The value of a field of the current row (the names of fieldNames(), compared without regard to case).
    virtual QVariant value(const QString& field) const = 0;
};

// Position of a field name in a list, compared without regard to case; -1 when missing.
inline qsizetype indexOfField(const QStringList& names, const QString& name) {
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

} // namespace reports::engine
