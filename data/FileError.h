#pragma once

#include "data/AppError.h"

// A file read or written beside the database (import settings, a library the program loads) that cannot
// be, with the French message naming the file and what is wrong with it.
class FileError : public AppError {
public:
    explicit FileError(const QString &message) : AppError(message) {}
};
