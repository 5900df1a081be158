/*
 * Converts stored dinar amounts to whole millimes and back; amounts that are not finite or too
 * large become nullopt, or 0 through millimesOrZero.
 */
#include "data/Money.h"

#include "data/NumberFormat.h"

#include <cmath>

std::optional<Millimes> millimesOf(double dinars) {
    if (!std::isfinite(dinars))
        return std::nullopt;
    const double rounded = roundHalfAwayFrom18Digits(dinars * 1000.0);
    // The 1e18 bound keeps the value within 18 digits and well inside qint64 before the cast.
    if (std::fabs(rounded) >= 1e18)
        return std::nullopt;
    return static_cast<Millimes>(rounded);
}

Millimes millimesOrZero(double dinars) {
    return millimesOf(dinars).value_or(0);
}

double dinarsOf(Millimes millimes) {
    return static_cast<double>(millimes) / 1000.0;
}
