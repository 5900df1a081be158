#include "tej/TejSubsystem.h"

#include "data/FbStatement.h"
#include "db/SchemaStepBuilders.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace {

// The default operation codes of the withholding types as the first version seeded them (step 72).
struct TejTypeCode {
    int type;
    const char *cas;
    const char *code; // null: none
    const char *nature;
};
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

// Inserts the rows of `codes` that `wanted` takes, each only where its withholding type exists and has no
// row for its case (a row the user changed stays as it is); returns how many went in.
template <std::size_t N>
int insertMissingCodes(FbTransaction &transaction, const TejTypeCode (&codes)[N],
                       const std::function<bool(const TejTypeCode &)> &wanted) {
    FbStatement insert(transaction);
    insert.prepare(
        QStringLiteral("INSERT INTO TEJTYPEOPERATION (NUMEROTYPE, CAS, CODEOPERATION, NATURE) "
                       "SELECT t.NUMEROTYPE, CAST(? AS CHAR(1)), CAST(? AS VARCHAR(12)), CAST(? AS CHAR(1)) "
                       "FROM TYPERETENUE t WHERE t.NUMEROTYPE = ? AND NOT EXISTS (SELECT 1 FROM "
                       "TEJTYPEOPERATION o WHERE o.NUMEROTYPE = t.NUMEROTYPE AND o.CAS = ?)"),
        false);
    int inserted = 0;
    for (const TejTypeCode &row : codes) {
        if (!wanted(row))
            continue;
        const QString cas = QLatin1String(row.cas);
        insert.setParameter(0, cas);
        insert.setParameter(1, row.code ? QVariant(QString(QLatin1String(row.code))) : QVariant());
        insert.setParameter(2, QString(QLatin1String(row.nature)));
        insert.setParameter(3, row.type);
        insert.setParameter(4, cas);
        insert.execute();
        inserted += insert.affectedRows();
    }
    return inserted;
}

