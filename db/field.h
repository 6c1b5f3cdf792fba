#pragma once

#include "db/fieldtype.h"
#include "rules/currency.h"

#include "core/event.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

namespace db {

class Dataset;

enum class FieldKind { Data, Calculated, Lookup };

// One field of a dataset: a stored column, a calculated value or a value looked up in another dataset.
// Values are carried in canonical form: int, double, Currency, QString, QDateTime, bool or QByteArray;
// null is an invalid QVariant.
class Field {
public:
    Field(Dataset* owner, const QString& name, FieldType type, FieldKind kind);

    const QString& name() const { return m_name; }
    FieldType type() const { return m_type; }
    FieldKind kind() const { return m_kind; }
    Dataset* dataset() const { return m_owner; }
    bool isData() const { return m_kind == FieldKind::Data; }

    bool readOnly = false;
    bool required = false;
    bool visible = true;
    // A number below 0 is refused (DbError naming displayLabel) whenever the field is given a value.
    bool nonNegative = false;
    // Number of decimals shown for numbers (-1: general format) and their thousands grouping. Money is
    // always shown with two decimals and grouping (MoneyText).
    int decimals = -1;
    bool groupThousands = false;
    QString displayLabel;

    // Lookup definition: the value of `lookupResultField` in the row of `lookupDataset` whose
    // `lookupKeyField` equals this dataset's `keyFields`.
    QString keyFields;
    Dataset* lookupDataset = nullptr;
    QString lookupKeyField;
    QString lookupResultField;

    // Runs after every assignment of the field's value while the row is edited or inserted (listeners
    // in the order of Dataset's events).
    core::Event<Field&> OnChange;

    QVariant value() const;
    void setValue(const QVariant& value);
    bool isNull() const { return value().isNull(); }
    void clear() { setValue(QVariant()); }

    QString asString() const; // plain text: numbers in general format with the decimal comma
    qint32 asInteger() const;
    qint64 asLargeInt() const;
    double asFloat() const;
    rules::Currency asCurrency() const;
    QDateTime asDateTime() const;
    bool asBoolean() const;
    QString displayText() const; // as a grid shows it

    // Parses text typed by the user (decimal comma or point, dates dd.MM.yyyy); throws DbError when the
    // text is not a value of the field's type. An empty text makes the field null.
    void setAsString(const QString& text);

    // Conversions shared with the dataset layer.
    static QVariant normalize(FieldType type, const QVariant& value);
    static QString plainText(FieldType type, const QVariant& value);
    QString formatValue(const QVariant& value) const;

    int index() const { return m_index; } // position in the stored row (data) or in the calculated values
    void setIndex(int i) { m_index = i; }

private:
    Dataset* m_owner;
    QString m_name;
    FieldType m_type;
    FieldKind m_kind;
    int m_index = -1;
};

} // namespace db
