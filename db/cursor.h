#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

namespace db {

// Reads the rows of one SELECT straight from the engine's own result, which keeps big lists quick. Each
// engine's dialect makes its own.
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual bool next() = 0;
    virtual int columnCount() const = 0;
    virtual QString columnName(int i) const = 0;
    virtual bool isNull(int i) const = 0;
    virtual qint64 toInt64(int i) const = 0;
    virtual double toDouble(int i) const = 0;
    virtual QString toText(int i) const = 0;
    virtual QByteArray toBlob(int i) const = 0;
    // The column's declared kind: 'i' integer, 'r' real, 'b' blob, 't' text or anything else.
    virtual char declaredKind(int i) const = 0;
    // The value as the engine holds it: integer, real, text or blob.
    virtual QVariant toVariant(int i) const = 0;
    // The text of a column without copying it, as UTF-8 (valid until next()).
    virtual QByteArrayView rawText(int i) const = 0;
};

} // namespace db