// Inserts the default codes a database lacks, row by row, for the withholding types it has.
int insertTejTypeCodes(FbTransaction &transaction) {
    return insertMissingCodes(transaction, kTejTypeCodes, [](const TejTypeCode &) { return true; });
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
const char kPaymentKeyOnUpdate[] = "CREATE TRIGGER RETENUEFRS_CLEPAIEMENT_MAJ FOR RTENUEALASOURCERECAP\n"
                                   "ACTIVE BEFORE UPDATE POSITION 0\n"
                                   "AS\n"
                                   "BEGIN\n"
                                   "  IF (OLD.CLEPAIEMENT IS NOT NULL) THEN\n"
                                   "    NEW.CLEPAIEMENT = OLD.CLEPAIEMENT;\n"
                                   "  ELSE\n"
                                   "    NEW.CLEPAIEMENT = GEN_ID(GEN_CLEPAIEMENT, 1);\n"
                                   "END";

int executeCounted(FbTransaction &transaction, const QString &sql) {
    FbStatement statement(transaction);
    statement.prepare(sql, false);
    statement.execute();
    return statement.affectedRows();
}

// The headers of an older database take their payment key (the update trigger gives it).
int givePaymentKeys(FbTransaction &transaction) {
    return executeCounted(transaction, QStringLiteral("UPDATE RTENUEALASOURCERECAP SET CLEPAIEMENT = NULL "
                                                      "WHERE CLEPAIEMENT IS NULL"));
}

// The certificates an older version recorded, when generated meant sent: each is tied to its header's
// payment key and to the declarant (the 8 characters of the tax number), held as deposited unless it was
// cancelled, and each month it covered gets one deposited file, so that its next file is a rectificative.
// A reference that two establishments of one tax number both gave (the platform kept one of them) is kept
// under the second establishment's suffix as not deposited: its header is certified again under a new one.
int adoptOlderCertificates(FbTransaction &transaction) {
    int changed = executeCounted(
        transaction,
        QStringLiteral(
            "UPDATE TEJCERTIFICAT c SET DECLARANT = SUBSTRING(c.CODESOCIETE FROM 1 FOR 8), "
            "CLEPAIEMENT = (SELECT h.CLEPAIEMENT FROM RTENUEALASOURCERECAP h WHERE h.CODESOCIETE = "
            "c.CODESOCIETE AND h.EXERCICE = c.EXERCICE AND h.NUMERO = c.NUMERO), "
            "DEPOSE = CASE WHEN c.ANNULE = 'O' THEN 'N' ELSE 'O' END, EMPREINTEDEPOSEE = c.EMPREINTE "
            "WHERE c.DECLARANT IS NULL"));
    changed += executeCounted(
        transaction,
        QStringLiteral("UPDATE TEJCERTIFICAT c SET REFERENCE = c.REFERENCE || '/' || SUBSTRING(c.CODESOCIETE "
                       "FROM 9 FOR 4), DEPOSE = 'N', ANNULE = 'O' WHERE EXISTS (SELECT 1 FROM TEJCERTIFICAT "
                       "d WHERE d.DECLARANT = c.DECLARANT AND d.REFERENCE = c.REFERENCE AND d.CODESOCIETE < "
                       "c.CODESOCIETE)"));
    changed += executeCounted(
        transaction,
        QStringLiteral("INSERT INTO TEJFICHIER (NUMEROFICHIER, DECLARANT, MOIS, ACTE, NOM, ETAT) SELECT "
                       "GEN_ID(GEN_TEJFICHIER, 1), m.DECLARANT, m.MOIS, '0', m.NOM, 'D' FROM (SELECT "
                       "DECLARANT, MOIS, MAX(FICHIER) AS NOM FROM TEJCERTIFICAT c WHERE DEPOSE = 'O' AND "
                       "NOT EXISTS (SELECT 1 FROM TEJFICHIER f WHERE f.DECLARANT = c.DECLARANT AND f.MOIS = "
                       "c.MOIS) GROUP BY DECLARANT, MOIS) m"));
    return changed;
}

// Brings the default codes of kTejTypeCodes to those of kTejTypeCodesNow, row by row, only where a row is
// still as it was seeded: a row the user changed, added or deleted stays as the user left it (a default
// row missing is added only when the type has no row for that case).
int correctTejTypeCodes(FbTransaction &transaction) {
    auto same = [](const TejTypeCode &a, const TejTypeCode &b) {
        return a.type == b.type && qstrcmp(a.cas, b.cas) == 0;
    };
    auto equal = [&same](const TejTypeCode &a, const TejTypeCode &b) {
        return same(a, b) && qstrcmp(a.code ? a.code : "", b.code ? b.code : "") == 0 &&
               qstrcmp(a.nature, b.nature) == 0;
    };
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
        for (const TejTypeCode &n : kTejTypeCodesNow)
            if (same(old, n))
                now = &n;
        if (now && equal(old, *now))
            continue;
        FbStatement s(transaction);
        if (now) {
            s.prepare(QStringLiteral("UPDATE TEJTYPEOPERATION SET CODEOPERATION = ?, NATURE = ? WHERE ") +
                          seeded,
                      false);
            s.setParameter(0, variant(now->code));
            s.setParameter(1, QString(QLatin1String(now->nature)));
        } else {
            s.prepare(QStringLiteral("DELETE FROM TEJTYPEOPERATION WHERE ") + seeded, false);
        }
        const int first = now ? 2 : 0;
        s.setParameter(first, old.type);
        s.setParameter(first + 1, QString(QLatin1String(old.cas)));
        s.setParameter(first + 2, QString(QLatin1String(old.nature)));
        s.setParameter(first + 3, variant(old.code));
        s.execute();
        changed += s.affectedRows();
    }
    // The defaults the first version did not seed, where the type has no row for their case.
    changed += insertMissingCodes(transaction, kTejTypeCodesNow, [&same](const TejTypeCode &n) {
        return std::none_of(std::begin(kTejTypeCodes), std::end(kTejTypeCodes),
                            [&](const TejTypeCode &old) { return same(old, n); });
    });
    return changed;
}

} // namespace

