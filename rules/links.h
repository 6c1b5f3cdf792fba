#pragma once

#include <QString>

namespace rules {

// What a money entry belongs to. Arguments say which of the three links is set (not null).
// 1: none, 2: only the first, 3: only the second, 4: only the third, 0: more than one (inconsistent).
int LinkKind(bool a, bool b, bool c);

// Link texts shown for money entries.
inline const QString OrderLinkPattern = QStringLiteral("Квитанция № %0:s от %1:s");
inline const QString OrderLinkMaterials = QStringLiteral(", материалы");
inline const QString OrderLinkWorks = QStringLiteral(", работы");
inline const QString ThisOrderText = QStringLiteral("Эта квитанция");
inline const QString ThisOrderMaterialPrefix = QStringLiteral("Материал этой квитанции: ");
inline const QString ThisOrderWorkPrefix = QStringLiteral("Работа этой квитанции: ");
inline const QString NoLinkText = QStringLiteral("-");
inline const QString BadLinkText = QStringLiteral("??");

// Cash-book text of a link. Kinds 2, 3 and 4 give the order text with the receipt number n and the
// order's date text, followed by nothing, ", материалы" or ", работы"; kind 1 gives "-" and any
// other kind "??".
QString OrderLinkText(const QString& n, const QString& dateText, int kind);

// A number as a field's plain text: general format with at most 15 significant digits, trailing
// zeros dropped, a decimal comma, no grouping ("150", "2,5", "0,0001"); very large or very small
// values in exponent form ("1E15", "1,5E-5").
QString PlainNumberText(double v);

// Description of a material line: full name + " ( +" + received + unit + "; -" + written off + unit + ")".
QString MaterialLineDescription(const QString& fullName, const QString& iqntText, const QString& unitName,
                                const QString& qntText);

// Description of a work line: name + " (" + quantity + "x" + price + ")", e.g. "Пайка (2x150,00)".
QString WorkLineDescription(const QString& workName, const QString& qntText, const QString& priceText);

} // namespace rules
