#pragma once

#include <QString>
#include <stdexcept>

// The root of the program's own errors: whatever the layer that throws it (the database, the declaration,
// a file being read or written), it carries the French message the user is shown. what() holds the same
// text in UTF-8 for the logs and the command-line tool.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
