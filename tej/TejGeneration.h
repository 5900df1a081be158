#pragma once

#include "tej/TejDeposits.h"
#include "tej/TejMonth.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class TDatadeclaration;

// The declarant of the marked company: the platform knows one declarant per tax number (7 digits and the
// key letter), whatever the establishment.
struct TejDeclarant {
    QString code;      // the marked company's 12 characters
    QString taxNumber; // its first 8
    QString category;  // PP or PM
};
// Throws TejError when no company is marked or its code does not start with a tax number.
TejDeclarant tejMarkedDeclarant(TDatadeclaration &dm);

struct TejRequest {
    int year = 0;
    int month = 0;
    QString folder;
};

struct TejResult {
    QString file; // the file written (full path); empty when there was nothing to write
    int acte = 0;
    int added = 0, modified = 0, cancelled = 0;
    QString replaced;               // the file not deposited that this one replaces
    std::vector<TejHeader> leftOut; // headers lacking data, with what they lack
    QStringList settled;            // earlier runs settled first (settleTejFiles)
    QString message;                // French summary for the user
};

// Writes the month's certificates file of the marked company's declarant (every establishment of its tax
// number) into a folder of its own inside the chosen one.
//
// What the file carries follows from what the platform holds, that is from the files marked deposited:
// while none of the month is, the file is the initial one ("-0.xml") with every certificate of the month;
// once one is, a rectificative ("-1.xml") with the certificates not yet deposited, those changed since
// their deposit (ModifierCertificats, whole, same reference) and the cancellations of those whose payment
// left the month (deleted, or redated into another month). A month's file not yet deposited is replaced by
// the new one, which carries all it carried. A certificate's reference belongs to the payment's key in the
// month and is unique for the declarant: a new payment, or a payment come from another month, takes a new
// one.
//
// The file is validated against the schema and its arithmetic checked as it is written under a temporary
// name; its record (what it carries, state running) is committed, then the file renamed into place, then
// its record marked written. A run stopped between the two (killed, server frozen or gone) is settled by
// the next one (settleTejFiles); a commit whose outcome cannot be known is said so. A file with no
// certificate is never written: the platform is not known to take one. Throws TejError (no marked company,
// a declarant without a tax number, a folder that cannot be written, an outcome unknown) and DbError.
TejResult generateTejFile(TDatadeclaration &dm, const TejRequest &request);

// The month as the window shows it before generating.
struct TejMonthView {
    TejDeclarant declarant;
    std::vector<TejHeader> headers;
    // Per header, in the same order: the state of its certificate, in French ("Prêt", "Déposé (...)").
    QStringList states;
    QStringList gone;                      // deposited references the next file cancels
    std::optional<TejFileRecord> awaiting; // the month's file awaiting its deposit
    bool deposited = false;                // a file of the month was deposited: the next is a rectificative
    QStringList settled;                   // earlier runs settled on reading
};
TejMonthView tejMonthOfMarkedCompany(TDatadeclaration &dm, int year, int month);

// For the tests of interrupted runs: called with 1 just before the commit of a file's record, with 2 once
// the file is in place, just before the commit that marks it written. The program sets none.
void setTejCommitHook(std::function<void(int stage)> hook);
