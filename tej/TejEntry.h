#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class TDatadeclaration;

// What the certificates file needs of a third party beyond TIERS (table TEJTIERS).
struct TejThirdParty {
    int code = 0;
    QString email;
    QString phone;
    QDate birthDate;
    QString country;  // ISO 3166 two letters
    QString resident; // "1", "0" or empty (the default of the identifier type)
    QString regime;   // a CAS of TEJTYPEOPERATION: E, P, Q, D, N, A or empty
};

// The regimes a third party may have, as the entry lists them ("E: Exonéré", ...); the first is empty.
QStringList tejRegimeChoices();

TejThirdParty readTejThirdParty(TDatadeclaration &dm, int code); // an empty one when none is stored
// What is wrong, in French, each naming its field; `identifierType` is the third party's TYPEIDENTIFIANT,
// which decides whether the date of birth and the country are required. Empty values are allowed where
// the file does not need them; the e-mail and phone are always required once anything is entered.
QStringList tejThirdPartyProblems(const TejThirdParty &data, const QString &identifierType);
// Checks, then stores; throws TejError with the problems, DbError.
void saveTejThirdParty(TDatadeclaration &dm, const TejThirdParty &data, const QString &identifierType);

// What the file needs of a supplier journal line beyond RTENUEALASOURCE (table TEJLIGNE).
struct TejLineKey {
    QString codeSociete;
    QString exercice;
    int numero = 0;
    int typeRetenue = 0;
};
struct TejLine {
    std::optional<double> vatRate;   // percent
    std::optional<double> vatAmount; // dinars, within the gross VAT included
    QString operationCode;           // empty: the type's
    QString invoiceYear;             // empty: the year of the payment
    bool cnpc = false;
    bool pCharge = false;
};

TejLine readTejLine(TDatadeclaration &dm, const TejLineKey &key);
// `gross` is the line's gross amount VAT included, which the VAT may not exceed.
QStringList tejLineProblems(const TejLine &line, double gross);
void saveTejLine(TDatadeclaration &dm, const TejLineKey &key, const TejLine &line, double gross);
