#pragma once

#include "declaration/CompanyRow.h"

#include <QStringList>
#include <array>
#include <functional>
#include <set>

class AnnexRows;
class Dataset;
class RecapFeed;

// What the declaration files are written from: the company declared, the declaration type, the seven
// annex queries opened on its code and year, and TABLEAURECAPITULATIF read ordered by ORDRE.
struct DeclarationContent {
    CompanyRow company;
    int declarationType = 0; // 0 "Spontané", 1 "Régularisation", 2 "Redressement"
    std::array<const Dataset *, 7> annexes{};
    const Dataset *recap = nullptr;
};

// Every fault that would make a record longer, shorter or wrong, one French message each naming the annex,
// the order number and the column (or the recap line); empty when the files can be written.
QStringList checkBeforeWriting(const DeclarationContent &content);

// What a run did in the folder.
struct WrittenFiles {
    QStringList files;              // the paths written, DECEMP_ first
    QStringList removedAnnexFiles;  // files of this year's annexes now without rows, from an earlier run
    QStringList removedTemporaries; // temporaries of this year's files left by an interrupted run
};

// Each file is written under its name followed by this suffix until the whole set is complete.
inline constexpr char kTemporarySuffix[] = ".talvane.tmp";

// Writes DECEMP_ and one file per annex holding rows into the folder, each under its temporary name, then
// synced to disk. Then the annex files take their final names, the files of the year's annexes now
// without rows are removed, and DECEMP_ takes its name last: a new DECEMP_ means its annexes are in
// place. Temporaries of the year's files left by an interrupted run are removed first. Throws
// DeclarationError naming the file and the system's reason; no file of the folder is then replaced
// (unless renaming itself fails part way, which the message says: DECEMP_ is then the earlier one).
WrittenFiles writeDeclarationFiles(const DeclarationContent &content, const QString &folder);

// A run written in one pass over the rows: each annex's rows read once, each row checked and encoded as it
// is written to the annex's temporary file, its amounts summed for the T record and, when the recap is
// computed on the way, fed to it; nothing is kept per row.
struct DeclarationPass {
    CompanyRow company;
    int declarationType = 0;
    std::array<AnnexRows *, 7> annexes{}; // null or without rows: no file
    // Fed with the rows of Annexes I to VI as they are written; null when the table is written as it stands.
    RecapFeed *recapFeed = nullptr;
    // TABLEAURECAPITULATIF to write into DECEMP_, asked once: before the annexes without a feed, after them
    // (the feed complete) with one.
    std::function<const Dataset &()> recap;
    // Recap lines (ORDRE) the user corrected and chose to keep: the check of the set before it is put in
    // place does not compare them with the annexes.
    std::set<int> keptCorrections;
};

// Writes the set as writeDeclarationFiles does, in one pass. Every fault that checkBeforeWriting would
// name refuses the whole set: the temporaries are dropped and DeclarationError gives the first ten faults
// and says that no file was written. The complete set is then checked as the folder check reads it
// (checkDeclarationSet on the temporaries) before anything is renamed: a set its own check refuses is
// never put in place. An annex whose rows cannot be counted in six digits is refused before
// any of its rows is read. A DeclarationError of the recap feed stops the run as it is.
WrittenFiles writeDeclarationInOnePass(DeclarationPass &pass, const QString &folder);

// For the tests of an interrupted run: called right after each file of the set takes its final name, with
// how many have so far. The program sets none.
void setAfterRenameHook(std::function<void(int renamed)> hook);
