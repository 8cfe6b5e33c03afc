#pragma once

#include <QString>
#include <stdexcept>

// An error a person can act on: the message names what failed and where.
class FieldpostError : public std::runtime_error
{
public:
    explicit FieldpostError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};
