#pragma once

#include "reporttemplate.h"
#include "rowsource.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>

namespace reports::engine {

// A band about to be printed; the handler may move it onto a new page or leave it out this time. It is
// asked every time the band is printed, and once more for each when the report counts its pages first.
struct BandEvent {
    QString name;
    BandKind kind;
    bool newPage = false; // as the template says, until the handler changes it
    bool visible = true;
};
using BandEventHandler = std::function<void(BandEvent&)>;

// A user function gets its arguments already evaluated.
using UserFunction = std::function<QVariant(const QVariantList& args)>;
// A variable's value is asked for at the moment a text needs it.
using VariableGetter = std::function<QVariant()>;

// What a template is prepared with: row sources by dataset name (compared without regard to case),
// variables by exact name, user functions by name without regard to case, and the band event.
struct ReportBindings {
    QHash<QString, RowSource*> sources; // keys in lower case
    QHash<QString, VariableGetter> variables;
    QHash<QString, UserFunction> functions; // keys in upper case
    BandEventHandler bandEvent;
};

} // namespace reports::engine
