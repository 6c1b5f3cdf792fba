#pragma once

#include <QString>
#include <stdexcept>

namespace core {

// An error of the database or of the data layer; carries the engine's own message.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// A silent abort of a dataset operation: the operation stops, nobody is told.
class AbortError : public std::exception {
public:
    const char* what() const noexcept override { return "operation aborted"; }
};

} // namespace core
