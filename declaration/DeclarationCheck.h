#pragma once

#include <QStringList>
#include <set>

// Checks a folder of declaration files without the database, as the administration's pre-check does:
// the framing and length of every record, the record types and their order, the company block of every
// record against the DECEMP_ header, digits wherever a number stands, blanks in the fillers, the E counts
// against the L records, the T totals against the L amounts, the DECEMP_ presence flags against the annex
// files present, the 999 total against the recap lines, and each recap line against the line recomputed
// from the annex files' L records (RecapSums, the table of lines the computation uses). One French line
// per problem, naming the file, the record and the positions; empty when the folder passes. Files are read
// one bounded record at a time; a record longer than its layout ends the reading of its file.
// An L record is first matched against its layout's RecordTemplate, and looked at field by field only when
// it does not match; `fieldByField` looks at every record so, the reference the quick look is tested
// against.
QStringList checkDeclarationFolder(const QString &folder, bool fieldByField = false);

// The same over the files of a run not yet in place: those of the fiscal year `year` (its two digits) named
// as the set names them followed by `suffix`, messages naming them without it. The recap lines of
// `correctedLines` (ORDRE), corrected by the user and kept, are not compared with the annex files.
QStringList checkDeclarationSet(const QString &folder, const QString &suffix, const QString &year,
                                const std::set<int> &correctedLines);
