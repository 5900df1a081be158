#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TDatadeclaration;

// A certificates file written for a declarant and month, as TEJFICHIER records it. Each file is kept in a
// folder of its own named with its number (tejDepositFolderName), under the platform's name, so that no
// file ever takes the place of another.
struct TejFileRecord {
    enum class State : char {
        Running = 'P',   // its run has not ended (or did not end): settled by the next run
        Written = 'E',   // in place, awaiting its deposit on the platform
        Deposited = 'D', // the user deposited it: the platform holds what it carries
        Rejected = 'R',  // the platform refused it: what it carried is produced again
        Replaced = 'S',  // a later file, written before it was deposited, carries what it carried
        Abandoned = 'X', // its run did not end, or its file was gone before its deposit
    };
    int number = 0;
    QString declarant; // 7 digits and the key letter
    QString month;     // "YYYY-MM"
    int acte = 0;
    QString name; // the platform's name, "0001238L-2026-03-0.xml"
    QString path; // where it was written
    State state = State::Running;
    QString digest; // of its bytes
    int added = 0, modified = 0, cancelled = 0;
    QDate written, stateDate;
    // "à déposer", "déposé", ... for the screens.
    QString stateLabel() const;
};

// "0001238L-2026-03-envoi-17": the folder of the file numbered 17, inside the folder the user chose.
QString tejDepositFolderName(const QString &declarant, const QString &month, int number);
// The SHA-1 of a file's bytes, in hexadecimal; empty when it cannot be read.
QString tejFileDigest(const QString &path);

// Every file of the declarant's month, oldest first. Throws DbError.
std::vector<TejFileRecord> tejFilesOfMonth(TDatadeclaration &dm, const QString &declarant,
                                           const QString &month);
// The month's file awaiting its deposit (there is at most one).
std::optional<TejFileRecord> tejFileAwaitingDeposit(TDatadeclaration &dm, const QString &declarant,
                                                    const QString &month);
// Whether a file of the month was deposited: the next file of the month is then a rectificative.
bool tejMonthHasDeposit(TDatadeclaration &dm, const QString &declarant, const QString &month);

// Makes the record and the files of the declarant agree, for the runs that could not tell whether their
// commit took (killed, server frozen or gone) and for files gone from the disk: a running file in place
// with the bytes recorded is written (awaiting deposit); one not in place is abandoned, and its temporary
// file removed; a file awaiting its deposit that is no longer on the disk is abandoned. What the
// abandoned files carried goes into the next file. Returns what was settled, in French, for the user.
QStringList settleTejFiles(TDatadeclaration &dm, const QString &declarant);

// The user's word on the month's file awaiting its deposit: deposited (the platform holds its
// certificates, changes and cancellations) or rejected (its certificates will be produced again).
// Returns the French message; throws TejError when the month has no file awaiting deposit.
QString markTejFile(TDatadeclaration &dm, const QString &declarant, const QString &month, bool deposited);
