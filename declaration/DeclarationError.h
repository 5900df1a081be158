#pragma once

#include "data/AppError.h"

#include <QString>

// A declaration that cannot be computed, checked or written, with the French message the user is shown.
class DeclarationError : public AppError {
public:
    explicit DeclarationError(const QString &message) : AppError(message) {}
};

// "Annexe I" to "Annexe VII".
QString annexName(int annex);
// A number as the messages show it: French decimal comma, no grouping ("-5,000").
QString shownNumber(double value, int decimals);
