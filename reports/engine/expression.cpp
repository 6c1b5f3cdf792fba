/*
 * Parses template expressions by recursive descent and evaluates the resulting trees. Parser reads
 * from a position in a text it does not own, with one method per precedence level from "or" down
 * to primaries, and fails by throwing ParseError. Nesting counts the parser's recursion and
 * withArgs counts the tree's depth, both against MaxExpressionDepth. parseExpression requires the
 * whole text to be consumed, while parseText starts a parser after each '[' and resumes after its
 * ']'. evaluateAt walks a tree, sending fields, variables, aggregates and calls to the EvalContext
 * and leaving arithmetic and comparison to value.h.
 */
#include "expression.h"

#include "value.h"

#include <algorithm>
#include <cmath>

namespace reports::engine {

namespace {

QString tooDeep() {
    return QStringLiteral("выражение вложено глубже %1 уровней").arg(MaxExpressionDepth);
}

// A number beyond 64 bits (an integer) or beyond a double (a real), quoted by its first digits.
QString tooLarge(const QString& digits) {
    constexpr qsizetype Max = 40;
    // Example: a 50-digit number is quoted as its first 40 digits followed by an ellipsis.
    const QString quoted = digits.size() <= Max ? digits : digits.left(Max) + QStringLiteral("…");
    return QStringLiteral("число «%1» слишком велико").arg(quoted);
}

class Parser {
public:
    // The text is held by reference and must outlive the parser. The start position lets parseText
    // begin inside a larger text.
    Parser(const QString& text, qsizetype pos) : m_text(text), m_pos(pos) {}

    NodePtr parseOr() {
        // Every bracket and every function argument re-enters here, so each of them counts one
        // nesting level.
        const Nesting level(*this);
        NodePtr left = parseAnd();
        while (keyword("or"))
            left = binary(QStringLiteral("or"), left, parseAnd());
        return left;
    }

    void expectEnd() {
        skipBlanks();
        // Example: "1 2" parses 1 and then fails with the leftover text "2".
        if (m_pos < m_text.size()) fail(QStringLiteral("лишний текст «%1»").arg(m_text.mid(m_pos)));
    }

    // After an expression that started behind '[': the closing bracket.
    qsizetype expectClosingBracket() {
        if (!symbol(QStringLiteral("]"))) fail(QStringLiteral("нет закрывающей скобки «]»"));
        // Returns the position just after ']', where parseText carries on.
        return m_pos;
    }

private:
    [[noreturn]] void fail(const QString& what) const { throw ParseError{what}; }

    // One level of the parser's own recursion (a bracket, a sign, "not"): a text nested deeper than the
    // limit is refused before it can exhaust the stack.
    class Nesting {
    public:
        explicit Nesting(Parser& p) : m_p(p) {
            // The counter goes up here and back down in the destructor, so it drops again as each
            // parse method returns.
            if (++m_p.m_nesting > MaxExpressionDepth) m_p.fail(tooDeep());
        }
        ~Nesting() { --m_p.m_nesting; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& m_p;
    };

    // A node over its arguments, one level deeper than the deepest of them; a chain of operators
    // ("1+1+...") deepens the tree without deepening the parser, so the tree's depth is checked too.
    NodePtr withArgs(std::shared_ptr<Node> n, std::vector<NodePtr> args) const {
        int below = 0;
        for (const NodePtr& a : args)
            below = std::max(below, a->depth);
        // Example: a chain of 256 "+" signs builds a tree of depth 257 and is refused, even though
        // the parser itself never recursed deeper than a few levels.
        if (below + 1 > MaxExpressionDepth) fail(tooDeep());
        n->depth = below + 1;
        n->args = std::move(args);
        return n;
    }

    NodePtr binary(const QString& op, NodePtr a, NodePtr b) const {
        auto n = std::make_shared<Node>();
        n->kind = Node::Kind::Binary;
        n->name = op;
        return withArgs(std::move(n), {std::move(a), std::move(b)});
    }

    NodePtr unary(const QString& op, NodePtr a) const {
        auto n = std::make_shared<Node>();
        n->kind = Node::Kind::Unary;
        n->name = op;
        return withArgs(std::move(n), {std::move(a)});
    }