// The steps of the schema the TEJ tables owe to later versions, by their numbers in the program's one
// sequence (app/Subsystems.cpp puts every subsystem's steps together). A new version appends steps with the
// next free numbers, and makes the same in db/schema.sql. The payment key of the journal headers is TEJ's:
// the certificates are tied to it.
std::vector<SchemaStep> tejSchemaSteps() {
    return {
        // The tables of the electronic certificates, their indexes and the default operation codes.
        schema::table(66, "TEJTIERS",
                      "CREATE TABLE TEJTIERS (\n"
                      "  CODE INTEGER NOT NULL,\n"
                      "  EMAIL VARCHAR(120),\n"
                      "  TELEPHONE VARCHAR(30),\n"
                      "  DATENAISSANCE DATE,\n"
                      "  PAYS CHAR(2),\n"
                      "  RESIDENT CHAR(1),\n"
                      "  REGIME CHAR(1),\n"
                      "  CONSTRAINT PK_TEJTIERS PRIMARY KEY (CODE)\n"
                      ")"),
        schema::table(67, "TEJTYPEOPERATION",
                      "CREATE TABLE TEJTYPEOPERATION (\n"
                      "  NUMEROTYPE INTEGER NOT NULL,\n"
                      "  CAS CHAR(1) NOT NULL,\n"
                      "  CODEOPERATION VARCHAR(12),\n"
                      "  NATURE CHAR(1) NOT NULL,\n"
                      "  CONSTRAINT PK_TEJTYPEOPERATION PRIMARY KEY (NUMEROTYPE, CAS)\n"
                      ")"),
        schema::table(68, "TEJLIGNE",
                      "CREATE TABLE TEJLIGNE (\n"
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
        schema::table(69, "TEJCERTIFICAT",
                      "CREATE TABLE TEJCERTIFICAT (\n"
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
        schema::index(70, "TEJCERTIFICAT_ENTETE", "TEJCERTIFICAT", "CODESOCIETE, EXERCICE, NUMERO"),
        schema::index(71, "TEJCERTIFICAT_MOIS", "TEJCERTIFICAT", "CODESOCIETE, MOIS"),
        schema::rows(72, "TEJTYPEOPERATION", insertTejTypeCodes),
        // The side tables follow the rows they complete; the rows left without one go first.
        schema::cascade(73, "FK_TEJLIGNE_LIGNE", "TEJLIGNE", "RTENUEALASOURCE",
                        {"CODESOCIETE", "EXERCICE", "NUMERO", "TYPERETENUE"}),
        schema::cascade(74, "FK_TEJTIERS_TIERS", "TEJTIERS", "TIERS", {"CODE"}),
        schema::cascade(75, "FK_TEJTYPEOPERATION_TYPE", "TEJTYPEOPERATION", "TYPERETENUE", {"NUMEROTYPE"}),
        // The permanent key of a payment, which its certificates are tied to.
        schema::column(76, "RTENUEALASOURCERECAP", "CLEPAIEMENT", "INTEGER"),
        schema::generator(77, "GEN_CLEPAIEMENT"),
        schema::trigger(78, "RETENUEFRS_CLEPAIEMENT_INS", "RTENUEALASOURCERECAP", kPaymentKeyOnInsert),
        schema::trigger(79, "RETENUEFRS_CLEPAIEMENT_MAJ", "RTENUEALASOURCERECAP", kPaymentKeyOnUpdate),
        schema::rows(80, "RTENUEALASOURCERECAP", givePaymentKeys),
        schema::uniqueIndex(81, "RETENUEFRS_CLEPAIEMENT", "RTENUEALASOURCERECAP", "CLEPAIEMENT"),
        // Certificates per declarant and payment; the files written with their deposit state and what
        // each carries.
        schema::column(82, "TEJCERTIFICAT", "DECLARANT", "CHAR(8)"),
        schema::column(83, "TEJCERTIFICAT", "CLEPAIEMENT", "INTEGER"),
        schema::column(84, "TEJCERTIFICAT", "DEPOSE", "CHAR(1)"),
        schema::column(85, "TEJCERTIFICAT", "EMPREINTEDEPOSEE", "VARCHAR(40)"),
        schema::table(86, "TEJFICHIER",
                      "CREATE TABLE TEJFICHIER (\n"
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
        schema::generator(87, "GEN_TEJFICHIER"),
        schema::table(88, "TEJENVOI",
                      "CREATE TABLE TEJENVOI (\n"
                      "  NUMEROFICHIER INTEGER NOT NULL,\n"
                      "  REFERENCE VARCHAR(20) NOT NULL,\n"
                      "  ACTION CHAR(1) NOT NULL,\n"
                      "  EMPREINTE VARCHAR(40),\n"
                      "  CONSTRAINT PK_TEJENVOI PRIMARY KEY (NUMEROFICHIER, REFERENCE)\n"
                      ")"),
        schema::cascade(89, "FK_TEJENVOI_FICHIER", "TEJENVOI", "TEJFICHIER", {"NUMEROFICHIER"}),
        schema::rows(90, "TEJCERTIFICAT", adoptOlderCertificates),
        schema::uniqueIndex(91, "TEJCERTIFICAT_DECLARANT", "TEJCERTIFICAT", "DECLARANT, REFERENCE"),
        schema::index(92, "TEJCERTIFICAT_PAIEMENT", "TEJCERTIFICAT", "DECLARANT, CLEPAIEMENT, MOIS"),
        schema::index(93, "TEJFICHIER_MOIS", "TEJFICHIER", "DECLARANT, MOIS"),
        // The default operation codes follow the designations of their types.
        schema::rows(94, "TEJTYPEOPERATION", correctTejTypeCodes),
        // What each file carries of a certificate, as the annexes count it: its beneficiary, its date and
        // its amounts line by line, so that the year's deposited certificates can be set beside the annual
        // declaration whatever the journal has become since.
        schema::column(97, "TEJENVOI", "TYPEIDENTIFIANT", "CHAR(1)"),
        schema::column(98, "TEJENVOI", "IDENTIFIANT", "VARCHAR(20)"),
        schema::column(99, "TEJENVOI", "NOM", "VARCHAR(120)"),
        schema::column(100, "TEJENVOI", "DATEPAIEMENT", "DATE"),
        schema::column(101, "TEJENVOI", "PHYSIQUEMORALE", "CHAR(1)"),
        schema::table(102, "TEJENVOILIGNE",
                      "CREATE TABLE TEJENVOILIGNE (\n"
                      "  NUMEROFICHIER INTEGER NOT NULL,\n"
                      "  REFERENCE VARCHAR(20) NOT NULL,\n"
                      "  RANG INTEGER NOT NULL,\n"
                      "  TYPERETENUE INTEGER NOT NULL,\n"
                      "  CODEOPERATION VARCHAR(12),\n"
                      "  TYPEMONTANTS CHAR(1),\n"
                      "  CATEGORIERETENUE CHAR(1),\n"
                      "  TAUX INTEGER,\n"
                      "  BRUT DOUBLE PRECISION NOT NULL,\n"
                      "  RETENUE DOUBLE PRECISION NOT NULL,\n"
                      "  CONSTRAINT PK_TEJENVOILIGNE PRIMARY KEY (NUMEROFICHIER, REFERENCE, RANG)\n"
                      ")"),
        schema::cascade(103, "FK_TEJENVOILIGNE_ENVOI", "TEJENVOILIGNE", "TEJENVOI",
                        {"NUMEROFICHIER", "REFERENCE"}),
    };
}
