#pragma once

#include "data/CompanyScope.h"
#include "report/ReportLayout.h"

class TDatadeclaration;

// The withholding certificate, the page a payer gives the beneficiary as proof of the tax withheld: from a
// supplier withholding header (the company pays, the supplier benefits) or from a client withholding (the
// client pays, the company benefits).

// A party of the certificate: its name, its address and its 12-character tax identification.
struct CertificateParty {
    QString name, address, taxIdentification;
};

// The marked company as the certificate names it: RAISON_SOCIALE; RUE, two blanks and VILLE; the declarant
// code. Every text empty when no company is marked. Throws DbError.
CertificateParty markedCompanyParty(TDatadeclaration &dm);

// The certificate of the supplier header NUMERO of a company and year: a detail row per line, the header's
// totals and the invoice lists of the page's lines. Throws AppError, in French, when there is no such
// header, and DbError.
report::Report supplierCertificate(TDatadeclaration &dm, const CompanyScope &scope, int numero);

// The certificate of the client withholding NUMERO of a company and year. Throws as above.
report::Report clientCertificate(TDatadeclaration &dm, const CompanyScope &scope, int numero);
