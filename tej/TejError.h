#pragma once

#include "data/AppError.h"

// A certificates file that cannot be made, checked or written, or TEJ data refused, with the French
// message the user is shown.
class TejError : public AppError {
public:
    explicit TejError(const QString &message) : AppError(message) {}
};
