#pragma once

#include "tej/TejMonth.h"

#include <QString>
#include <QStringList>
#include <vector>

class TDatadeclaration;

struct TejRequest {
    int year = 0;
    int month = 0;
    QString folder;
    bool rectificative = false; // "-1.xml": changes and cancellations of certificates already sent
};

struct TejResult {
    QString file; // the file written (full path); empty when there was nothing to write
    int added = 0, modified = 0, cancelled = 0;
    std::vector<TejHeader> leftOut; // headers lacking data, with what they lack
    QString message;                // French summary for the user
};

// Writes the month's certificates file of the marked company into the folder.
//
// Initial file ("-0.xml"): the headers paid in the month that hold all the data and were never sent. One
// initial file per month: once one was written, later headers of the month go into the rectificative file.
// Rectificative file ("-1.xml"): headers added since the initial file, headers changed since they were
// sent (ModifierCertificats, whole, same reference) and headers deleted or moved out of the month since
// (AnnulerCertificats).
//
// The file is validated against the schema and its arithmetic checked before anything is written; it is
// written under a temporary name and renamed; what was sent is recorded in TEJCERTIFICAT in the same unit
// of work, which is undone when the file cannot be written. A file with no certificate is never written:
// the platform is not known to take one. Throws TejError (no marked company, a declarant without a tax
// number, a folder that cannot be written) and DbError.
TejResult generateTejFile(TDatadeclaration &dm, const TejRequest &request);

// What became of a header's certificate: the reference it was sent under (empty when never sent) and
// whether the header changed since, which the rectificative file will carry.
struct TejSentState {
    QString reference;
    bool changed = false;
};

// The headers of the marked company's month with what each lacks, for the window; `sent` receives the
// state of each header's certificate, in the same order.
std::vector<TejHeader> tejMonthOfMarkedCompany(TDatadeclaration &dm, int year, int month,
                                               std::vector<TejSentState> *sent = nullptr);
