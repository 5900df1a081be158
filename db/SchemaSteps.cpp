/*
 * Lists the numbered steps that bring a Firebird database's schema up to date: tables, columns,
 * indexes, a generator, triggers, cascading foreign keys, and row steps. Local helpers turn C
 * strings into SchemaStep values whose DDL is composed with QString::arg. Each row step runs SQL
 * in the transaction it is given and returns the number of rows it changed. schemaSteps() builds
 * the list once and returns the same vector on every call. Several steps rely on earlier ones, for
 * example triggers on the generator and column they use, and unique indexes on the row steps that
 * make their keys distinct.
 */
#include "data/Dependents.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "db/SchemaUpgrade.h"

#include <initializer_list>

// The steps of the schema, in the order of their numbers. A new version appends its steps here and makes
// the same in db/schema.sql, whose version row names the last number; a test checks that a database made by
// the script and one brought up from the oldest schema by these steps are the same.

namespace {

using Kind = SchemaStep::Kind;

// For example, column(76, "RTENUEALASOURCERECAP", "CLEPAIEMENT", "INTEGER") gives ALTER TABLE
// RTENUEALASOURCERECAP ADD CLEPAIEMENT INTEGER. The table and column go into the step's table and
// name slots.
SchemaStep column(int number, const char *table, const char *name, const char *type) {
    const QString t = QLatin1String(table), n = QLatin1String(name);
    return {
        number, Kind::Column, t, n, QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(t, n, QLatin1String(type)),
        {}};
}

// The columns are passed through as written, so a composite key is one comma-separated string such
// as CODESOCIETE, EXERCICE, ORDRE.
SchemaStep index(int number, const char *name, const char *table, const char *columns) {
    const QString n = QLatin1String(name), t = QLatin1String(table);
    return {number,
            Kind::Index,
            t,
            n,
            QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(n, t, QLatin1String(columns)),
            {}};
}

// Rewrites only the keyword, so the step keeps the kind Index. Step 81 becomes CREATE UNIQUE INDEX
// RETENUEFRS_CLEPAIEMENT ON RTENUEALASOURCERECAP (CLEPAIEMENT).
SchemaStep uniqueIndex(int number, const char *name, const char *table, const char *columns) {
    SchemaStep step = index(number, name, table, columns);
    step.ddl.replace(QStringLiteral("CREATE INDEX"), QStringLiteral("CREATE UNIQUE INDEX"));
    return step;
}

// Step 59 becomes CREATE DESCENDING INDEX ANNEXEI_NUMERO_DESC ON ANNEXEI (CODESOCIETE, EXERCICE,
// NUMEROORDRE).
SchemaStep descendingIndex(int number, const char *name, const char *table, const char *columns) {
    SchemaStep step = index(number, name, table, columns);
    step.ddl.replace(QStringLiteral("CREATE INDEX"), QStringLiteral("CREATE DESCENDING INDEX"));
    return step;
}

// A side table's foreign key to its owner, carrying deletions and key changes; the side table's rows
// without an owner are deleted first, as the key would refuse them.
SchemaStep cascade(int number, const char *name, const char *table, const char *owner,
                   std::initializer_list<const char *> columns) {
    const QString n = QLatin1String(name), t = QLatin1String(table), o = QLatin1String(owner);
    QStringList key;
    for (const char *c : columns)
        key << QLatin1String(c);
    // The joined list fills both %3 places, so the side table and its owner must name the key
    // columns alike. Step 73 gives FOREIGN KEY (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE)
    // REFERENCES RTENUEALASOURCE with the same list.
    const QString list = key.join(QStringLiteral(", "));
    // The lambda captures the table, owner and key by value, so the step's function stays valid
    // after this helper returns.
    return {number,
            Kind::Constraint,
            t,
            n,
            QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 FOREIGN KEY (%3) REFERENCES %4 (%3) "
                           "ON UPDATE CASCADE ON DELETE CASCADE")
                .arg(t, n, list, o),
            [t, o, key](FbTransaction &transaction) { return deleteOrphans(transaction, t, o, key); }};
}