    void skipBlanks() {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    bool symbol(const QString& s) {
        skipBlanks();
        // The match is exact and case-sensitive. Blanks are skipped first, so whitespace may come
        // before any symbol.
        if (!QStringView(m_text).mid(m_pos).startsWith(s)) return false;
        m_pos += s.size();
        return true;
    }

    static bool identChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }
    // Numbers are written in Latin digits; other digits belong to names.
    static bool digit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

    bool keyword(const char* word) {
        skipBlanks();
        const QString w = QString::fromLatin1(word);
        // Keywords match in any case, but only as whole words: "Or" is a keyword, while "order" is
        // not read as "or" because the 'd' after it is an identifier character.
        if (!QStringView(m_text).mid(m_pos).startsWith(w, Qt::CaseInsensitive)) return false;
        const qsizetype end = m_pos + w.size();
        if (end < m_text.size() && identChar(m_text.at(end))) return false;
        m_pos = end;
        return true;
    }

    NodePtr parseAnd() {
        NodePtr left = parseNot();
        while (keyword("and"))
            left = binary(QStringLiteral("and"), left, parseNot());
        return left;
    }

    NodePtr parseNot() {
        // "not" binds looser than comparison, so "not a = b" means not (a = b). Recursion allows
        // "not not x".
        if (keyword("not")) {
            const Nesting level(*this);
            return unary(QStringLiteral("not"), parseNot());
        }
        return parseComparison();
    }

    NodePtr parseComparison() {
        NodePtr left = parseSum();
        // Two-character operators are tried first; otherwise "<=" would be read as "<" followed by
        // "=". Only one comparison is taken, so "a = b = c" leaves "= c" unparsed.
        for (const char* op : {"<>", "<=", ">=", "=", "<", ">"}) {
            if (symbol(QString::fromLatin1(op))) return binary(QString::fromLatin1(op), left, parseSum());
        }
        return left;
    }

    NodePtr parseSum() {
        NodePtr left = parseProduct();
        for (;;) {
            // Left-associative: "8-3-2" is (8-3)-2, which is 3.
            if (symbol(QStringLiteral("+")))
                left = binary(QStringLiteral("+"), left, parseProduct());
            else if (symbol(QStringLiteral("-")))
                left = binary(QStringLiteral("-"), left, parseProduct());
            else
                return left;
        }
    }

    NodePtr parseProduct() {
        NodePtr left = parseUnary();
        for (;;) {
            if (symbol(QStringLiteral("*")))
                left = binary(QStringLiteral("*"), left, parseUnary());
            else if (symbol(QStringLiteral("/")))
                left = binary(QStringLiteral("/"), left, parseUnary());
            else
                return left;
        }
    }

    NodePtr parseUnary() {
        // Signs bind tighter than * and /, so "-a*b" is (-a)*b.
        if (symbol(QStringLiteral("-"))) {
            const Nesting level(*this);
            return unary(QStringLiteral("-"), parseUnary());
        }
        if (symbol(QStringLiteral("+"))) {
            const Nesting level(*this);
            // A plus sign builds no node, but it still counts a nesting level while its operand is
            // read.
            return parseUnary();
        }
        return parsePrimary();
    }

    QString identifier() {
        skipBlanks();
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && identChar(m_text.at(m_pos)))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

    QString quoted(QChar quote) {
        // m_pos is on the opening quote; a doubled quote stands for one
        QString out;
        ++m_pos;
        for (;;) {
            if (m_pos >= m_text.size()) fail(QStringLiteral("нет закрывающей кавычки"));
            const QChar c = m_text.at(m_pos++);
            // Example: 'it''s' gives it's. A single quote at the end of the text fails as
            // unclosed.
            if (c == quote) {
                if (m_pos < m_text.size() && m_text.at(m_pos) == quote) {
                    out += quote;
                    ++m_pos;
                    continue;
                }
                return out;
            }
            out += c;
        }
    }

