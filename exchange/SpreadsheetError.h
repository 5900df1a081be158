#pragma once

#include "data/AppError.h"

// A spreadsheet or table file that cannot be read or written: the message, in French, names the file and
// where in it the fault lies.
class SpreadsheetError : public AppError {
public:
    explicit SpreadsheetError(const QString &message) : AppError(message) {}
};
