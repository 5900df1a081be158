#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// Amounts are stored as floating dinars (DOUBLE PRECISION columns); whatever is written into a file,
// printed or totalled counts whole millimes. This is the one conversion between the two.
//
// Rounding rule: the dinars times 1000, taken to 18 significant decimal digits, then rounded to a whole
// number with a half going away from zero (1.0005 gives 1001, -2.0005 gives -2001, 4.999995 gives 5000).
// A stored amount is rounded once, where it is read; a total is the sum of the rounded millimes, so that a
// total written or printed is always the sum of the amounts listed with it, whatever their order.
using Millimes = qint64;

// The millimes of an amount in dinars; nullopt when it is not a finite number or does not fit 18 digits.
std::optional<Millimes> millimesOf(double dinars);
// The same, an amount that cannot be converted counting as 0 (for prints of values already stored).
Millimes millimesOrZero(double dinars);
// The dinars of a number of millimes, for the display masks (exact to the millime below 2^53 millimes).
double dinarsOf(Millimes millimes);
