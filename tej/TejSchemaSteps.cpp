#include "tej/TejSubsystem.h"

#include "data/FbStatement.h"
#include "db/SchemaStepBuilders.h"

namespace {

// The default operation codes of the withholding types, as db/schema.sql inserts them.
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

// Inserts the default codes a database lacks, row by row, for the withholding types it has; a row the
// user changed stays as it is.
int insertTejTypeCodes(FbTransaction &transaction) {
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
        insert.setParameter(1, row.code ? QVariant(QString(QLatin1String(row.code))) : QVariant());
        insert.setParameter(2, QString(QLatin1String(row.nature)));
        insert.setParameter(3, row.type);
        insert.setParameter(4, cas);
        insert.execute();
        inserted += insert.affectedRows();
    }
    return inserted;
}

} // namespace

// The steps of the schema this subsystem's tables owe to later versions, by their numbers in the program's
// one sequence (app/Subsystems.cpp puts every subsystem's steps together). A new version appends steps with
// the next free numbers, and makes the same in db/schema.sql.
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

    };
}
