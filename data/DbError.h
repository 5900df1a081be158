#pragma once

#include "data/AppError.h"

// The one error type of the storage boundary. It carries the database layer's own message, in French
// where the message is ours (a required field, a bad path) and as Firebird wrote it otherwise.
class DbError : public AppError {
public:
    explicit DbError(const QString &message, long sqlCode = 0) : AppError(message), m_sqlCode(sqlCode) {}
    long sqlCode() const { return m_sqlCode; }

private:
    long m_sqlCode;
};
