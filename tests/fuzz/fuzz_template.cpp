// Fuzz target: a report template as a workshop may have edited it. The text is read as a template and,
// when it reads, prepared over small rows of every dataset the shipped templates use; it is also parsed
// as a text with [expressions] and each expression evaluated over values of every kind. A template
// error is an expected outcome; a crash, a hang or a leak is a finding.
#include "reports/engine/expression.h"
#include "reports/engine/memoryrowsource.h"
#include "reports/engine/report.h"
#include "reports/engine/reporterror.h"
#include "reports/engine/value.h"
#include "rules/currency.h"

#include <QDate>
#include <QGuiApplication>
#include <QImage>
#include <cstdint>
#include <memory>
#include <vector>

using namespace reports::engine;

namespace {

// A value of every kind an expression meets, chosen by the name that asks for it.
QVariant sampleValue(const QString& name, int row) {
    switch ((qHash(name) + uint(row)) % 8) {
    case 0:
        return QVariant::fromValue(rules::Currency::fromRaw(12345678 * (row + 1)));
    case 1:
        return qlonglong(row == 0 ? 9223372036854775807LL : -3);
    case 2:
        return 0.585 * (row + 1);
    case 3:
        return QStringLiteral("Золото 585, кольцо №%1").arg(row);
    case 4:
        return QDate(2026, 3, 5).addDays(row);
    case 5:
        return QDateTime(QDate(2026, 3, 12), QTime(14, 5), Qt::UTC);
    case 6:
        return QVariant();
    default:
        return row % 2 == 0;
    }
}

const QStringList& datasetNames() {
    static const QStringList names{"bdsRpt1",  "bdsRpt1_1", "bdsRpt1_2", "bdsRpt4_6", "qrRpt1_1",
                                   "qrRpt1_4", "qrRpt2_1",  "qrRpt2_2",  "qrRpt2_3",  "qrRpt2_4",
                                   "qrRpt3",   "qrRpt4_1",  "qrRpt4_2",  "qrOrd"};
    return names;
}

const QStringList& fieldNames() {
    static const QStringList names{
        "Adr",     "Am",     "Amnt", "Amt",    "BQnt",         "ClntAdr", "ClntNm", "ClntTel",
        "Cnt",     "Cntnt",  "Cont", "DmgNm",  "Dt",           "DvcNm",   "Eml",    "FullTMCNm",
        "IBQnt",   "INN",    "In",   "InNQnt", "InQnt",        "MCont",   "MInArt", "MLoss",
        "MRmd",    "Mny",    "N",    "NRmd",   "Nm",           "Nts",     "ODt",    "Out",
        "OutNQnt", "OutQnt", "PosN", "PrdNm",  "Rmd",          "SBQnt",   "SIBQnt", "ServCode",
        "Tel",     "UntNm",  "WWW",  "WrkNm",  "clcFullTMCNm", "clcLnk",  "Sum",    "Qnt"};
    return names;
}

// The rows, variables and functions a template is prepared with, made once.
struct Bindings {
    std::vector<std::unique_ptr<MemoryRowSource>> sources;
    QHash<QString, QVariant> variables;

    Bindings() {
        for (const QString& ds : datasetNames()) {
            QList<QVariantList> rows;
            for (int r = 0; r < 2; ++r) {
                QVariantList row;
                for (const QString& f : fieldNames())
                    row << sampleValue(ds + f, r);
                rows << row;
            }
            sources.push_back(std::make_unique<MemoryRowSource>(fieldNames(), rows));
        }
        QImage sketch(8, 6, QImage::Format_RGB32);
        sketch.fill(Qt::darkGreen);
        variables = {{"vFDt", QDate(2026, 1, 1)},
                     {"vLDt", QDate(2026, 1, 31)},
                     {"vRpt5TtlMny", QVariant::fromValue(rules::Currency::fromInt(1500))},
                     {"vRpt5DvcMny", QVariant::fromValue(rules::Currency::fromInt(3000))},
                     {"vRpt5AllMny", QVariant::fromValue(rules::Currency::fromInt(4500))},
                     {"vTMCCls", 3},
                     {"vSketch", sketch},
                     {"vText", QStringLiteral("текст")}};
    }

    void bind(Report& r) const {
        for (qsizetype i = 0; i < datasetNames().size(); ++i)
            r.setDataSource(datasetNames()[i], sources[size_t(i)].get());
        for (auto v = variables.cbegin(); v != variables.cend(); ++v)
            r.setVariable(v.key(), v.value());
        r.setFunction("MoneyToStr", [](const QVariantList& a) { return formatValue(a.value(0)); });
        r.setFunction("RoundTo", [](const QVariantList& a) { return a.value(0); });
    }
};

// Every name answers: fields and variables with a value of some kind, functions with their first argument.
class AnyContext : public EvalContext {
public:
    QVariant field(const QString& dataset, const QString& name) override {
        return sampleValue(dataset + name, 0);
    }
    QVariant variable(const QString& name) override { return sampleValue(name, 1); }
    QVariant call(const QString&, const QVariantList& args) override { return args.value(0); }
    QVariant aggregate(const Node& node) override { return sampleValue(node.name, 2); }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv); // fonts for measuring texts
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Bindings bindings;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        Report r;
        r.loadFromString(text, QStringLiteral("fuzz.lrf"));
        bindings.bind(r);
        r.prepare();
    } catch (const ReportError&) {
    }
    try {
        AnyContext context;
        for (const TextPart& part : parseText(text)) {
            if (!part.expr) continue;
            try {
                formatValue(evaluate(*part.expr, context));
            } catch (const EvalError&) {
            }
        }
    } catch (const ParseError&) {
    }
    return 0;
}
