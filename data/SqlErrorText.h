#pragma once

#include <QString>

// A refusal of a typed SQL statement as the user reads it: what went wrong in French, line by line, from
// the words of Firebird's message ("Dynamic SQL Error", "Token unknown - line 1, column 8", ...), then the
// database's own message as it stands, for whoever needs it.
QString sqlRefusalInFrench(const QString &databaseMessage);
