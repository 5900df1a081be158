#pragma once

#include <QString>
#include <stdexcept>

// The root of every error the user is told about. Each kind has its own class under it: the database
// (DbError), a file read or written beside it (FileError), a spreadsheet read or written (SpreadsheetError),
// the declaration (DeclarationError), the electronic certificates (TejError), the payroll (PayrollError).
// Whatever the kind, it carries the French message the user is shown, and a window's handler catches this
// root to show it; what() holds the same text in UTF-8 for the logs and the command-line tool.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