    NodePtr parsePrimary() {
        skipBlanks();
        if (m_pos >= m_text.size()) fail(QStringLiteral("выражение оборвано"));
        const QChar c = m_text.at(m_pos);
        if (c == QLatin1Char(']') || c == QLatin1Char(')') || c == QLatin1Char(','))
            fail(QStringLiteral("выражение оборвано"));
        auto n = std::make_shared<Node>();
        // A number is a real only if a digit follows the dot: "1.5" is a real and "12" an integer.
        // In "1." the dot is left unread, and the next step then fails on it.
        if (digit(c)) {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() && digit(m_text.at(m_pos)))
                ++m_pos;
            bool real = false;
            if (m_pos + 1 < m_text.size() && m_text.at(m_pos) == QLatin1Char('.') &&
                digit(m_text.at(m_pos + 1))) {
                real = true;
                ++m_pos;
                while (m_pos < m_text.size() && digit(m_text.at(m_pos)))
                    ++m_pos;
            }
            const QString digits = m_text.mid(start, m_pos - start);
            bool ok = false;
            if (real) {
                const double d = digits.toDouble(&ok);
                // A string of digits too long for a double gives ok false or infinity, and either
                // way it is refused.
                if (!ok || !std::isfinite(d)) fail(tooLarge(digits));
                n->value = d;
            } else {
                const qlonglong i = digits.toLongLong(&ok);
                // Anything above the 64-bit range, 9223372036854775807, fails to convert and is
                // refused.
                if (!ok) fail(tooLarge(digits));
                n->value = i;
            }
            return n;
        }
        // Single quotes delimit string literals; double quotes are used only for field names.
        if (c == QLatin1Char('\'')) {
            n->value = quoted(c);
            return n;
        }
        if (symbol(QStringLiteral("("))) {
            NodePtr inner = parseOr();
            if (!symbol(QStringLiteral(")"))) fail(QStringLiteral("нет закрывающей скобки «)»"));
            return inner;
        }
        // Inside an expression, square brackets group like parentheses.
        if (symbol(QStringLiteral("["))) {
            NodePtr inner = parseOr();
            if (!symbol(QStringLiteral("]"))) fail(QStringLiteral("нет закрывающей скобки «]»"));
            return inner;
        }
        const QString name = identifier();
        if (name.isEmpty()) fail(QStringLiteral("непонятный знак «%1»").arg(c));
        // Example: orders."Unit price" or orders.Total. A name in double quotes may contain spaces
        // and other characters that an identifier cannot.
        if (symbol(QStringLiteral("."))) {
            skipBlanks();
            n->kind = Node::Kind::Field;
            n->dataset = name;
            n->name = m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('"') ? quoted(QLatin1Char('"'))
                                                                                    : identifier();
            if (n->name.isEmpty()) fail(QStringLiteral("нет имени поля после «%1.»").arg(name));
            return n;
        }
        if (symbol(QStringLiteral("("))) {
            // Function names are upper-cased, so sum(x) and SUM(x) are the same aggregate.
            n->name = name.toUpper();
            n->kind = isAggregateName(n->name) ? Node::Kind::Aggregate : Node::Kind::Call;
            if (!symbol(QStringLiteral(")"))) {
                std::vector<NodePtr> args;
                do
                    args.push_back(parseOr());
                while (symbol(QStringLiteral(",")));
                if (!symbol(QStringLiteral(")"))) fail(QStringLiteral("нет закрывающей скобки «)»"));
                // The returned pointer is not used because n itself is the node being filled:
                // withArgs sets its arguments and depth in place. A call with no arguments keeps
                // depth 1.
                withArgs(n, std::move(args));
            }
            if (n->kind == Node::Kind::Aggregate) {
                if (n->args.size() > 2) fail(QStringLiteral("у %1 не больше двух аргументов").arg(n->name));
                // Only COUNT may be written with no argument.
                if (n->args.empty() && n->name != QLatin1String("COUNT"))
                    fail(QStringLiteral("у %1 нет аргумента").arg(n->name));
                if (n->args.size() == 2) {
                    // The second argument must be a bare name, which the parser has read as a
                    // variable. It moves into band and leaves args, so evaluation sees only the
                    // value argument. Example: SUM(orders."Total", Orders) gets band "Orders".
                    if (n->args[1]->kind != Node::Kind::Variable)
                        fail(QStringLiteral("второй аргумент %1 — имя полосы данных").arg(n->name));
                    n->band = n->args[1]->name;
                    n->args.pop_back();
                }
            } else if (n->name == QLatin1String("IIF") && n->args.size() != 3) {
                fail(QStringLiteral("у IIF три аргумента"));
            }
            return n;
        }
        // Any other bare identifier, such as Page, is a variable.
        n->kind = Node::Kind::Variable;
        n->name = name;
        return n;
    }

