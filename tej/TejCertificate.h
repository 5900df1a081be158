#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

// A certificate as the file carries it. Amounts are whole millimes, rates hundredths of a percent: they
// come from the journal's dinars through the one money boundary (declaration/FieldEncoding) and are
// summed as integers from there on.
struct TejTax {
    QString code;          // RSTVA25, RSTVA100
    qint64 rateHundredths; // 2500 for 25 %
    qint64 amount;         // millimes
};

struct TejOperation {
    QString code; // IdTypeOperation
    int invoiceYear = 0;
    bool cnpc = false;
    bool pCharge = false;
    qint64 rateHundredths = 0; // TauxRS
    bool hasVat = false;
    qint64 vatRateHundredths = 0;
    qint64 ht = 0, tva = 0, ttc = 0, rs = 0;
    std::vector<TejTax> taxes;
    qint64 taxTotal() const {
        qint64 t = 0;
        for (const TejTax &x : taxes)
            t += x.amount;
        return t;
    }
    qint64 net() const { return ttc - rs - taxTotal(); }
};

struct TejBeneficiary {
    enum class Kind { TaxNumber, Cin, ResidenceCard, Other };
    Kind kind = Kind::TaxNumber;
    QString identifier;
    QDate birthDate;  // CIN, residence card
    QString country;  // residence card, other identifier
    QString category; // PP or PM
    bool resident = true;
    QString name, address, activity, email, phone; // cleaned texts
};

// A journal line a certificate carries, as the annexes count it: the amounts of the certificate (the gross
// of its operation, or of the VAT line, and what the certificate says withheld), with the line's type, kind
// of amounts and category, which choose the annex and the recap line. Kept with each file the platform
// receives, for the reconciliation with the annual declaration; not written to the file.
struct TejJournalLine {
    int type = 0;
    QString code;          // the operation or tax code it is certified under
    QString kindOfAmounts; // TYPEMONTANTS as stored
    QString category;      // CATEGORIERETENUE as stored
    qint64 rateHundredths = 0;
    qint64 gross = 0, withheld = 0; // millimes
};

struct TejCertificate {
    // The journal header it is made from.
    QString exercice;
    int numero = 0;
    QString reference;
    TejBeneficiary beneficiary;
    QDate paymentDate;
    std::vector<TejOperation> operations;
    std::vector<TejJournalLine> journalLines; // in the order of the journal's lines
    // The beneficiary as the journal header names it: identifier type code, identifier and person code
    // (PHYSIQUEMORALE) as stored.
    QString identifierType, identifier, person;
};

// One file: one declarant, one month, one acte.
struct TejFileContent {
    QString declarantTaxNumber; // 7 digits and the letter
    QString declarantCategory;  // PP or PM
    int acte = 0;               // 0 initial, 1 rectificative
    int year = 0;
    int month = 0;
    std::vector<TejCertificate> added;
    std::vector<TejCertificate> modified;
    QStringList cancelled; // references
    // "0001238L-2024-01-0.xml"
    QString fileName() const;
};
