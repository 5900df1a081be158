#pragma once

#include "data/DbError.h"

#include <QString>
#include <ibase.h>

// The database's error codes (isc codes, the system's error carried with them, SQLSTATE) as French
// sentences that say what happened and what to do; every DbError made from a failed call of the client
// library is built here.

struct DbErrorMeaning {
    DbFault fault = DbFault::Other;
    QString sentence; // empty when the table does not know the error
};

// The meaning of a failed call's status. `otherDatabase` names a database that is not the program's own
// ("Le fichier de la paie « ... »"): the sentences then speak of it.
DbErrorMeaning dbErrorMeaning(const ISC_STATUS *status, const QString &otherDatabase = {});

// Firebird's own text of the status on one line, its lines joined by " ; ".
QString fbDetailLine(const ISC_STATUS *status);

// The error of a failed call: the meaning, the context, then "Détail : " and Firebird's text on one line.
// An error the table does not know keeps the context and Firebird's text as it stands.
DbError dbErrorOf(const ISC_STATUS *status, const QString &context = {}, const QString &otherDatabase = {});

// The errors of a call given up after `seconds` (DelaiServeur): `cancelled` when the server interrupted it
// on request (nothing of it is kept), otherwise the server answered nothing and its connection was closed.
DbError dbTimeOutError(const ISC_STATUS *status, bool cancelled, const QString &server, int seconds,
                       const QString &context = {});
QString dbTimeOutSentence(const QString &server, int seconds);
