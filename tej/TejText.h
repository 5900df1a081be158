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
// A third party's identifier by its type: a tax number (1) or a CIN (2) as the platform takes them; the
// other types are not checked.
QString tejIdentifierProblem(const QString &type, const QString &identifier, const QString &field);
// Tax number: 7 digits and its key letter (the first 8 characters of a 13-character identifier).
QString tejTaxNumberProblem(const QString &taxNumber,
                            const QString &field = QStringLiteral("Matricule fiscal"));
QString tejCountryProblem(const QString &country, const QString &field = QStringLiteral("Pays"));
QString tejBirthDateProblem(const QDate &date, const QString &field = QStringLiteral("Date de naissance"));
QString tejYearProblem(const QString &year, const QString &field = QStringLiteral("Année de facturation"));

// DD/MM/YYYY.
QString tejDate(const QDate &date);
// A date typed as DD/MM/YYYY; invalid when it is not a real calendar date.
QDate tejParseDate(const QString &text);
