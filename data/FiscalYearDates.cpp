/*
 * Picks the dates a window proposes from the fiscal year, falling back to today when the year is
 * not a number or is the current one.
 */
#include "data/FiscalYearDates.h"

namespace {

// The year as a number; 0 when it is none.
int yearOf(const QString &exercice) {
    bool ok = false;
    const int year = exercice.trimmed().toInt(&ok);
    // A text that is not a number, or a value outside 1 to 9999, gives 0, which both callers treat
    // as no year.
    return ok && year > 0 && year < 10000 ? year : 0;
}

} // namespace

QDate defaultEntryDate(const QString &exercice, const QDate &today) {
    const int year = yearOf(exercice);
    if (year == 0 || year == today.year())
        return today;
    return QDate(year, 12, 31);
}

DatePeriod defaultPeriod(const QString &exercice, const QDate &today) {
    const int year = yearOf(exercice);
    if (year == 0 || year == today.year())
        return {today, today};
    return {QDate(year, 1, 1), QDate(year, 12, 31)};
}
