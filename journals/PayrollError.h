#pragma once

#include "data/AppError.h"

// A payroll that cannot be read into the annex (no payroll database named, a file that is not one, a
// fiscal year that is not a year), with the French message the user is shown.
class PayrollError : public AppError {
public:
    explicit PayrollError(const QString &message) : AppError(message) {}
};
