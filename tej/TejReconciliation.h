#pragma once

#include "data/Money.h"

#include <QString>
#include <QStringList>
#include <vector>

class TDatadeclaration;

// The year's certificates on the platform set beside the annual declaration of the same company: since
// 2026 a withholding is deductible only when its certificate is on TEJ, and the administration sets the two
// side by side.
//
// Both sides are counted the way the recapitulative table counts the annexes. The annex side is every row of
// Annexes I to VI of the company and year, on the recap lines it counts on. The certificate side is what the
// platform holds: the certificates of the establishment's months of the year as the files marked deposited
// carried them (a modification replaces a certificate, a cancellation removes it), their journal lines
// grouped per beneficiary and withholding type over the year and sent to the annex and columns the creation
// of annexes would give them. A beneficiary is its identifier (reference/BeneficiaryIdentifiers.h: a tax
// number's 7 digits and letter, whatever the establishment). A recap line is compared when a certificate of
// the year counts on it or, outside Annex I, a withholding type that is certified now (its TEJ operation
// code is an operation or a tax) can reach it: salaries are compared once their certificates exist. A year
// before 2026, when no certificate was required, compares only the lines that carry certificates.
// Every amount is in whole millimes.

// An annex row behind a line of the reconciliation.
struct TejAnnexRowRef {
    int annex = 0; // 1 to 6
    int ordre = 0; // NUMEROORDRE
};

// A certificate behind a line: its reference and the journal header of its payment.
struct TejCertificateRef {
    QString reference;
    int paymentKey = 0; // CLEPAIEMENT
    QString codeSociete, exercice;
    int numero = 0; // the header's number when the certificate was first given
};

struct TejReconciliationLine {
    enum class Finding {
        WithoutCertificate, // declared in the annexes, no certificate on the platform: not deductible
        WithoutAnnexRow,    // a certificate the annexes do not declare
        AmountsDiffer,
    };
    Finding finding = Finding::AmountsDiffer;
    QString beneficiary; // its key, beneficiaryKey()
    QString identifier;  // as shown: "MF 0000123L"
    QString name;
    int ordre = 0;     // of the recap line, 1 to 37; 0 for a certificate whose type no annex declares
    QString lineCode;  // "021"; "hors tableau" for ordre 0
    QStringList codes; // the certificates' operation codes on the line
    Millimes annexGross = 0, annexWithheld = 0;
    Millimes certificateGross = 0, certificateWithheld = 0;
    std::vector<TejAnnexRowRef> annexRows;
    std::vector<TejCertificateRef> certificates;

    // "Sans certificat", "Sans ligne d'annexe", "Montants différents".
    QString findingText() const;
};

// One recap line's totals on both sides.
struct TejReconciliationTotal {
    int ordre = 0;
    QString lineCode;
    bool compared = false;
    Millimes annexGross = 0, annexWithheld = 0;
    Millimes certificateGross = 0, certificateWithheld = 0;
    int differences = 0;
};

struct TejReconciliation {
    QString code;                               // the company's 12 characters
    QString exercice;                           // its fiscal year
    int certificates = 0;                       // on the platform for the year
    int annexRows = 0;                          // of Annexes I to VI
    std::vector<TejReconciliationLine> lines;   // the differences, by recap line then beneficiary
    std::vector<TejReconciliationTotal> totals; // the recap lines with an amount on either side, in order
    TejReconciliationTotal year;                // the compared lines together (ordre 0)
    // Identifier warnings (never blocking) and what could not be counted, in French.
    QStringList warnings;

    bool agrees() const { return lines.empty(); }
};

// The reconciliation of a company (its 12 characters: the certificates are those of its establishment) and
// fiscal year. Reads the annexes and the certificates once each, as streams; memory holds one entry per
// beneficiary and recap line. Throws DbError; TejError when the certificates' tables are missing or the
// code has no tax number; DeclarationError when an annex row cannot be counted (as the recap says it).
TejReconciliation reconcileTejYear(TDatadeclaration &dm, const QString &code, const QString &exercice);

// The same for the company marked "O" and its fiscal year; TejError when none is marked.
TejReconciliation reconcileMarkedCompany(TDatadeclaration &dm);

// The reconciliation as text, for the command line and the logs: the heading, the differences with their
// amounts, the totals per recap line and for the year, the warnings.
QString tejReconciliationText(const TejReconciliation &r);

// "1 234,567": millimes as dinars with three decimals, exact.
QString tejDinars(Millimes millimes);
