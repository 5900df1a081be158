/*
 * Reads, upserts, fills in and deletes the user's corrections of recap lines in RECAPCORRECTION,
 * all through the data module's shared transaction IBTransaction1. canKeepRecapCorrections asks
 * the Firebird catalogue whether that table exists and caches the answer as a property of the data
 * module. Reading, keeping and forgetting consult that answer first and do nothing when the table
 * is missing. Only forgetRecapCorrection commits; keepRecapCorrection and recordComputedZones
 * leave their writes to a later commit.
 */
#include "declaration/RecapCorrections.h"

#include "data/FbStatement.h"
#include "data/TDatadeclaration.h"

namespace {

// Whether the table exists is asked once per data module: an old database gains it only through
// talvane-cli upgrade-db, which another process runs.
constexpr const char *kKnownProperty = "talvaneRecapCorrectionTable";

} // namespace

bool canKeepRecapCorrections(TDatadeclaration &dm) {
    // A property never set reads as an invalid QVariant, so only the first call runs the catalogue
    // query and later calls return the cached bool.
    const QVariant known = dm.property(kKnownProperty);
    if (known.isValid())
        return known.toBool();
    FbStatement query(dm.IBTransaction1);
    // count(*) always yields one row, holding 0 or 1 here.
    query.prepare(QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = "
                                 "'RECAPCORRECTION'"));
    query.execute();
    std::vector<char> record(static_cast<std::size_t>(query.layout().recordSize()));
    // A failed fetch counts as absent; otherwise the table exists only when field 0, the count, is
    // above 0.
    const bool exists = query.fetch(record.data()) && query.layout().read(record.data(), 0).toInt() > 0;
    query.closeCursor();
    dm.setProperty(kKnownProperty, exists);
    return exists;
}

std::vector<RecapCorrection> recapCorrections(TDatadeclaration &dm, const QString &code,
                                              const QString &exercice) {
    std::vector<RecapCorrection> corrections;
    // Without the table the list is empty, exactly as if no line had been corrected.
    if (!canKeepRecapCorrections(dm))
        return corrections;
    FbStatement query(dm.IBTransaction1);
    query.prepare(
        QStringLiteral("select ORDRE, ZONE2, ZONE4, ZONE2CALCULEE, ZONE4CALCULEE from RECAPCORRECTION "
                       "where CODESOCIETE = :code and EXERCICE = :exercice order by ORDRE"));
    query.setParameter(QStringLiteral("code"), code);
    query.setParameter(QStringLiteral("exercice"), exercice);
    query.execute();
    const RecordLayout &layout = query.layout();
    std::vector<char> record(static_cast<std::size_t>(layout.recordSize()));
    // Each row becomes a correction in the select's column order: ORDRE as int, then the four
    // zones as raw bytes, in ascending ORDRE.
    while (query.fetch(record.data()))
        corrections.push_back({layout.read(record.data(), 0).toInt(), layout.readBytes(record.data(), 1),
                               layout.readBytes(record.data(), 2), layout.readBytes(record.data(), 3),
                               layout.readBytes(record.data(), 4)});
    query.closeCursor();
    return corrections;
}

bool keepRecapCorrection(TDatadeclaration &dm, const QString &code, const QString &exercice,
                         const RecapCorrection &correction) {
    // Returning false tells the caller nothing was stored, so the correction stays on the recap
    // table only.
    if (!canKeepRecapCorrections(dm))
        return false;
    FbStatement upsert(dm.IBTransaction1);
    // The matching clause makes (CODESOCIETE, EXERCICE, ORDRE) the key, so a second correction of
    // the same line replaces the first rather than adding a row.
    upsert.prepare(
        QStringLiteral("update or insert into RECAPCORRECTION (CODESOCIETE, EXERCICE, ORDRE, ZONE2, "
                       "ZONE4, ZONE2CALCULEE, ZONE4CALCULEE) values (?, ?, ?, ?, ?, ?, ?) "
                       "matching (CODESOCIETE, EXERCICE, ORDRE)"));
    // Positional parameters follow the order of the column list above.
    upsert.setParameter(0, code);
    upsert.setParameter(1, exercice);
    upsert.setParameter(2, correction.ordre);
    upsert.setParameter(3, correction.zone2);
    upsert.setParameter(4, correction.zone4);
    upsert.setParameter(5, correction.computedZone2);
    upsert.setParameter(6, correction.computedZone4);
    upsert.execute();
    return true;
}

void recordComputedZones(TDatadeclaration &dm, const QString &code, const QString &exercice, int ordre,
                         const QByteArray &zone2, const QByteArray &zone4) {
    FbStatement update(dm.IBTransaction1);
    update.prepare(
        QStringLiteral("update RECAPCORRECTION set ZONE2CALCULEE = ?, ZONE4CALCULEE = ? where "
                       "CODESOCIETE = ? and EXERCICE = ? and ORDRE = ? and ZONE4CALCULEE is null"));
    update.setParameter(0, zone2);
    update.setParameter(1, zone4);
    update.setParameter(2, code);
    update.setParameter(3, exercice);
    update.setParameter(4, ordre);
    update.execute();
}

bool forgetRecapCorrection(TDatadeclaration &dm, const QString &code, const QString &exercice, int ordre) {
    if (!canKeepRecapCorrections(dm))
        return false;
    FbStatement remove(dm.IBTransaction1);
    remove.prepare(QStringLiteral("delete from RECAPCORRECTION where CODESOCIETE = ? and EXERCICE = ? and "
                                  "ORDRE = ?"));
    remove.setParameter(0, code);
    remove.setParameter(1, exercice);
    remove.setParameter(2, ordre);
    remove.execute();
    // Read before the commit; 0 means that company, year and ordre had no correction.
    const bool removed = remove.affectedRows() > 0;
    dm.commit();
    return removed;
}
