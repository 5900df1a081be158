#pragma once

#include <QDate>
#include <QString>

// The dates a window proposes within the fiscal year being worked, so that a journal kept after the year's
// end does not fill itself with the dates of another year. A year that is not a number gives today.

// A new entry: today when today falls in the year, else the year's last day.
QDate defaultEntryDate(const QString &exercice, const QDate &today = QDate::currentDate());

// A period: today to today when today falls in the year, else the whole year.
struct DatePeriod {
    QDate from;
    QDate to;
};
DatePeriod defaultPeriod(const QString &exercice, const QDate &today = QDate::currentDate());
