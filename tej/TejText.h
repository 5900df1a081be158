#pragma once

#include <QDate>
#include <QString>

// Texts as the platform takes them: plain ASCII, accents removed, the characters and sequences it refuses
// (quotes, ";", "&", "*", "--", "/*", guillemets, angle brackets, links, control characters) replaced by a
// blank, blanks collapsed. The platform's exact list is not published: anything doubtful is replaced.
QString tejText(const QString &text);

// Checks of the values the platform checks, each giving the French message that names the field, or an
// empty text when the value is right. `field` is the caption the user sees.
QString tejEmailProblem(const QString &email, const QString &field = QStringLiteral("E-mail"));
// CIN: exactly 8 digits.
QString tejCinProblem(const QString &cin, const QString &field = QStringLiteral("N° CIN"));
// Tax number: 7 digits and its key letter (the first 8 characters of a 13-character identifier).
QString tejTaxNumberProblem(const QString &taxNumber,
                            const QString &field = QStringLiteral("Matricule fiscal"));
QString tejCountryProblem(const QString &country, const QString &field = QStringLiteral("Pays"));
QString tejBirthDateProblem(const QDate &date, const QString &field = QStringLiteral("Date de naissance"));
QString tejYearProblem(const QString &year, const QString &field = QStringLiteral("Année de facturation"));

// The 7 digits and the letter of a tax number as stored (blank-padded, with category and establishment
// after it), upper-cased; the text as typed when it does not start so.
QString tejTaxNumber(const QString &identifier);
// DD/MM/YYYY.
QString tejDate(const QDate &date);
// A date typed as DD/MM/YYYY; invalid when it is not a real calendar date.
QDate tejParseDate(const QString &text);