// The default operation codes of the withholding types as the first version seeded them (step 72).
struct TejTypeCode {
    // Matched against TYPERETENUE.NUMEROTYPE; a type the database lacks gets no row.
    int type;
    // One character. Together with the type it forms the TEJTYPEOPERATION primary key, and each
    // pair appears once in each table below.
    const char *cas;
    // A null code is bound as SQL NULL.
    const char *code; // null: none
    // Stored in NATURE, which is NOT NULL, so every row needs one.
    const char *nature;
};
// correctTejTypeCodes matches database rows against these exact values to tell a seeded row from
// one the user edited. Changing any value here would make untouched rows look user-changed, and
// they would then no longer be corrected.
const TejTypeCode kTejTypeCodes[] = {
    {1, "-", "RS10_000001", "X"},  {2, "-", "RS10_000001", "X"},  {3, "-", "RS10_000006", "X"},
    {4, "-", "RS2_000001", "O"},   {5, "-", "RS9_000001", "O"},   {7, "-", "RS2_000002", "O"},
    {7, "A", "RS2_000004", "O"},   {7, "E", "RS2_000005", "O"},   {8, "-", "RS2_000002", "O"},
    {9, "-", "RS1_000001", "O"},   {10, "-", "RS2_000003", "O"},  {11, "-", "RS3_000001", "O"},
    {11, "N", "RS3_000002", "O"},  {12, "-", "RS3_000001", "O"},  {12, "N", "RS3_000002", "O"},
    {13, "-", "RS3_000003", "O"},  {13, "P", "RS3_000005", "O"},  {14, "-", "RS4_000001", "O"},
    {14, "1", "RS4_000002", "O"},  {15, "-", "RS5_000001", "O"},  {16, "-", "RS5_000002", "O"},
    {16, "P", "RS5_000003", "O"},  {17, "-", "RS8_000001", "O"},  {18, "-", "RS8_000002", "O"},
    {18, "P", "RS8_000003", "O"},  {19, "-", "RS10_000004", "O"}, {20, "-", "RS3_000004", "O"},
    {21, "-", "RS6_000002", "O"},  {22, "-", "RS6_000005", "O"},  {22, "1", "RS6_000003", "O"},
    {23, "-", "RS6_000005", "O"},  {23, "1", "RS6_000003", "O"},  {24, "-", "RS7_000003", "O"},
    {25, "-", "RS7_000001", "O"},  {25, "Q", "RS7_000002", "O"},  {25, "D", "RS7_000003", "O"},
    {25, "E", "RS7_000006", "O"},  {26, "-", "RSTVA25", "T"},     {27, "-", "RSTVA100", "T"},
    {28, "-", "RS9_000006", "O"},  {29, "-", "RS9_000007", "O"},  {29, "P", "RS9_000008", "O"},
    {30, "-", nullptr, "X"},       {31, "-", "RS4_000002", "O"},  {32, "-", "RS4_000001", "O"},
    {33, "-", "RS9_000001", "O"},  {34, "-", "RS9_000003", "O"},  {35, "-", nullptr, "X"},
    {36, "-", "RS11_000001", "O"}, {37, "-", nullptr, "X"},       {38, "-", nullptr, "X"},
};

// The default codes as they stand now, each following its type's designation: the ones above made types 29
// to 34 follow the recap lines of their numbers and certified the levy (32), and gave rents a fees code.
const TejTypeCode kTejTypeCodesNow[] = {
    {1, "-", "RS10_000001", "X"}, {2, "-", "RS10_000001", "X"},  {3, "-", "RS10_000006", "X"},
    {4, "-", "RS2_000001", "O"},  {4, "L", "RS1_000002", "O"},   {5, "-", "RS9_000001", "O"},
    {7, "-", "RS2_000002", "O"},  {7, "A", "RS2_000004", "O"},   {7, "E", "RS2_000005", "O"},
    {8, "-", "RS2_000002", "O"},  {9, "-", "RS1_000001", "O"},   {10, "-", "RS2_000003", "O"},
    {11, "-", "RS3_000001", "O"}, {11, "N", "RS3_000002", "O"},  {12, "-", "RS3_000001", "O"},
    {12, "N", "RS3_000002", "O"}, {13, "-", "RS3_000003", "O"},  {13, "P", "RS3_000005", "O"},
    {14, "-", "RS4_000001", "O"}, {14, "1", "RS4_000002", "O"},  {15, "-", "RS5_000001", "O"},
    {16, "-", "RS5_000002", "O"}, {16, "P", "RS5_000003", "O"},  {17, "-", "RS8_000001", "O"},
    {18, "-", "RS8_000002", "O"}, {18, "P", "RS8_000003", "O"},  {19, "-", "RS10_000004", "O"},
    {20, "-", "RS3_000004", "O"}, {21, "-", "RS6_000002", "O"},  {22, "-", "RS6_000005", "O"},
    {22, "1", "RS6_000003", "O"}, {23, "-", "RS6_000005", "O"},  {23, "1", "RS6_000003", "O"},
    {24, "-", "RS7_000003", "O"}, {25, "-", "RS7_000001", "O"},  {25, "Q", "RS7_000002", "O"},
    {25, "D", "RS7_000003", "O"}, {25, "E", "RS7_000006", "O"},  {26, "-", "RSTVA25", "T"},
    {27, "-", "RSTVA100", "T"},   {28, "-", "RS9_000006", "O"},  {29, "-", "RS4_000001", "O"},
    {29, "1", "RS4_000002", "O"}, {30, "-", "RS4_000001", "O"},  {30, "1", "RS4_000002", "O"},
    {31, "-", "RS9_000001", "O"}, {31, "P", "RS9_000003", "O"},  {32, "-", nullptr, "X"},
    {33, "-", "RS9_000003", "O"}, {34, "-", "RS7_000005", "O"},  {34, "1", "RS7_000004", "O"},
    {35, "-", nullptr, "X"},      {36, "-", "RS11_000001", "O"}, {37, "-", nullptr, "X"},
    {38, "-", nullptr, "X"},
};

