#pragma once

#include "tej/TejCertificate.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class RowCursor;
class TDatadeclaration;

// The certificate of a header as it was last sent and not cancelled since.
struct TejSent {
    QString reference;
    QString month;  // of the payment when it was sent, "YYYY-MM"
    QString digest; // of the certificate as sent
};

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
    std::optional<TejSent> sent;               // its certificate sent, when it was
    // "N°Ordre 12 (2026) BEN SALAH" for the messages.
    QString label() const;
};

// The two statements a month is read by (":code", ":debut", ":fin"): its headers with their third party's
// TEJ data and their certificate sent, then their lines in the same order; the benchmarks fetch them too.
extern const char *const kTejMonthHeadersQuery;
extern const char *const kTejMonthLinesQuery;

// The headers of a company whose withholding date falls in the month, in date and number order, read
// forward once with their lines: one header at a time in memory, whatever their number. The caller may
// write to the database between headers (the rows are sorted before the first is read). Throws DbError;
// TejError when the database lacks the tables of the certificates.
class TejMonthReader {
public:
    TejMonthReader(TDatadeclaration &dm, const QString &companyCode, int year, int month);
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
std::vector<TejHeader> readTejMonth(TDatadeclaration &dm, const QString &companyCode, int year, int month);
