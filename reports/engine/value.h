#pragma once

#include <QString>
#include <QVariant>

namespace reports::engine {

// Values of template expressions are QVariants: null (invalid), bool, integer (qlonglong), double,
// rules::Currency (exact money), QString, QDate/QDateTime, and images for pictures. Arithmetic keeps money
// exact: integers and money give money, a double anywhere gives a double; a null counts as 0.

// An error met while evaluating (division by zero, a text where a number is needed).
struct EvalError {
    QString text;
};

bool isNumber(const QVariant& v);
bool isMoney(const QVariant& v);
double toDouble(const QVariant& v);
bool isTrue(const QVariant& v);

QVariant add(const QVariant& a, const QVariant& b); // numbers, or texts joined when either is a text
QVariant subtract(const QVariant& a, const QVariant& b);
QVariant multiply(const QVariant& a, const QVariant& b);
QVariant divide(const QVariant& a, const QVariant& b);
QVariant negate(const QVariant& a);
// Order of two values: numbers by value, dates by time, the rest as texts; null first.
int compare(const QVariant& a, const QVariant& b);

// How a text object writes the values of its expressions.
struct TextFormat {
    int decimals = -1;    // fixed number of decimals with a comma; -1: as many as the value has
    bool group = false;   // thousands separated by a blank
    bool zeroSet = false; // a numeric zero is written as `zero`
    QString zero;
    QString dateFormat; // Qt date pattern; empty: dd.MM.yyyy (with hh:mm when the time is not 0:00)
};

QString formatValue(const QVariant& v, const TextFormat& format = {});

} // namespace reports::engine