// Inserts the default codes a database lacks, row by row, for the withholding types it has; a row the
// user changed stays as it is.
int insertTejTypeCodes(FbTransaction &transaction) {
    // Parameters are 0 for the case, 1 for the code, 2 for the nature, 3 for the type and 4 for
    // the case again in the NOT EXISTS test. The casts give the select-list parameters a type.
    // Selecting from TYPERETENUE means nothing is inserted for a type the database lacks.
    FbStatement insert(transaction);
    insert.prepare(
        QStringLiteral("INSERT INTO TEJTYPEOPERATION (NUMEROTYPE, CAS, CODEOPERATION, NATURE) "
                       "SELECT t.NUMEROTYPE, CAST(? AS CHAR(1)), CAST(? AS VARCHAR(12)), CAST(? AS CHAR(1)) "
                       "FROM TYPERETENUE t WHERE t.NUMEROTYPE = ? AND NOT EXISTS (SELECT 1 FROM "
                       "TEJTYPEOPERATION o WHERE o.NUMEROTYPE = t.NUMEROTYPE AND o.CAS = ?)"),
        false);
    int inserted = 0;
    for (const TejTypeCode &row : kTejTypeCodes) {
        const QString cas = QLatin1String(row.cas);
        insert.setParameter(0, cas);
        // Binds a null QVariant for a null code, so types 30, 35, 37 and 38 are stored with
        // CODEOPERATION NULL.
        insert.setParameter(1, row.code ? QVariant(QString(QLatin1String(row.code))) : QVariant());
        insert.setParameter(2, QString(QLatin1String(row.nature)));
        insert.setParameter(3, row.type);
        insert.setParameter(4, cas);
        insert.execute();
        // The count is 0 when the type is missing or the case already has a row, whatever that row
        // holds, and 1 otherwise, so the total counts only rows actually added.
        inserted += insert.affectedRows();
    }
    return inserted;
}

// The payment key of the supplier journal headers: given by the database from its generator to every
// header inserted, whatever writes it, and kept by every update; a header of an older database gets one
// the first time it is updated (which the rows step below does for all of them at once).
const char kPaymentKeyOnInsert[] = "CREATE TRIGGER RETENUEFRS_CLEPAIEMENT_INS FOR RTENUEALASOURCERECAP\n"
                                   "ACTIVE BEFORE INSERT POSITION 0\n"
                                   "AS\n"
                                   "BEGIN\n"
                                   "  NEW.CLEPAIEMENT = GEN_ID(GEN_CLEPAIEMENT, 1);\n"
                                   "END";
// givePaymentKeys relies on the ELSE branch: an update that leaves the key null draws a fresh
// generator value. A header that already has a key keeps it, even if the update sets another
// value.
const char kPaymentKeyOnUpdate[] = "CREATE TRIGGER RETENUEFRS_CLEPAIEMENT_MAJ FOR RTENUEALASOURCERECAP\n"
                                   "ACTIVE BEFORE UPDATE POSITION 0\n"
                                   "AS\n"
                                   "BEGIN\n"
                                   "  IF (OLD.CLEPAIEMENT IS NOT NULL) THEN\n"
                                   "    NEW.CLEPAIEMENT = OLD.CLEPAIEMENT;\n"
                                   "  ELSE\n"
                                   "    NEW.CLEPAIEMENT = GEN_ID(GEN_CLEPAIEMENT, 1);\n"
                                   "END";

// Step 77's GEN_CLEPAIEMENT must exist before steps 78 and 79, whose triggers call GEN_ID on it.
SchemaStep generator(int number, const char *name) {
    const QString n = QLatin1String(name);
    return {number, Kind::Generator, {}, n, QStringLiteral("CREATE GENERATOR %1").arg(n), {}};
}

// The name and table only fill the step's slots; they must agree with the ones written inside ddl.
SchemaStep trigger(int number, const char *name, const char *table, const char *ddl) {
    return {number, Kind::Trigger, QLatin1String(table), QLatin1String(name), QLatin1String(ddl), {}};
}

// Runs one statement and returns its affected-row count, which the row steps add up and return.
int executeCounted(FbTransaction &transaction, const QString &sql) {
    FbStatement statement(transaction);
    statement.prepare(sql, false);
    statement.execute();
    return statement.affectedRows();
}

// The headers of an older database take their payment key (the update trigger gives it).
int givePaymentKeys(FbTransaction &transaction) {
    // Setting a null key to null changes nothing by itself, but it fires
    // RETENUEFRS_CLEPAIEMENT_MAJ, which draws a key. The WHERE clause limits this to headers
    // without a key, so a second run updates nothing. This runs as step 80 so that every header
    // has a distinct key before step 81 builds the unique index.
    return executeCounted(transaction, QStringLiteral("UPDATE RTENUEALASOURCERECAP SET CLEPAIEMENT = NULL "
                                                      "WHERE CLEPAIEMENT IS NULL"));
}

