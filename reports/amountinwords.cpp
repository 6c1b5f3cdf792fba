/*
 * Spells a money amount in Russian words. AmountInWords splits the magnitude into whole units and
 * two fraction digits and cuts the whole part into three-digit groups from trillions down.
 * GroupWords spells each nonzero group with its hundreds, tens or teens and units words, followed
 * by the scale's noun in the form chosen by formFor. Thousands take feminine units; the amount
 * ends with the fraction as two digits and the minor unit's noun.
 */
#include "amountinwords.h"

#include <QStringList>

namespace reports {

namespace {

// Each word list is indexed 1 to 9; entry 0 is unused.
const char16_t* const UnitsMasculine[] = {u"",     u"один",  u"два",  u"три",    u"четыре",
                                          u"пять", u"шесть", u"семь", u"восемь", u"девять"};
const char16_t* const UnitsFeminine[] = {u"",     u"одна",  u"две",  u"три",    u"четыре",
                                         u"пять", u"шесть", u"семь", u"восемь", u"девять"};
const char16_t* const Tens[] = {u"",          u"десять",     u"двадцать",  u"тридцать",    u"сорок",
                                u"пятьдесят", u"шестьдесят", u"семьдесят", u"восемьдесят", u"девяносто"};
const char16_t* const Teens[] = {
    u"",           u"одиннадцать", u"двенадцать", u"тринадцать",   u"четырнадцать",
    u"пятнадцать", u"шестнадцать", u"семнадцать", u"восемнадцать", u"девятнадцать"};
const char16_t* const Hundreds[] = {u"",        u"сто",      u"двести",  u"триста",    u"четыреста",
                                    u"пятьсот", u"шестьсот", u"семьсот", u"восемьсот", u"девятьсот"};

// A noun in its three forms: after a number ending in 1, in 2 to 4, and otherwise.
struct Noun {
    // Indexed by formFor's result minus one.
    const char16_t* forms[3];
};

const Noun Rouble{{u"рубль", u"рубля", u"рублей"}};
const Noun Kopeck{{u"копейка", u"копейки", u"копеек"}};
const Noun Dollar{{u"доллар", u"доллара", u"долларов"}};
const Noun Cent{{u"цент США", u"цента США", u"центов США"}};
const Noun Thousand{{u"тысяча", u"тысячи", u"тысяч"}};
const Noun Million{{u"миллион", u"миллиона", u"миллионов"}};
const Noun Milliard{{u"миллиард", u"миллиарда", u"миллиардов"}};
const Noun Trillion{{u"триллион", u"триллиона", u"триллионов"}};

QString word(const char16_t* w) {
    return QString::fromUtf16(w);
}

// Form number (1, 2 or 3) for a number 0 to 99.
int formFor(int n) {
    // 11 to 19 always take the third form: 12 gives 3, 21 gives 1, 23 gives 2, 25 and 0 give 3.
    if (n >= 11 && n <= 19) return 3;
    const int last = n % 10;
    if (last == 1) return 1;
    if (last >= 2 && last <= 4) return 2;
    return 3;
}

const Noun& nounOf(Scale scale, bool dollars) {
    switch (scale) {
    case Scale::Thousands:
        return Thousand;
    case Scale::Millions:
        return Million;
    case Scale::Milliards:
        return Milliard;
    case Scale::Trillions:
        return Trillion;
    case Scale::Units:
        break;
    }
    // Scale::Units falls through to the currency's own noun.
    return dollars ? Dollar : Rouble;
}

} // namespace

QString GroupWords(int count, Scale scale, bool dollars) {
    // Only the thousands noun is feminine: "одна тысяча", "две тысячи".
    const char16_t* const* units = scale == Scale::Thousands ? UnitsFeminine : UnitsMasculine;
    QStringList words;
    const int h = count / 100;
    if (h > 0) words << word(Hundreds[h]);
    const int rest = count % 100;
    // Groups ending in 00 or in 10 to 19, such as 100 or 115, keep the third form.
    int form = 3;
    if (rest >= 20) {
        words << word(Tens[rest / 10]);
        if (rest % 10 > 0) words << word(units[rest % 10]);
        form = formFor(rest);
    } else if (rest >= 11) {
        // Teens starts at eleven, so rest 15 gives index 5.
        words << word(Teens[rest - 10]);
    } else if (rest == 10) {
        words << word(Tens[1]);
    } else if (rest > 0) {
        words << word(units[rest]);
        form = formFor(rest);
    }
    words << word(nounOf(scale, dollars).forms[form - 1]);
    return words.join(QLatin1Char(' '));
}

QString AmountInWords(rules::Currency value, bool dollars) {
    const std::int64_t raw = value.raw();
    // Unsigned magnitude, so that even the smallest currency value has one.
    const quint64 magnitude = raw < 0 ? quint64(0) - quint64(raw) : quint64(raw);
    quint64 whole = magnitude / quint64(rules::Currency::Scale);
    // The remainder below one unit, divided by 100, gives the kopecks; any lower digits are
    // dropped by the integer division, not rounded.
    const int fraction = int(magnitude % quint64(rules::Currency::Scale) / 100);

    struct Step {
        quint64 size;
        Scale scale;
    };
    static const Step steps[] = {{1000000000000ULL, Scale::Trillions},
                                 {1000000000ULL, Scale::Milliards},
                                 {1000000ULL, Scale::Millions},
                                 {1000ULL, Scale::Thousands},
                                 {1ULL, Scale::Units}};

    QStringList parts;
    if (whole == 0) parts << QStringLiteral("ноль");
    int unitsCount = 0;
    // Example: 1 021 000.50 gives one million as "один миллион", 21 thousands as "двадцать одна
    // тысяча", 0 units, then "50 копеек".
    for (const Step& step : steps) {
        const quint64 count = whole / step.size;
        whole -= count * step.size;
        if (step.scale == Scale::Units) unitsCount = int(count);
        if (count > 0) parts << GroupWords(int(count), step.scale, dollars);
    }
    // With no units group, as for 5000 or 0, the currency noun is still written, in its third
    // form: "пять тысяч рублей".
    if (unitsCount == 0) parts << word((dollars ? Dollar : Rouble).forms[2]);

    const Noun& small = dollars ? Cent : Kopeck;
    // The fraction is padded to two digits: 5 gives "05 копеек", 1 gives "01 копейка".
    parts << QString::number(fraction).rightJustified(2, QLatin1Char('0')) + QLatin1Char(' ') +
                 word(small.forms[formFor(fraction) - 1]);

    QString text = parts.join(QLatin1Char(' '));
    // The text is never empty, since the fraction part is always added.
    text[0] = text[0].toUpper();
    return text;
}

} // namespace reports
