#pragma once

#include "rules/currency.h"

#include <QString>
#include <QVariant>

// A money value as a report's data carries it, from its text ("1250,5").
inline QVariant money(const char* text) {
    rules::Currency c;
    rules::Currency::parse(QString::fromLatin1(text), &c);
    return QVariant::fromValue(c);
}