// The certificates an older version recorded, when generated meant sent: each is tied to its header's
// payment key and to the declarant (the 8 characters of the tax number), held as deposited unless it was
// cancelled, and each month it covered gets one deposited file, so that its next file is a rectificative.
// A reference that two establishments of one tax number both gave (the platform kept one of them) is kept
// under the second establishment's suffix as not deposited: its header is certified again under a new one.
int adoptOlderCertificates(FbTransaction &transaction) {
    // Only rows whose DECLARANT is still null are adopted, so rows already done stay untouched.
    // For example, a certificate of company ABCDEFGH0001 gets declarant ABCDEFGH and its header's
    // CLEPAIEMENT, matched by company, year and number. DEPOSE is 'N' if ANNULE is 'O' and 'O'
    // otherwise, and the stored fingerprint is copied as the deposited one.
    int changed = executeCounted(
        transaction,
        QStringLiteral(
            "UPDATE TEJCERTIFICAT c SET DECLARANT = SUBSTRING(c.CODESOCIETE FROM 1 FOR 8), "
            "CLEPAIEMENT = (SELECT h.CLEPAIEMENT FROM RTENUEALASOURCERECAP h WHERE h.CODESOCIETE = "
            "c.CODESOCIETE AND h.EXERCICE = c.EXERCICE AND h.NUMERO = c.NUMERO), "
            "DEPOSE = CASE WHEN c.ANNULE = 'O' THEN 'N' ELSE 'O' END, EMPREINTEDEPOSEE = c.EMPREINTE "
            "WHERE c.DECLARANT IS NULL"));
    // Reads the DECLARANT filled just above, so it must come second. Of two rows with one
    // declarant and reference, the one with the greater CODESOCIETE gets its reference suffixed
    // with characters 9 to 12; for example, R under ABCDEFGH0002 becomes R/0002, not deposited and
    // cancelled. This makes (DECLARANT, REFERENCE) distinct before step 91's unique index.
    changed += executeCounted(
        transaction,
        QStringLiteral("UPDATE TEJCERTIFICAT c SET REFERENCE = c.REFERENCE || '/' || SUBSTRING(c.CODESOCIETE "
                       "FROM 9 FOR 4), DEPOSE = 'N', ANNULE = 'O' WHERE EXISTS (SELECT 1 FROM TEJCERTIFICAT "
                       "d WHERE d.DECLARANT = c.DECLARANT AND d.REFERENCE = c.REFERENCE AND d.CODESOCIETE < "
                       "c.CODESOCIETE)"));
    // Creates one file row per declarant and month that has deposited certificates and no file
    // yet, numbered from GEN_TEJFICHIER (step 87). Each gets act '0' and state 'D'. The renamed
    // rows above have DEPOSE 'N' and are left out. MAX picks one name when a month's certificates
    // carry different files.
    changed += executeCounted(
        transaction,
        QStringLiteral("INSERT INTO TEJFICHIER (NUMEROFICHIER, DECLARANT, MOIS, ACTE, NOM, ETAT) SELECT "
                       "GEN_ID(GEN_TEJFICHIER, 1), m.DECLARANT, m.MOIS, '0', m.NOM, 'D' FROM (SELECT "
                       "DECLARANT, MOIS, MAX(FICHIER) AS NOM FROM TEJCERTIFICAT c WHERE DEPOSE = 'O' AND "
                       "NOT EXISTS (SELECT 1 FROM TEJFICHIER f WHERE f.DECLARANT = c.DECLARANT AND f.MOIS = "
                       "c.MOIS) GROUP BY DECLARANT, MOIS) m"));
    // The sum of the rows touched by all three statements.
    return changed;
}

// Brings the default codes of kTejTypeCodes to those of kTejTypeCodesNow, row by row, only where a row is
// still as it was seeded: a row the user changed, added or deleted stays as the user left it (a default
// row missing is added only when the type has no row for that case).
int correctTejTypeCodes(FbTransaction &transaction) {
    // Rows are identified by type and case only, the TEJTYPEOPERATION key.
    auto same = [](const TejTypeCode &a, const TejTypeCode &b) {
        return a.type == b.type && qstrcmp(a.cas, b.cas) == 0;
    };
    // A null code compares as empty text, so two null codes are equal and null differs from any
    // real code.
    auto equal = [&same](const TejTypeCode &a, const TejTypeCode &b) {
        return same(a, b) && qstrcmp(a.code ? a.code : "", b.code ? b.code : "") == 0 &&
               qstrcmp(a.nature, b.nature) == 0;
    };
    // Turns a null code into a null QVariant, bound as SQL NULL.
    auto variant = [](const char *code) {
        return code ? QVariant(QString(QLatin1String(code))) : QVariant();
    };
    // The seeded row, matched as it was written: its code (or none) and its nature.
    const QString seeded =
        QStringLiteral("NUMEROTYPE = ? AND CAS = ? AND NATURE = ? AND COALESCE(CODEOPERATION, '') = "
                       "COALESCE(CAST(? AS VARCHAR(12)), '')");
    int changed = 0;
    for (const TejTypeCode &old : kTejTypeCodes) {
        const TejTypeCode *now = nullptr;
        // The last match wins; both tables hold each key once. No match means the default was
        // dropped, as for (29, "P").
        for (const TejTypeCode &n : kTejTypeCodesNow)
            if (same(old, n))
                now = &n;
        // Defaults that did not change, such as (4, "-"), need no statement.
        if (now && equal(old, *now))
            continue;
        FbStatement s(transaction);
        // For example, (29, "-") moves from RS9_000007 to RS4_000001, and (32, "-") gets a null
        // code with nature X.
        if (now) {
            s.prepare(QStringLiteral("UPDATE TEJTYPEOPERATION SET CODEOPERATION = ?, NATURE = ? WHERE ") +
                          seeded,
                      false);
            s.setParameter(0, variant(now->code));
            s.setParameter(1, QString(QLatin1String(now->nature)));
        } else {
            // A dropped default is deleted only while it still holds its seeded values; (29, "P",
            // "RS9_000008", "O") is the one such row.
            s.prepare(QStringLiteral("DELETE FROM TEJTYPEOPERATION WHERE ") + seeded, false);
        }
        // The UPDATE's two SET parameters come first, so the seeded-row parameters start at 2 for
        // it and at 0 for the DELETE.
        const int first = now ? 2 : 0;
        s.setParameter(first, old.type);
        s.setParameter(first + 1, QString(QLatin1String(old.cas)));
        s.setParameter(first + 2, QString(QLatin1String(old.nature)));
        // A seeded null code binds NULL, which COALESCE turns into '' on both sides so the
        // comparison matches.
        s.setParameter(first + 3, variant(old.code));
        s.execute();
        // A row the user edited no longer matches the seeded values, so it counts 0 and stays as
        // it is.
        changed += s.affectedRows();
    }
    FbStatement insert(transaction);
    // The same conditional insert as insertTejTypeCodes. Here it serves only the keys
    // kTejTypeCodes never had: (4, "L"), (29, "1"), (30, "1"), (31, "P") and (34, "1").
    insert.prepare(
        QStringLiteral("INSERT INTO TEJTYPEOPERATION (NUMEROTYPE, CAS, CODEOPERATION, NATURE) "
                       "SELECT t.NUMEROTYPE, CAST(? AS CHAR(1)), CAST(? AS VARCHAR(12)), CAST(? AS CHAR(1)) "
                       "FROM TYPERETENUE t WHERE t.NUMEROTYPE = ? AND NOT EXISTS (SELECT 1 FROM "
                       "TEJTYPEOPERATION o WHERE o.NUMEROTYPE = t.NUMEROTYPE AND o.CAS = ?)"),
        false);
    for (const TejTypeCode &n : kTejTypeCodesNow) {
        bool wasSeeded = false;
        for (const TejTypeCode &old : kTejTypeCodes)
            wasSeeded = wasSeeded || same(old, n);
        // Keys that were seeded were handled by the first loop; if the user deleted such a row, it
        // is not brought back here.
        if (wasSeeded)
            continue;
        insert.setParameter(0, QString(QLatin1String(n.cas)));
        insert.setParameter(1, variant(n.code));
        insert.setParameter(2, QString(QLatin1String(n.nature)));
        insert.setParameter(3, n.type);
        insert.setParameter(4, QString(QLatin1String(n.cas)));
        insert.execute();
        // The count is 0 when the type is missing or the user already gave that case a row.
        changed += insert.affectedRows();
    }
    // The total of rows updated, deleted and inserted.
    return changed;
}

} // namespace

