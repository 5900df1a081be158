#pragma once

#include "declaration/CompanyRow.h"

#include <QStringList>
#include <array>

class Dataset;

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