    const QString& m_text;
    qsizetype m_pos;
    int m_nesting = 0;
};

} // namespace

// Expects a name that is already upper case; the parser upper-cases names before calling this.
bool isAggregateName(const QString& upperName) {
    static const QStringList names{"SUM", "COUNT", "MIN", "MAX", "AVG"};
    return names.contains(upperName);
}

NodePtr parseExpression(const QString& text) {
    Parser p(text, 0);
    NodePtr n = p.parseOr();
    // Rejects anything left after the expression.
    p.expectEnd();
    return n;
}

std::vector<TextPart> parseText(const QString& text) {
    std::vector<TextPart> parts;
    QString literal;
    qsizetype pos = 0;
    // There is no escape for '['; every '[' starts an expression. Example: "Total: [SUM(x)] rub"
    // becomes the literal "Total: ", the SUM expression and the literal " rub".
    while (pos < text.size()) {
        const QChar c = text.at(pos);
        if (c != QLatin1Char('[')) {
            literal += c;
            ++pos;
            continue;
        }
        if (!literal.isEmpty()) parts.push_back({literal, nullptr});
        literal.clear();
        // The parser reads the same text, starting just after the bracket.
        Parser p(text, pos + 1);
        NodePtr expr = p.parseOr();
        pos = p.expectClosingBracket();
        parts.push_back({QString(), std::move(expr)});
    }
    if (!literal.isEmpty()) parts.push_back({literal, nullptr});
    return parts;
}

namespace {

QVariant evaluateAt(const Node& node, EvalContext& context, int depth) {
    // The parser builds no deeper tree; this keeps a tree made some other way from exhausting the stack.
    if (depth > MaxExpressionDepth) throw EvalError{tooDeep()};
    // The root is at depth 1, and each argument is evaluated one level deeper.
    const auto eval = [&](const Node& n) { return evaluateAt(n, context, depth + 1); };
    switch (node.kind) {
    case Node::Kind::Literal:
        return node.value;
    case Node::Kind::Field:
        return context.field(node.dataset, node.name);
    case Node::Kind::Variable:
        return context.variable(node.name);
    case Node::Kind::Aggregate:
        return context.aggregate(node);
    case Node::Kind::Unary: {
        const QVariant a = eval(*node.args[0]);
        // The parser builds unary nodes only for "not" and "-", because a unary plus builds no
        // node.
        return node.name == QLatin1String("not") ? QVariant(!isTrue(a)) : negate(a);
    }
    case Node::Kind::Call: {
        // The parser guarantees exactly three arguments. The condition is evaluated first, then
        // only the branch it selects.
        if (node.name == QLatin1String("IIF")) return eval(*node.args[isTrue(eval(*node.args[0])) ? 1 : 2]);
        QVariantList args;
        for (const NodePtr& a : node.args)
            args << eval(*a);
        return context.call(node.name, args);
    }
    case Node::Kind::Binary:
        break;
    }
    const QString& op = node.name;
    // The C++ && and || operators short-circuit, so the right operand is evaluated only when the
    // left one does not decide the result. The result is a bool.
    if (op == QLatin1String("and")) return isTrue(eval(*node.args[0])) && isTrue(eval(*node.args[1]));
    if (op == QLatin1String("or")) return isTrue(eval(*node.args[0])) || isTrue(eval(*node.args[1]));
    const QVariant a = eval(*node.args[0]);
    const QVariant b = eval(*node.args[1]);
    if (op == QLatin1String("+")) return add(a, b);
    if (op == QLatin1String("-")) return subtract(a, b);
    if (op == QLatin1String("*")) return multiply(a, b);
    if (op == QLatin1String("/")) return divide(a, b);
    // All six comparisons use the sign from compare. The last return handles ">=", the only
    // operator left among those the parser builds.
    const int c = compare(a, b);
    if (op == QLatin1String("=")) return c == 0;
    if (op == QLatin1String("<>")) return c != 0;
    if (op == QLatin1String("<")) return c < 0;
    if (op == QLatin1String(">")) return c > 0;
    if (op == QLatin1String("<=")) return c <= 0;
    return c >= 0;
}

} // namespace

QVariant evaluate(const Node& node, EvalContext& context) {
    return evaluateAt(node, context, 1);
}

} // namespace reports::engine
