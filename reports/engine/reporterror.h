#pragma once

#include <QString>
#include <stdexcept>

namespace reports::engine {

// The one error of the report engine: a template that is missing, damaged or names something unknown,
// a picture file that cannot be read, an output that cannot be written. The message is Russian and
// names the file and, for a template, the line and the name at fault.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

    // "Шаблон отчета FILE, строка LINE: TEXT" (without the line when it is 0).
    static ReportError inTemplate(const QString& file, int line, const QString& text);

private:
    QString m_message;
};

// Throws ReportError::inTemplate.
[[noreturn]] void failInTemplate(const QString& file, int line, const QString& text);

} // namespace reports::engine
