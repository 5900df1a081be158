#pragma once

#include "tej/TejCertificate.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TDatadeclaration;

// A supplier journal header paid in the month, as the certificates file sees it: its certificate when
// the header holds all the platform needs, else what it lacks.
struct TejHeader {
    QString exercice;
    int numero = 0;
    int code = 0; // third party
    QDate date;
    QString name;
    double gross = 0;
    double withheld = 0;
    QStringList missing;                       // French, each naming the field
    std::optional<TejCertificate> certificate; // set when `missing` is empty (no reference yet)
    // "N°Ordre 12 (2026) BEN SALAH" for the messages.
    QString label() const;
};

// The headers of a company whose withholding date falls in the month, in date and number order.
// Throws DbError; TejError when the database lacks the tables of the certificates.
std::vector<TejHeader> readTejMonth(TDatadeclaration &dm, const QString &companyCode, int year, int month);
