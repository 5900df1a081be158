#pragma once

#include "data/AppError.h"

// What a database error means for the run that met it, as the table of the database's error codes
// (data/DbErrorMeanings.cpp) sorts them.
enum class DbFault {
    Other,
    Busy,           // another workstation holds the rows (lock conflict, deadlock, lock time-out)
    Conflict,       // the rows changed or went on another workstation meanwhile (update conflict)
    ConnectionLost, // the server went away under the call: what it did last is not known
    TimeOut,        // the server did not answer within the limit: the connection was closed under the call
    DiskFull,
    NotADatabase,
    Damaged,
    InUse,       // the file is held by another program
    Unencodable, // a text the database cannot store or give in its character set
    CannotOpen,  // absent, unreadable, a folder that does not exist
    Refused,     // login, shutdown, version: the server will not serve this database now
};

// The one error type of the storage boundary. Its message is in French: for an error of the database, what
// happened and what to do, then the context, then the database's own text on one detail line.
class DbError : public AppError {
public:
    explicit DbError(const QString &message, long sqlCode = 0, DbFault fault = DbFault::Other)
        : AppError(message), m_sqlCode(sqlCode), m_fault(fault) {}
    long sqlCode() const { return m_sqlCode; }
    DbFault fault() const { return m_fault; }
    // The server may have done the last thing asked (a commit) before it went: only a look at the database
    // once it answers again can tell.
    bool outcomeUnknown() const { return m_fault == DbFault::ConnectionLost || m_fault == DbFault::TimeOut; }

private:
    long m_sqlCode;
    DbFault m_fault;
};