// A function-local static is built once, on the first call, so every caller gets the same vector,
// which lives until the program ends.
const std::vector<SchemaStep> &schemaSteps() {
    // Numbers run from 1 to 94 in list order, and some steps must follow others. Step 72 needs
    // table 67. Triggers 78 and 79 need column 76 and generator 77. Step 80 precedes unique index
    // 81. Step 90 needs columns 82 to 85, table 86 and generator 87, and precedes unique index 91.
    // Step 94 corrects what step 72 seeded.
    static const std::vector<SchemaStep> steps = {
        {1,
         Kind::Table,
         QStringLiteral("RECAPCORRECTION"),
         {},
         QStringLiteral("CREATE TABLE RECAPCORRECTION (\n"
                        "  CODESOCIETE VARCHAR(12) NOT NULL,\n"
                        "  EXERCICE VARCHAR(4) NOT NULL,\n"
                        "  ORDRE SMALLINT NOT NULL,\n"
                        "  ZONE2 VARCHAR(15),\n"
                        "  ZONE4 VARCHAR(15),\n"
                        "  CONSTRAINT PK_RECAPCORRECTION PRIMARY KEY (CODESOCIETE, EXERCICE, ORDRE)\n"
                        ")"),
         {}},
        column(2, "TABLEAURECAPITULATIF", "CODESOCIETE", "VARCHAR(12)"),
        column(3, "TABLEAURECAPITULATIF", "EXERCICE", "VARCHAR(4)"),
        index(4, "TABLEAURECAPITULATIF_SOCIETE", "TABLEAURECAPITULATIF", "CODESOCIETE, EXERCICE, ORDRE"),
        column(5, "RECAPCORRECTION", "ZONE2CALCULEE", "VARCHAR(15)"),
        column(6, "RECAPCORRECTION", "ZONE4CALCULEE", "VARCHAR(15)"),
        // The search indexes of the browse windows: the column searched, within the company and fiscal
        // year where the window lists one company's rows.
        index(7, "TIERS_NOMBENEFICIAIRE", "TIERS", "NOMBENEFICIAIRE"),
        index(8, "TIERS_IDENTIFIANT", "TIERS", "IDENTIFIANT"),
        index(9, "TIERS_ACTIVITE", "TIERS", "ACTIVITE"),
        index(10, "TYPERETENUE_DESIGNATION", "TYPERETENUE", "DESIGNATION"),
        index(11, "TYPERETENUE_TAUX", "TYPERETENUE", "TAUX"),
        index(12, "PERSONNEL_NOMPRENOM", "PERSONNEL", "NOMPRENOM"),
        index(13, "PERSONNEL_ADRESSE", "PERSONNEL", "ADRESSE"),
        index(14, "PERSONNEL_IDENTIFIANT", "PERSONNEL", "IDENTIFIANT"),
        index(15, "PERSONNEL_EMPLOIOCCUPE", "PERSONNEL", "EMPLOIOCCUPE"),
        index(16, "SOCIETE_RAISON_SOCIALE", "SOCIETE", "RAISON_SOCIALE"),
        index(17, "ANNEXEI_BENEFICIAIRE", "ANNEXEI", "CODESOCIETE, EXERCICE, IDENTIFIANTBENEFICIAIRE"),
        index(18, "ANNEXEI_NOMPRENOM", "ANNEXEI", "CODESOCIETE, EXERCICE, NOMPRENOM"),
        index(19, "ANNEXEI_REVENUIMPOSABLE", "ANNEXEI", "CODESOCIETE, EXERCICE, REVENUIMPOSABLE"),
        index(20, "ANNEXEI_RETENUEOPERES", "ANNEXEI", "CODESOCIETE, EXERCICE, RETENUEOPERES"),
        index(21, "ANNEXEI_MONTANTNET", "ANNEXEI", "CODESOCIETE, EXERCICE, MONTANTNET"),
        index(22, "ANNEXEII_BENEFICIAIRE", "ANNEXEII", "IDENTIFIANT, EXERCICE, IDENTIFIANTBENEFICIAIRE"),
        index(23, "ANNEXEII_RAISONSOCIALE", "ANNEXEII", "IDENTIFIANT, EXERCICE, RAISONSOCIALE"),
        index(24, "ANNEXEIII_BENEFICIAIRE", "ANNEXEIII", "IDENTIFIANT, EXERCICE, IDENTIFIANTBENEFICIAIRE"),
        index(25, "ANNEXEIII_RAISONSOCIALE", "ANNEXEIII", "IDENTIFIANT, EXERCICE, RAISONSOCIALE"),
        index(26, "ANNEXEIII_INTERETDESCOMPTES", "ANNEXEIII", "IDENTIFIANT, EXERCICE, INTERETDESCOMPTES"),
        index(27, "ANNEXEIII_MONTANTRETENUES", "ANNEXEIII", "IDENTIFIANT, EXERCICE, MONTANTRETENUES"),
        index(28, "ANNEXEIII_NETSERVIS", "ANNEXEIII", "IDENTIFIANT, EXERCICE, NETSERVIS"),
        index(29, "ANNEXEIV_BENEFICIAIRE", "ANNEXEIV", "IDENTIFIANT, EXERCICE, IDENTIFIANTBENEFICIAIRE"),
        index(30, "ANNEXEIV_RAISONSOCIALE", "ANNEXEIV", "IDENTIFIANT, EXERCICE, RAISONSOCIALE"),
        index(31, "ANNEXEV_BENEFICIAIRE", "ANNEXEV", "IDENTIFIANT, EXERCICE, IDENTIFIANTBENEFICIAIRE"),
        index(32, "ANNEXEV_RAISONSOCIALE", "ANNEXEV", "IDENTIFIANT, EXERCICE, RAISONSOCIALE"),
        index(33, "ANNEXEVI_BENEFICIAIRE", "ANNEXEVI", "IDENTIFIANT, EXERCICE, IDENTIFIANTBENEFICIAIRE"),
        index(34, "ANNEXEVI_RAISONSOCIALE", "ANNEXEVI", "IDENTIFIANT, EXERCICE, RAISONSOCIALE"),
        index(35, "ANNEXEVI_MONTANTRISTOURNES", "ANNEXEVI", "IDENTIFIANT, EXERCICE, MONTANTRISTOURNES"),
        index(36, "ANNEXEVII_BENEFICIAIRE", "ANNEXEVII", "IDENTIFIANT, EXERCICE, IDENTIFIANTBENEFICIAIRE"),
        index(37, "ANNEXEVII_RAISONSOCIALE", "ANNEXEVII", "IDENTIFIANT, EXERCICE, RAISONSOCIALE"),
        index(38, "ANNEXEVII_MONTANTPAYES", "ANNEXEVII", "IDENTIFIANT, EXERCICE, MONTANTPAYES"),
        index(39, "ANNEXEVII_RETENUALASOURCE", "ANNEXEVII", "IDENTIFIANT, EXERCICE, RETENUALASOURCE"),
        index(40, "ANNEXEVII_MONTANTNETSERVIS", "ANNEXEVII", "IDENTIFIANT, EXERCICE, MONTANTNETSERVIS"),
        index(41, "RETENUEFRS_DATERETENUE", "RTENUEALASOURCERECAP", "CODESOCIETE, EXERCICE, DATERETENUE"),
        index(42, "RETENUEFRS_CODE", "RTENUEALASOURCERECAP", "CODESOCIETE, EXERCICE, CODE"),
        index(43, "RETENUEFRS_IDENTIFIANT", "RTENUEALASOURCERECAP", "CODESOCIETE, EXERCICE, IDENTIFIANT"),
        index(44, "RETENUEFRS_NOMBENEFICIARE", "RTENUEALASOURCERECAP",
              "CODESOCIETE, EXERCICE, NOMBENEFICIARE"),
        index(45, "RETENUEFRS_DATEDECLARATION", "RTENUEALASOURCERECAP",
              "CODESOCIETE, EXERCICE, DATEDECLARATION"),
        index(46, "RETENUECLIENT_NUMERO", "RETENUECLIENT", "CODESOCIETE, EXERCICE, NUMERO"),
        index(47, "RETENUECLIENT_DATERETENUE", "RETENUECLIENT", "CODESOCIETE, EXERCICE, DATERETENUE"),
        index(48, "RETENUECLIENT_CODE", "RETENUECLIENT", "CODESOCIETE, EXERCICE, CODE"),
        index(49, "RETENUECLIENT_IDENTIFIANT", "RETENUECLIENT", "CODESOCIETE, EXERCICE, IDENTIFIANT"),
        index(50, "RETENUECLIENT_NOMBENEFICIARE", "RETENUECLIENT", "CODESOCIETE, EXERCICE, NOMBENEFICIARE"),
        index(51, "RETENUECLIENT_DATEDECLARATION", "RETENUECLIENT", "CODESOCIETE, EXERCICE, DATEDECLARATION"),
        index(52, "RETENUEPERSONNEL_MOIS", "RETENUEPERSONNEL", "CODESOCIETE, EXERCICE, MOIS"),
        index(53, "RETENUEPERSONNEL_NOMPRENOM", "RETENUEPERSONNEL", "CODESOCIETE, EXERCICE, NOMPRENOM"),
        index(54, "RISTOURNE_NUMERO", "RISTOURNE", "CODESOCIETE, EXERCICE, NUMERO"),
        index(55, "RISTOURNE_DATERISTOURNE", "RISTOURNE", "CODESOCIETE, EXERCICE, DATERISTOURNE"),
        index(56, "RISTOURNE_CODE", "RISTOURNE", "CODESOCIETE, EXERCICE, CODE"),
        index(57, "RISTOURNE_IDENTIFIANT", "RISTOURNE", "CODESOCIETE, EXERCICE, IDENTIFIANT"),
        index(58, "RISTOURNE_NOMBENEFICIARE", "RISTOURNE", "CODESOCIETE, EXERCICE, NOMBENEFICIARE"),
        // The descending indexes that answer the numbering of a new annex row at once.
        descendingIndex(59, "ANNEXEI_NUMERO_DESC", "ANNEXEI", "CODESOCIETE, EXERCICE, NUMEROORDRE"),
        descendingIndex(60, "ANNEXEII_NUMERO_DESC", "ANNEXEII", "IDENTIFIANT, EXERCICE, NUMEROORDRE"),
        descendingIndex(61, "ANNEXEIII_NUMERO_DESC", "ANNEXEIII", "IDENTIFIANT, EXERCICE, NUMEROORDRE"),
        descendingIndex(62, "ANNEXEIV_NUMERO_DESC", "ANNEXEIV", "IDENTIFIANT, EXERCICE, NUMEROORDRE"),
        descendingIndex(63, "ANNEXEV_NUMERO_DESC", "ANNEXEV", "IDENTIFIANT, EXERCICE, NUMEROORDRE"),
        descendingIndex(64, "ANNEXEVI_NUMERO_DESC", "ANNEXEVI", "IDENTIFIANT, EXERCICE, NUMEROORDRE"),
        descendingIndex(65, "ANNEXEVII_NUMERO_DESC", "ANNEXEVII", "IDENTIFIANT, EXERCICE, NUMEROORDRE"),
        // The tables of the electronic certificates, their indexes and the default operation codes.
        {66,
         Kind::Table,
         QStringLiteral("TEJTIERS"),
         {},
         QStringLiteral("CREATE TABLE TEJTIERS (\n"
                        "  CODE INTEGER NOT NULL,\n"
                        "  EMAIL VARCHAR(120),\n"
                        "  TELEPHONE VARCHAR(30),\n"
                        "  DATENAISSANCE DATE,\n"
                        "  PAYS CHAR(2),\n"
                        "  RESIDENT CHAR(1),\n"
                        "  REGIME CHAR(1),\n"
                        "  CONSTRAINT PK_TEJTIERS PRIMARY KEY (CODE)\n"
                        ")"),
         {}},
        {67,
         Kind::Table,
         QStringLiteral("TEJTYPEOPERATION"),
         {},
         QStringLiteral("CREATE TABLE TEJTYPEOPERATION (\n"
                        "  NUMEROTYPE INTEGER NOT NULL,\n"
                        "  CAS CHAR(1) NOT NULL,\n"
                        "  CODEOPERATION VARCHAR(12),\n"
                        "  NATURE CHAR(1) NOT NULL,\n"
                        "  CONSTRAINT PK_TEJTYPEOPERATION PRIMARY KEY (NUMEROTYPE, CAS)\n"
                        ")"),
         {}},
        {68,
         Kind::Table,
         QStringLiteral("TEJLIGNE"),
         {},
         QStringLiteral("CREATE TABLE TEJLIGNE (\n"
                        "  CODESOCIETE VARCHAR(12) NOT NULL,\n"
                        "  EXERCICE VARCHAR(4) NOT NULL,\n"
                        "  NUMERO INTEGER NOT NULL,\n"
                        "  TYPERETENUE INTEGER NOT NULL,\n"
                        "  TAUXTVA DOUBLE PRECISION,\n"
                        "  MONTANTTVA DOUBLE PRECISION,\n"
                        "  CODEOPERATION VARCHAR(12),\n"
                        "  ANNEEFACTURATION VARCHAR(4),\n"
                        "  CNPC CHAR(1),\n"
                        "  PCHARGE CHAR(1),\n"
                        "  CONSTRAINT PK_TEJLIGNE PRIMARY KEY (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE)\n"
                        ")"),
         {}},
        {69,
         Kind::Table,
         QStringLiteral("TEJCERTIFICAT"),
         {},
         QStringLiteral("CREATE TABLE TEJCERTIFICAT (\n"
                        "  CODESOCIETE VARCHAR(12) NOT NULL,\n"
                        "  REFERENCE VARCHAR(20) NOT NULL,\n"
                        "  SEQUENCE INTEGER NOT NULL,\n"
                        "  EXERCICE VARCHAR(4) NOT NULL,\n"
                        "  NUMERO INTEGER NOT NULL,\n"
                        "  MOIS CHAR(7) NOT NULL,\n"
                        "  FICHIER VARCHAR(40),\n"
                        "  DATEENVOI DATE,\n"
                        "  ACTE CHAR(1),\n"
                        "  EMPREINTE VARCHAR(40),\n"
                        "  ANNULE CHAR(1),\n"
                        "  CONSTRAINT PK_TEJCERTIFICAT PRIMARY KEY (CODESOCIETE, REFERENCE)\n"
                        ")"),
         {}},
        index(70, "TEJCERTIFICAT_ENTETE", "TEJCERTIFICAT", "CODESOCIETE, EXERCICE, NUMERO"),
        index(71, "TEJCERTIFICAT_MOIS", "TEJCERTIFICAT", "CODESOCIETE, MOIS"),
        {72, Kind::Rows, QStringLiteral("TEJTYPEOPERATION"), {}, {}, insertTejTypeCodes},
        // The side tables follow the rows they complete; the rows left without one go first.
        cascade(73, "FK_TEJLIGNE_LIGNE", "TEJLIGNE", "RTENUEALASOURCE",
                {"CODESOCIETE", "EXERCICE", "NUMERO", "TYPERETENUE"}),
        cascade(74, "FK_TEJTIERS_TIERS", "TEJTIERS", "TIERS", {"CODE"}),
        cascade(75, "FK_TEJTYPEOPERATION_TYPE", "TEJTYPEOPERATION", "TYPERETENUE", {"NUMEROTYPE"}),
        // The permanent key of a payment, which its certificates are tied to.
        column(76, "RTENUEALASOURCERECAP", "CLEPAIEMENT", "INTEGER"),
        generator(77, "GEN_CLEPAIEMENT"),
        trigger(78, "RETENUEFRS_CLEPAIEMENT_INS", "RTENUEALASOURCERECAP", kPaymentKeyOnInsert),
        trigger(79, "RETENUEFRS_CLEPAIEMENT_MAJ", "RTENUEALASOURCERECAP", kPaymentKeyOnUpdate),
        {80, Kind::Rows, QStringLiteral("RTENUEALASOURCERECAP"), {}, {}, givePaymentKeys},
        uniqueIndex(81, "RETENUEFRS_CLEPAIEMENT", "RTENUEALASOURCERECAP", "CLEPAIEMENT"),
        // Certificates per declarant and payment; the files written with their deposit state and what
        // each carries.
        column(82, "TEJCERTIFICAT", "DECLARANT", "CHAR(8)"),
        column(83, "TEJCERTIFICAT", "CLEPAIEMENT", "INTEGER"),
        column(84, "TEJCERTIFICAT", "DEPOSE", "CHAR(1)"),
        column(85, "TEJCERTIFICAT", "EMPREINTEDEPOSEE", "VARCHAR(40)"),
        {86,
         Kind::Table,
         QStringLiteral("TEJFICHIER"),
         {},
         QStringLiteral("CREATE TABLE TEJFICHIER (\n"
                        "  NUMEROFICHIER INTEGER NOT NULL,\n"
                        "  DECLARANT CHAR(8) NOT NULL,\n"
                        "  MOIS CHAR(7) NOT NULL,\n"
                        "  ACTE CHAR(1) NOT NULL,\n"
                        "  NOM VARCHAR(40) NOT NULL,\n"
                        "  CHEMIN VARCHAR(1000),\n"
                        "  ETAT CHAR(1) NOT NULL,\n"
                        "  EMPREINTE VARCHAR(40),\n"
                        "  AJOUTES INTEGER,\n"
                        "  MODIFIES INTEGER,\n"
                        "  ANNULES INTEGER,\n"
                        "  DATEECRITURE DATE,\n"
                        "  DATEETAT DATE,\n"
                        "  CONSTRAINT PK_TEJFICHIER PRIMARY KEY (NUMEROFICHIER)\n"
                        ")"),
         {}},
        generator(87, "GEN_TEJFICHIER"),
        {88,
         Kind::Table,
         QStringLiteral("TEJENVOI"),
         {},
         QStringLiteral("CREATE TABLE TEJENVOI (\n"
                        "  NUMEROFICHIER INTEGER NOT NULL,\n"
                        "  REFERENCE VARCHAR(20) NOT NULL,\n"
                        "  ACTION CHAR(1) NOT NULL,\n"
                        "  EMPREINTE VARCHAR(40),\n"
                        "  CONSTRAINT PK_TEJENVOI PRIMARY KEY (NUMEROFICHIER, REFERENCE)\n"
                        ")"),
         {}},
        cascade(89, "FK_TEJENVOI_FICHIER", "TEJENVOI", "TEJFICHIER", {"NUMEROFICHIER"}),
        {90, Kind::Rows, QStringLiteral("TEJCERTIFICAT"), {}, {}, adoptOlderCertificates},
        uniqueIndex(91, "TEJCERTIFICAT_DECLARANT", "TEJCERTIFICAT", "DECLARANT, REFERENCE"),
        index(92, "TEJCERTIFICAT_PAIEMENT", "TEJCERTIFICAT", "DECLARANT, CLEPAIEMENT, MOIS"),
        index(93, "TEJFICHIER_MOIS", "TEJFICHIER", "DECLARANT, MOIS"),
        // The default operation codes follow the designations of their types.
        {94, Kind::Rows, QStringLiteral("TEJTYPEOPERATION"), {}, {}, correctTejTypeCodes},
    };
    return steps;
}
