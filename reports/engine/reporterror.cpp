/*
 * Builds the template error messages, with or without a line number, and throws them.
 */
#include "reporterror.h"

namespace reports::engine {

ReportError ReportError::inTemplate(const QString& file, int line, const QString& text) {
    // A line of 0 or below gives the shorter form without the line.
    if (line > 0)
        return ReportError(QStringLiteral("Шаблон отчета «%1», строка %2: %3").arg(file).arg(line).arg(text));
    return ReportError(QStringLiteral("Шаблон отчета «%1»: %2").arg(file, text));
}

void failInTemplate(const QString& file, int line, const QString& text) {
    throw ReportError::inTemplate(file, line, text);
}

} // namespace reports::engine
