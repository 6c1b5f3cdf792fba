/*
 * Builds the texts of money entries and order lines. LinkKind maps which of three links is set to
 * a kind number, and OrderLinkText turns that kind into the cash-book text through a one-pass
 * placeholder fill. PlainNumberText renders a double with a decimal comma from its
 * 15-significant-digit scientific form. The two description functions join a name with figures
 * already formatted by the caller.
 */
#include "rules/links.h"

#include <cmath>

namespace rules {

int LinkKind(bool a, bool b, bool c) {
    // Each flag is one bit, so only the masks with one bit or none map to a kind; masks 3, 5, 6
    // and 7 mean two or more links and fall to 0.
    const int mask = (a ? 1 : 0) + (b ? 2 : 0) + (c ? 4 : 0);
    switch (mask) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 3;
    case 4:
        return 4;
    default:
        return 0;
    }
}

namespace {

// Fills "%0:s" and "%1:s" in one pass, so a value that itself contains a placeholder stays as is.
QString fillPattern(const QString& pattern, const QString& arg0, const QString& arg1) {
    QString result;
    result.reserve(pattern.size() + arg0.size() + arg1.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QStringView rest = QStringView(pattern).mid(i);
        if (rest.startsWith(u"%0:s")) {
            result += arg0;
            // Skips the other three characters of the placeholder; the loop's ++i passes the
            // fourth.
            i += 3;
        } else if (rest.startsWith(u"%1:s")) {
            result += arg1;
            i += 3;
        } else {
            result += pattern[i];
        }
    }
    return result;
}

} // namespace

QString OrderLinkText(const QString& n, const QString& dateText, int kind) {
    switch (kind) {
    case 1:
        return NoLinkText;
    case 2:
        return fillPattern(OrderLinkPattern, n, dateText);
    case 3:
        return fillPattern(OrderLinkPattern, n, dateText) + OrderLinkMaterials;
    case 4:
        return fillPattern(OrderLinkPattern, n, dateText) + OrderLinkWorks;
    default:
        return BadLinkText;
    }
}

QString PlainNumberText(double v) {
    if (std::isnan(v)) return QStringLiteral("NAN");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (v == 0) return QStringLiteral("0");

    // 15 significant digits and the decimal exponent of the first one: "d.dddddddddddddde±x".
    const QString sci = QString::number(std::fabs(v), 'e', 14);
    const qsizetype ePos = sci.indexOf(QLatin1Char('e'));
    // Example: 1234.5 gives "1.23450000000000e+03", so the digits are "123450000000000" and the
    // exponent is 3; trimming leaves "12345".
    QString digits = sci.left(ePos);
    digits.remove(QLatin1Char('.'));
    const int exponent = sci.mid(ePos + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);

    QString text;
    // Exponents from -4 through 14 are written out in full; all others use the E form, so 1e15 is
    // "1E15" and 0.000015 is "1,5E-5".
    if (exponent >= 15 || exponent < -4) {
        text = digits.left(1);
        if (digits.size() > 1) text += QLatin1Char(',') + digits.mid(1);
        text += QLatin1Char('E') + QString::number(exponent);
    } else if (exponent < 0) {
        // 0.0025 has digits "25" and exponent -3, so two zeros after "0," give "0,0025".
        text = QStringLiteral("0,") + QString(-exponent - 1, QLatin1Char('0')) + digits;
    } else if (digits.size() <= exponent + 1) {
        // A whole number is padded with zeros: 150 has digits "15" and exponent 2, giving "150".
        text = digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
    } else {
        // For 1234.5 the first exponent + 1 = 4 digits go before the comma: "1234" + "," + "5".
        text = digits.left(exponent + 1) + QLatin1Char(',') + digits.mid(exponent + 1);
    }
    // The digits were taken from the absolute value, so the sign is put back only here.
    return v < 0 ? QLatin1Char('-') + text : text;
}

QString MaterialLineDescription(const QString& fullName, const QString& iqntText, const QString& unitName,
                                const QString& qntText) {
    return fullName + QStringLiteral(" ( +") + iqntText + unitName + QStringLiteral("; -") + qntText +
           unitName + QLatin1Char(')');
}

QString WorkLineDescription(const QString& workName, const QString& qntText, const QString& priceText) {
    return workName + QStringLiteral(" (") + qntText + QLatin1Char('x') + priceText + QLatin1Char(')');
}

} // namespace rules
