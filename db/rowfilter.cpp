/*
 * Builds row predicates for dataset filters. rowValue reads a field's value from a stored row:
 * data fields are read directly, and lookup fields are looked up through their lookup dataset.
 * conditionPredicate turns a field, an operator and typed text into a closure, and parseFilterText
 * splits "Field=Value AND ..." text into such closures that must all hold. Each closure captures
 * the field's name, not the Field, and finds the field again in the dataset it is called with.
 * Typed operands are parsed once, when the predicate is built, so bad input throws then rather
 * than on each row.
 */
#include "db/rowfilter.h"

#include "db/dberror.h"
#include "rules/currency.h"

#include <QRegularExpression>

namespace db {

using FilterFn = Dataset::FilterFn;

bool filterOpNeedsValue(FilterOp op) {
    return op != FilterOp::IsEmpty && op != FilterOp::NotEmpty;
}

// A lookup field counts only when its key field is a data field, because rowValue reads that key
// from the stored row.
bool fieldFilterable(const Field& field) {
    if (field.isData()) return true;
    if (field.kind() != FieldKind::Lookup || !field.lookupDataset) return false;
    const Field* key = field.dataset()->findField(field.keyFields);
    return key && key->isData();
}

QVariant rowValue(const Dataset& dataset, const Row& row, const Field& field) {
    if (field.isData()) return dataset.storedValue(row, field);
    // A null or unknown key gives null without calling lookup, so a row with no key never matches
    // an Equal on the lookup.
    if (field.kind() == FieldKind::Lookup && field.lookupDataset) {
        const Field* key = dataset.findField(field.keyFields);
        if (!key || !key->isData()) return QVariant();
        const QVariant k = dataset.storedValue(row, *key);
        if (k.isNull()) return QVariant();
        // Normalizing puts the looked-up result into the field's own type, so compareTyped sees
        // the same canonical values as for data fields.
        return Field::normalize(
            field.type(), field.lookupDataset->lookup(field.lookupKeyField, k, field.lookupResultField));
    }
    return QVariant();
}

namespace {

bool isTextType(FieldType t) {
    return t == FieldType::Text || t == FieldType::Memo;
}

// -1, 0, 1; both values are of the field's type and not null.
int compareTyped(FieldType type, const QVariant& a, const QVariant& b, bool byDay) {
    // QString::compare may return any negative or positive number, and callers use only the sign.
    // "abc" and "ABC" compare as 0.
    if (isTextType(type)) return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
    if (type == FieldType::Currency) {
        const auto x = a.value<rules::Currency>(), y = b.value<rules::Currency>();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // With byDay, a stored time of day is dropped, so any time on a day equals a filter for that
    // day.
    if (type == FieldType::DateTime && byDay) {
        const QDate x = a.toDateTime().date(), y = b.toDateTime().date();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // Values that QVariant cannot order (Unordered) fall through to 0 and count as equal.
    const QPartialOrdering o = QVariant::compare(a, b);
    if (o == QPartialOrdering::Less) return -1;
    if (o == QPartialOrdering::Greater) return 1;
    return 0;
}

// A zero number or false is not empty; only null or an empty string is.
bool emptyValue(const QVariant& v) {
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

} // namespace

FilterFn conditionPredicate(const Field& field, FilterOp op, const QString& value) {
    const QString name = field.name();
    const FieldType type = field.type();
    switch (op) {
    case FilterOp::IsEmpty:
    case FilterOp::NotEmpty: {
        const bool wantEmpty = op == FilterOp::IsEmpty;
        return [name, wantEmpty](const Dataset& ds, const Row& row) {
            return emptyValue(rowValue(ds, row, ds.field(name))) == wantEmpty;
        };
    }
    case FilterOp::Contains:
    case FilterOp::NotContains:
    case FilterOp::StartsWith: {
        const FindMatch match = op == FilterOp::StartsWith ? FindMatch::Beginning : FindMatch::AnyPart;
        const bool negate = op == FilterOp::NotContains;
        return [name, value, match, negate](const Dataset& ds, const Row& row) {
            const Field& f = ds.field(name);
            // The match runs on the field's formatted text, so numbers and dates match as they are
            // shown, not as they are stored.
            return textMatches(f.formatValue(rowValue(ds, row, f)), value, match, false) != negate;
        };
    }
    default:
        break;
    }
    // Text operands are kept verbatim, even when blank. For other types a blank value throws now,
    // at build time.
    QVariant operand;
    if (isTextType(type))
        operand = value;
    else if (value.trimmed().isEmpty())
        throw DbError(QStringLiteral("Не задано значение"));
    else
        operand = Field::normalize(type, value);
    // A date typed without a time of day stands for the whole day.
    const bool byDay = type == FieldType::DateTime && value.trimmed().size() <= 10;
    return [name, type, operand, op, byDay](const Dataset& ds, const Row& row) {
        QVariant v = rowValue(ds, row, ds.field(name));
        // A null text reads as "", so Equal with an empty value matches null texts too.
        if (isTextType(type) && v.isNull()) v = QString();
        // A null value of another type meets only NotEqual and fails every ordering.
        if (v.isNull()) return op == FilterOp::NotEqual;
        const int c = compareTyped(type, v, operand, byDay);
        switch (op) {
        case FilterOp::Equal:
            return c == 0;
        case FilterOp::NotEqual:
            return c != 0;
        case FilterOp::Greater:
            return c > 0;
        case FilterOp::Less:
            return c < 0;
        case FilterOp::GreaterOrEqual:
            return c >= 0;
        case FilterOp::LessOrEqual:
            return c <= 0;
        // Contains, StartsWith and the emptiness operators return earlier, so they never reach
        // this switch.
        default:
            return false;
        }
    };
}

FilterFn containsPredicate(const Field& field, const QString& text) {
    return conditionPredicate(field, FilterOp::Contains, text);
}

namespace {

// One term of a filter text: "Field=Value" with a quoted text, a number or null.
FilterFn parseTerm(const Dataset& dataset, const QString& term, const QString& whole) {
    const int eq = term.indexOf(QLatin1Char('='));
    // eq > 0 needs a name before the "=". A term with no "=" (eq is -1) or one starting with "="
    // leaves the name empty and throws.
    const QString name = eq > 0 ? term.left(eq).trimmed() : QString();
    const Field* field = name.isEmpty() ? nullptr : dataset.findField(name);
    if (!field || !fieldFilterable(*field))
        throw DbError(QStringLiteral("%1: неверный фильтр '%2'").arg(dataset.name(), whole));
    QString value = term.mid(eq + 1).trimmed();
    // Only an unquoted null means IsEmpty; a quoted 'null' is compared as text.
    if (value.compare(QStringLiteral("null"), Qt::CaseInsensitive) == 0)
        return conditionPredicate(*field, FilterOp::IsEmpty, QString());
    // The quotes are stripped and doubled quotes undone, so 'it''s' becomes it's. Unquoted values
    // such as 42 go to conditionPredicate as they are.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))
        value = value.mid(1, value.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return conditionPredicate(*field, FilterOp::Equal, value);
}

} // namespace

FilterFn parseFilterText(const Dataset& dataset, const QString& text) {
    if (text.trimmed().isEmpty()) return nullptr;
    std::vector<FilterFn> terms;
    const QStringList parts = text.split(
        QRegularExpression(QStringLiteral("\\s+and\\s+"), QRegularExpression::CaseInsensitiveOption));
    for (const QString& part : parts)
        terms.push_back(parseTerm(dataset, part, text));
    // The terms are copied into the closure, which is false at the first term that fails.
    return [terms](const Dataset& ds, const Row& row) {
        for (const FilterFn& t : terms)
            if (!t(ds, row)) return false;
        return true;
    };
}

bool textMatches(const QString& text, const QString& pattern, FindMatch match, bool caseSensitive) {
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    switch (match) {
    case FindMatch::AnyPart:
        return text.contains(pattern, cs);
    case FindMatch::Beginning:
        return text.startsWith(pattern, cs);
    case FindMatch::Whole:
        return text.compare(pattern, cs) == 0;
    }
    // Reached only for a FindMatch value outside the three listed.
    return false;
}

} // namespace db
