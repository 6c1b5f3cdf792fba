#pragma once

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace reports::engine {

// A parsed template expression: what stands between [ and ] in a text, a group condition or a picture
// source. Field references are written dataset."Field" (or dataset.Field), variables and functions by name.
struct Node {
    enum class Kind { Literal, Field, Variable, Unary, Binary, Call, Aggregate };
    Kind kind = Kind::Literal;
    QVariant value;  // Literal
    QString dataset; // Field
    QString name;    // Field, Variable, Call, Aggregate (upper case), Unary and Binary (the operator)
    QString band;    // Aggregate: the data band named as its second argument
    std::vector<std::shared_ptr<const Node>> args;
    int depth = 1; // levels of the tree from this node down (a leaf: 1)
};
using NodePtr = std::shared_ptr<const Node>;

// The deepest nesting an expression may have: brackets, function calls, signs and chains of operators
// each count a level. A deeper one is a syntax error, so that neither reading nor evaluating it can
// exhaust the stack.
inline constexpr int MaxExpressionDepth = 256;

// A syntax error, with the place where it was found.
struct ParseError {
    QString text;
};

// What an expression reads while it is evaluated.
class EvalContext {
public:
    virtual ~EvalContext() = default;
    virtual QVariant field(const QString& dataset, const QString& name) = 0;
    virtual QVariant variable(const QString& name) = 0;
    virtual QVariant call(const QString& name, const QVariantList& args) = 0;
    virtual QVariant aggregate(const Node& node) = 0;
};

// Parses one whole expression; throws ParseError.
NodePtr parseExpression(const QString& text);

// A text with [expressions] in it, cut into its literal pieces and expressions.
struct TextPart {
    QString literal;
    NodePtr expr; // null for a literal piece
};
std::vector<TextPart> parseText(const QString& text);

// Evaluates a node; throws EvalError (value.h), also for a tree deeper than MaxExpressionDepth.
// IIF(condition, a, b) evaluates only the branch taken.
QVariant evaluate(const Node& node, EvalContext& context);

// Calls f for the node and every node below it.
template <typename F> void visitNodes(const Node& node, F&& f) {
    f(node);
    for (const NodePtr& a : node.args)
        visitNodes(*a, f);
}

bool isAggregateName(const QString& upperName);

} // namespace reports::engine
