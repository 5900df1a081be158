#pragma once

#include "tej/TejCertificate.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class RowCursor;
class TDatadeclaration;

// The reference a payment has in the month, not cancelled on the platform: given when a file first
// carried its certificate, kept by every later file of the month.
struct TejSent {
    QString reference;
    bool deposited = false; // a deposited file carried it: the platform holds it
    QString digest;         // of the certificate as deposited last; empty when never deposited
};

// A supplier journal header paid in the month, as the certificates file sees it: its certificate when
// the header holds all the platform needs, else what it lacks.
struct TejHeader {
    QString codeSociete; // the establishment
    QString exercice;
    int numero = 0;
    int paymentKey = 0; // CLEPAIEMENT, the payment's permanent key
    int code = 0;       // third party
    QDate date;
    QString name;
    double gross = 0;
    double withheld = 0;
    QStringList missing;                       // French, each naming the field
    std::optional<TejCertificate> certificate; // set when `missing` is empty (no reference yet)
    std::optional<TejSent> sent;               // its reference in the month, when it has one
    QString movedFrom; // "YYYY-MM": the platform holds the payment's certificate in that other month
    // "N°Ordre 12 (2026) BEN SALAH" for the messages.
    QString label() const;
};

// The two statements a month is read by (":declarant", ":mois", ":debut", ":fin"): the headers of every
// establishment of the declarant with their third party's TEJ data and their reference in the month, then
// their lines in the same order; the benchmarks fetch them too.
extern const char *const kTejMonthHeadersQuery;
extern const char *const kTejMonthLinesQuery;

// The headers of a declarant (the 8 characters of the tax number: every establishment) whose withholding
// date falls in the month, in date and payment key order, read
// forward once with their lines: one header at a time in memory, whatever their number. The caller may
// write to the database between headers (the rows are sorted before the first is read). Throws DbError;
// TejError when the database lacks the tables of the certificates.
class TejMonthReader {
public:
    TejMonthReader(TDatadeclaration &dm, const QString &declarant, int year, int month);
    ~TejMonthReader();
    TejMonthReader(const TejMonthReader &) = delete;
    TejMonthReader &operator=(const TejMonthReader &) = delete;
    // The next header, with its certificate or what it lacks; false past the last.
    bool next(TejHeader &header);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Every header of the month at once, for the window that lists them.
std::vector<TejHeader> readTejMonth(TDatadeclaration &dm, const QString &declarant, int year, int month);

// "YYYY-MM".
QString tejMonthKey(int year, int month);
