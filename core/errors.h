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

// A refusal of an operation the user asked for, by a rule of the business ("the order could not be
// saved", "this material is a folder"): the operation did nothing, and the message says why in the user's
// words. Windows let it reach their error boundary, which shows the message as a warning.
class UserError : public std::runtime_error {
public:
    explicit UserError(const QString& message)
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
