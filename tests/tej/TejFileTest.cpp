/*
 * Checks the monthly TEJ certificates file from end to end. Journal rows are made through the
 * fixture, and generate() turns them into an XML file. That file is read back, checked with
 * checkTejFile or checkTejFileAt, and searched for expected tags and amounts. Amounts in the XML
 * are the journal's values times 1000, so a gross of 1000 is written as 1000000. A month moves
 * through a fixed order: generate writes acte 0, deposit() follows, and a later generate writes
 * acte 1 carrying only what changed. Other tests cover text and value checks, the schema upgrade,
 * the command-line tool, and the streaming writer and checker compared with the one-shot
 * tejFileXml.
 */
#include "app/Subsystems.h"
#include "data/FbConnection.h"
#include "db/SchemaUpgrade.h"
#include "reference/BeneficiaryIdentifiers.h"
#include "tej/TejEntry.h"
#include "tej/TejError.h"
#include "tej/TejFileCheck.h"
#include "tej/TejSchema.h"
#include "tej/TejText.h"
#include "tej/TejWriter.h"
#include "tests/tej/TejFixture.h"

#include <QFileInfo>
#include <QProcess>
#include <functional>
#include <sys/stat.h>

namespace {

// Runs one query and returns the first column of its first row as trimmed text. It returns an
// empty string when no row comes back, so the comparisons never depend on padding.
QString scalarText(TDatadeclaration &dm, const QString &sql) {
    auto q = dm.newQuery(QStringLiteral("t"));
    q->setSql(sql);
    q->open();
    return q->isEmpty() ? QString() : q->valueAt(0, 0).toString().trimmed();
}

} // namespace

// Adds nothing to TejFixture. Google Test builds a fresh instance for each TEST_F below, so every
// test starts from its own data.
class TejFileTest : public TejFixture {};

// One header of three lines: fees, fees with VAT (withheld on the amount VAT included), a purchase.
TEST_F(TejFileTest, ThreeLinesMakeOneCertificateWhoseTotalsAddUpThenTheSameMonthAddsNothing) {
    // Third party 1 has an e-mail. A later test shows that a header whose third party has none is
    // left out.
    thirdParty(1, QStringLiteral("compta@alpha.tn"));
    // The identifier carries extra characters and a trailing space, but only 1234567A reaches the
    // file. The accent and the ampersand in the name are removed by the text cleaning, giving
    // Cabinet Etudes Conseil.
    header(1, 1, QStringLiteral("2026-03-15"), QStringLiteral("1"), QStringLiteral("1234567AM000 "),
           QStringLiteral("2"), QStringLiteral("Cabinet Études & Conseil"));
    // Worked totals: 1000 at 15 %, 5950 at 3 % with 950 of VAT, and 2380 at 1.5 %. HT is 1000 +
    // 5000 + 2380 = 8380 and TTC is 1000 + 5950 + 2380 = 9330. Withheld is 150 + 178.5 + 35.7 =
    // 364.2, and net is 9330 − 364.2 = 8965.8. Each is written times 1000 below.
    line(1, 4, 1000, 15);
    line(1, 7, 5950, 3);
    // VAT of 950 at 19 % on the 5950 line makes its HT 5000. Only that operation therefore carries
    // TauxTVA and MontantTVA, and TotalMontantTVA equals it.
    vat(1, 7, 19, 950);
    line(1, 25, 2380, 1.5);

    // The expected name joins the declarant code, the year, the month and the acte number, which
    // is 0 for an initial file.
    const TejResult result = generate();
    ASSERT_EQ(QFileInfo(result.file).fileName(), QStringLiteral("0001238L-2026-03-0.xml"))
        << result.message.toStdString();
    // In a folder of its own, inside the one chosen.
    EXPECT_EQ(QFileInfo(QFileInfo(result.file).absolutePath()).absolutePath(),
              QFileInfo(folder.path()).absoluteFilePath());
    // The enclosing folder starts with the declarant, the month and envoi-. The command-line test
    // shows the first send numbered 1.
    EXPECT_TRUE(QFileInfo(result.file).absolutePath().contains(QStringLiteral("0001238L-2026-03-envoi-")));
    EXPECT_EQ(result.added, 1);
    EXPECT_TRUE(result.leftOut.empty());
    const QByteArray xml = readBytes(result.file);
    // An empty list means no anomaly. The file name passed in is also compared with what the
    // content demands.
    EXPECT_EQ(checkTejFile(xml, QStringLiteral("0001238L-2026-03-0.xml")), QStringList());
    const QStringList certificates = certificatesOf(xml);
    ASSERT_EQ(certificates.size(), 1);
    const QString &c = certificates.first();
    // Three journal lines under one header give three Operation elements inside a single
    // certificate, not three certificates.
    EXPECT_EQ(c.count(QStringLiteral("<Operation ")), 3);
    for (const char *expected :
         {"<Operation IdTypeOperation=\"RS2_000001\">",
          "<Operation IdTypeOperation=\"RS2_000002\">",
          "<Operation IdTypeOperation=\"RS7_000001\">",
          "<MontantHT>5000000</MontantHT>",
          "<TauxTVA>19</TauxTVA>",
          "<MontantTVA>950000</MontantTVA>",
          "<MontantRS>178500</MontantRS>",
          "<MontantNetServi>5771500</MontantNetServi>",
          "<TauxRS>1.50</TauxRS>",
          "<MontantRS>35700</MontantRS>",
          "<TotalMontantHT>8380000</TotalMontantHT>",
          "<TotalMontantTVA>950000</TotalMontantTVA>",
          "<TotalMontantTTC>9330000</TotalMontantTTC>",
          "<TotalMontantRS>364200</TotalMontantRS>",
          "<TotalMontantNetServi>8965800</TotalMontantNetServi>",
          "<Identifiant>1234567A</Identifiant>",
          "<NometprenonOuRaisonsociale>Cabinet Etudes Conseil</NometprenonOuRaisonsociale>",
          "<Adresse>12 rue d Alger</Adresse>",
          "<DatePayement>15/03/2026</DatePayement>",
          "<Ref_certif_chez_declarant>2026-000001</Ref_certif_chez_declarant>"})
        EXPECT_TRUE(c.contains(QString::fromUtf8(expected))) << expected;
    // Each certificate is recorded with its reference, the acte that carried it and the file name.
    // The first reference of 2026 is 2026-000001.
    EXPECT_EQ(scalarText(
                  dm, QStringLiteral("select REFERENCE || '/' || ACTE || '/' || FICHIER from TEJCERTIFICAT")),
              QStringLiteral("2026-000001/0/0001238L-2026-03-0.xml"));

    // Not deposited yet, the file awaiting its deposit already carries the month: nothing new is written.
    const TejResult again = generate();
    // A second run for the same month before any deposit writes no file and explains why in its
    // message.
    EXPECT_TRUE(again.file.isEmpty());
    EXPECT_TRUE(again.message.contains(QStringLiteral("attend son dépôt et porte déjà ces certificats")))
        << again.message.toStdString();
    // The pending file stays byte for byte as it was, and no second TEJCERTIFICAT row is recorded.
    EXPECT_EQ(readBytes(result.file), xml);
    EXPECT_EQ(scalarText(dm, QStringLiteral("select count(*) from TEJCERTIFICAT")), QStringLiteral("1"));
}

// Each case pairs the inputs of one header with fragments its certificate must contain.
TEST_F(TejFileTest, EachKindOfBeneficiaryIdentifierIsWrittenAsTheSchemaWantsIt) {
    struct Case {
        const char *typeId, *identifier, *person, *birth, *country;
        std::vector<const char *> expected;
    };
    const std::vector<Case> cases = {
        {"1",
         "0000001BAM000",
         "2",
         "",
         "",
         {"<MatriculeFiscal>", "<Identifiant>0000001B</Identifiant>",
          "<CategorieContribuable>PM</CategorieContribuable>", "<Resident>1</Resident>"}},
        {"2",
         "01234567",
         "1",
         "1980-05-17",
         "",
         {"<CIN>", "<TypeIdentifiant>2</TypeIdentifiant>", "<DateNaissance>17/05/1980</DateNaissance>"}},
        {"3",
         "CS998877",
         "1",
         "1975-12-31",
         "FR",
         {"<CarteSejour>", "<TypeIdentifiant>4</TypeIdentifiant>",
          "<DateNaissance>31/12/1975</DateNaissance>", "<Pays>FR</Pays>"}},
        {"4",
         "DE12345",
         "2",
         "",
         "DE",
         {"<AutreIdentifiantFiscal>", "<TypeIdentifiant>5</TypeIdentifiant>", "<Pays>DE</Pays>",
          "<CategorieContribuable>PM</CategorieContribuable>", "<Resident>0</Resident>"}},
    };
    // n numbers the third party, the header and its date together, so case n is paid on day n + 1
    // of March.
    int n = 0;
    for (const Case &k : cases) {
        ++n;
        thirdParty(n, QStringLiteral("tiers%1@exemple.tn").arg(n), QString::fromLatin1(k.birth),
                   QString::fromLatin1(k.country));
        header(n, n, QStringLiteral("2026-03-%1").arg(n + 1, 2, 10, QLatin1Char('0')),
               QString::fromLatin1(k.typeId), QString::fromLatin1(k.identifier),
               QString::fromLatin1(k.person), QStringLiteral("TIERS %1").arg(n));
        // Every case has the same single line, so the certificates differ only in their
        // beneficiary part.
        line(n, 5, 1000, 15);
    }
    const TejResult result = generate();
    ASSERT_FALSE(result.file.isEmpty()) << result.message.toStdString();
    const QByteArray xml = readBytes(result.file);
    EXPECT_EQ(checkTejFile(xml), QStringList());
    const QStringList certificates = certificatesOf(xml);
    // The loop below compares case i with certificate i, so it relies on certificates coming out
    // in the headers' order.
    ASSERT_EQ(certificates.size(), static_cast<int>(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i)
        for (const char *expected : cases[i].expected)
            EXPECT_TRUE(certificates.at(static_cast<int>(i)).contains(QString::fromUtf8(expected)))
                << "type " << cases[i].typeId << ": " << expected;
}

// Three headers, two of them incomplete: the second has no e-mail, and the third has a seven-digit
// CIN and no birth date.
TEST_F(TejFileTest, AHeaderLackingDataIsLeftOutNamedAndCounted) {
    thirdParty(1, QStringLiteral("ok@exemple.tn"));
    thirdParty(2, QString());                // no e-mail
    thirdParty(3, QStringLiteral("x@y.tn")); // a CIN of 7 digits, no date of birth
    header(1, 1, QStringLiteral("2026-03-02"), QStringLiteral("1"), QStringLiteral("1234567A"),
           QStringLiteral("2"), QStringLiteral("COMPLET"));
    header(2, 2, QStringLiteral("2026-03-03"), QStringLiteral("1"), QStringLiteral("7654321B"),
           QStringLiteral("2"), QStringLiteral("SANS MAIL"));
    header(3, 3, QStringLiteral("2026-03-04"), QStringLiteral("2"), QStringLiteral("1234567"),
           QStringLiteral("1"), QStringLiteral("CIN COURT"));
    for (int n = 1; n <= 3; ++n)
        line(n, 4, 500, 15);

    // Incomplete headers do not stop the file. The complete one is written and the others are
    // returned in leftOut.
    const TejResult result = generate();
    ASSERT_FALSE(result.file.isEmpty()) << result.message.toStdString();
    EXPECT_EQ(certificatesOf(readBytes(result.file)).size(), 1);
    // leftOut follows the headers' order, so index 0 is header 2 and index 1 is header 3.
    ASSERT_EQ(result.leftOut.size(), 2u);
    // label() names a header by its N°Ordre, its year and its beneficiary name.
    EXPECT_EQ(result.leftOut[0].label(), QStringLiteral("N°Ordre 2 (2026) SANS MAIL"));
    EXPECT_TRUE(result.leftOut[0].missing.join(' ').contains(QStringLiteral("E-mail")))
        << result.leftOut[0].missing.join(' ').toStdString();
    // Both of header 3's faults are listed, not only the first one found.
    const QString cin = result.leftOut[1].missing.join(' ');
    EXPECT_TRUE(cin.contains(QStringLiteral("8 chiffres")) &&
                cin.contains(QStringLiteral("Date de naissance")))
        << cin.toStdString();
    // The summary message counts the headers that were left out.
    EXPECT_TRUE(result.message.contains(QStringLiteral("2 en-têtes laissés de côté")))
        << result.message.toStdString();
}

// A withholding on VAT, type 26 here, joins the payment's own operation as an additional tax
// rather than becoming a second Operation.
TEST_F(TejFileTest, AVatWithholdingIsAnAdditionalTaxOfThePaymentsOperation) {
    thirdParty(1, QStringLiteral("achat@beta.tn"));
    header(1, 1, QStringLiteral("2026-03-20"), QStringLiteral("1"), QStringLiteral("1234567A"),
           QStringLiteral("2"), QStringLiteral("BETA"));
    // Worked: 1190 at 1.5 % withholds 17.85, and 25 % of the 190 VAT is 47.5. Net served is 1190 −
    // 17.85 − 47.5 = 1124.65, written as 1124650.
    line(1, 25, 1190, 1.5);
    vat(1, 25, 19, 190);
    line(1, 26, 190, 25); // 25 % of the VAT
    const TejResult result = generate();
    ASSERT_FALSE(result.file.isEmpty()) << result.message.toStdString();
    const QByteArray xml = readBytes(result.file);
    EXPECT_EQ(checkTejFile(xml), QStringList());
    const QString c = certificatesOf(xml).value(0);
    // A single Operation holds both the purchase withholding and the TaxeAdditionnelle.
    EXPECT_EQ(c.count(QStringLiteral("<Operation ")), 1);
    for (const char *expected : {"<TaxeAdditionnelle Code=\"RSTVA25\" Taux=\"25\">47500</TaxeAdditionnelle>",
                                 "<MontantRS>17850</MontantRS>", "<MontantNetServi>1124650</MontantNetServi>",
                                 "<TotalTaxeAdditionnelle Code=\"RSTVA25\" Montant=\"47500\"/>",
                                 "<TotalMontantNetServi>1124650</TotalMontantNetServi>"})
        EXPECT_TRUE(c.contains(QString::fromUtf8(expected))) << expected;
}

// Three headers are sent and deposited. Then header 1 is changed, header 2 deleted and header 3
// left alone.
TEST_F(TejFileTest, ARectificativeModifiesAChangedCertificateAndCancelsADeletedOne) {
    for (int n = 1; n <= 3; ++n) {
        thirdParty(n, QStringLiteral("t%1@exemple.tn").arg(n));
        header(n, n, QStringLiteral("2026-03-1%1").arg(n), QStringLiteral("1"),
               QStringLiteral("123456%1X").arg(n), QStringLiteral("2"), QStringLiteral("TIERS %1").arg(n));
        line(n, 4, 1000 * n, 15);
    }
    ASSERT_EQ(generate().added, 3);
    // From here the acte 0 file counts as sent, and later runs compare the journal against what it
    // carried.
    deposit();

    // A gross of 1500 with 225 withheld keeps the line consistent, since 225 is 15 % of 1500.
    exec(QStringLiteral(
        "update RTENUEALASOURCE set MONTANTBRUT = 1500, MONTANTRETENUE = 225 where NUMERO = 1"));
    exec(QStringLiteral("delete from RTENUEALASOURCERECAP where NUMERO = 2"));
    const TejResult result = generate();
    // Acte 1 in the name marks the rectificative.
    ASSERT_EQ(QFileInfo(result.file).fileName(), QStringLiteral("0001238L-2026-03-1.xml"))
        << result.message.toStdString();
    EXPECT_EQ(result.modified, 1);
    EXPECT_EQ(result.cancelled, 1);
    EXPECT_EQ(result.added, 0);
    const QByteArray xml = readBytes(result.file);
    EXPECT_EQ(checkTejFile(xml, QStringLiteral("0001238L-2026-03-1.xml")), QStringList());
    const QString text = QString::fromUtf8(xml);
    EXPECT_TRUE(text.contains(QStringLiteral("<ActeDepot>1</ActeDepot>")));
    // Modified certificates come before cancelled ones. The ASSERT_GT checks that order and lets
    // mid() cut out each section.
    const qsizetype modify = text.indexOf(QStringLiteral("<ModifierCertificats>"));
    const qsizetype cancel = text.indexOf(QStringLiteral("<AnnulerCertificats>"));
    ASSERT_GT(modify, 0);
    ASSERT_GT(cancel, modify);
    EXPECT_TRUE(
        text.mid(modify, cancel - modify).contains(QStringLiteral("<MontantTTC>1500000</MontantTTC>")));
    EXPECT_TRUE(text.mid(modify, cancel - modify).contains(QStringLiteral("2026-000001")));
    EXPECT_TRUE(text.mid(cancel).contains(
        QStringLiteral("<Ref_certif_chez_declarant>2026-000002</Ref_certif_chez_declarant>")));
    // Header 3 is unchanged, so its reference appears nowhere in the rectificative.
    EXPECT_FALSE(text.contains(QStringLiteral("2026-000003")));
    // Depositing the rectificative flags the cancelled certificate with ANNULE = 'O'.
    deposit();
    EXPECT_EQ(
        scalarText(dm, QStringLiteral("select ANNULE from TEJCERTIFICAT where REFERENCE = '2026-000002'")),
        QStringLiteral("O"));

    // Once deposited, the same corrections are not sent again; a new header of the month gets a new
    // reference.
    EXPECT_TRUE(generate().file.isEmpty());
    // Header 4 reuses third party 1. As a new header it takes the next sequence, 2026-000004, and
    // does not reuse the cancelled 000002.
    header(4, 1, QStringLiteral("2026-03-30"), QStringLiteral("1"), QStringLiteral("1234561X"),
           QStringLiteral("2"), QStringLiteral("TIERS 4"));
    line(4, 4, 100, 15);
    const TejResult added = generate();
    ASSERT_EQ(added.added, 1) << added.message.toStdString();
    // The month already has deposited files, so even a run that only adds is written as acte 1.
    EXPECT_EQ(added.acte, 1);
    EXPECT_TRUE(readBytes(added.file).contains("2026-000004"));
}

TEST_F(TejFileTest, TextsAndValuesAreCheckedAsThePlatformChecksThem) {
    const std::vector<std::pair<QString, QString>> texts = {
        {QStringLiteral("Société Générale d'Études; S.A.R.L & Cie"),
         QStringLiteral("Societe Generale d Etudes S.A.R.L Cie")},
        {QStringLiteral("«Œuvre»  --x /*y*/ <script>"), QStringLiteral("OEuvre x y script")},
        {QStringLiteral("voir https://a.tn\tou www.b.tn"), QStringLiteral("voir a.tn ou b.tn")},
    };
    for (const auto &[in, out] : texts)
        EXPECT_EQ(tejText(in), out);

    // Each Check holds the text a check returned and whether a fault is expected. An empty text
    // means no fault.
    struct Check {
        QString problem;
        bool expectedWrong;
    };
    // Examples: a lowercase foreign country is accepted while TN and XX are refused; 29/02/2000 is
    // a real leap day and 30/02 is not; a domain without a dot is refused.
    const std::vector<Check> checks = {
        {tejEmailProblem(QStringLiteral("nom@domaine.tn")), false},
        {tejEmailProblem(QStringLiteral("nom@domaine")), true},
        {tejEmailProblem(QString()), true},
        {tejCinProblem(QStringLiteral("01234567")), false},
        {tejCinProblem(QStringLiteral("1234567")), true},
        {tejCinProblem(QStringLiteral("0123456A")), true},
        {tejTaxNumberProblem(QStringLiteral("1234567AM000")), false},
        {tejTaxNumberProblem(QStringLiteral("123456AB")), true},
        {tejCountryProblem(QStringLiteral("fr")), false},
        {tejCountryProblem(QStringLiteral("TN")), true},
        {tejCountryProblem(QStringLiteral("XX")), true},
        {tejBirthDateProblem(tejParseDate(QStringLiteral("29/02/2000"))), false},
        {tejBirthDateProblem(tejParseDate(QStringLiteral("30/02/2000"))), true},
        {tejYearProblem(QStringLiteral("2026")), false},
        {tejYearProblem(QStringLiteral("1999")), true},
    };
    for (std::size_t i = 0; i < checks.size(); ++i)
        EXPECT_EQ(!checks[i].problem.isEmpty(), checks[i].expectedWrong)
            << i << ": " << checks[i].problem.toStdString();
    // The key letter of the tax number: a warning that names the field, never a refusal.
    const std::pair<const char *, char> keys[] = {
        {"0000123", 'L'}, {"0868024", 'D'}, {"0736202", 'X'}, {"0914089", 'J'}};
    // With the right key followed by AM000, the warning comes back empty.
    for (const auto &[digits, key] : keys) {
        EXPECT_EQ(taxNumberKey(QLatin1String(digits)), QLatin1Char(key)) << digits;
        EXPECT_EQ(taxNumberKeyWarning(QLatin1String(digits) + QLatin1Char(key) + QStringLiteral("AM000")),
                  QString());
    }
    // A wrong key gives a warning that names the expected letter. It says the check is only a
    // warning, not a refusal.
    EXPECT_EQ(taxNumberKeyWarning(QStringLiteral("0000123M")),
              QStringLiteral("Matricule fiscal : la lettre clé de 0000123 devrait être L selon la règle "
                             "d'usage, non M ; vérifiez-la (simple avertissement)."));
    // Six digits give a null QChar, meaning no key is computed.
    EXPECT_EQ(taxNumberKey(QStringLiteral("123456")), QChar());

    // The VAT of a journal line: its rate and amount agree within a millime, two decimals at most.
    struct Vat {
        std::optional<double> rate, amount;
        double gross;
        const char *problem;
    };
    // Worked: VAT is taken as part of a gross TTC, so 5950 × 19 / 119 = 950 and 19 agrees with
    // 950. At 7 % the amount would be 5950 × 7 / 107 ≈ 389.252. 950.0005 passes because it is
    // within a millime. A case with one of the two values missing reports only the other's fault.
    const Vat vats[] = {
        {19, 950, 5950, ""},
        {19, 950.0005, 5950, ""},
        {7, 950, 5950,
         "Montant TVA : 950.000 ne fait pas 7 % du montant brut TTC 5950.000 (attendu 389.252)."},
        {19.125, {}, 5950, "Taux TVA : 19.125 a plus de deux décimales."},
        {{}, 6000, 5950, "Montant TVA : il dépasse le montant brut TTC de la ligne."},
    };
    for (const Vat &v : vats) {
        // Only the VAT fields are set. The rest of TejLine keeps its defaults.
        TejLine l;
        l.vatRate = v.rate;
        l.vatAmount = v.amount;
        EXPECT_EQ(tejLineProblems(l, v.gross).join(QLatin1Char('\n')), QString::fromUtf8(v.problem));
    }
    // The optional second argument replaces the field name that opens the message.
    EXPECT_TRUE(tejEmailProblem(QStringLiteral("x"), QStringLiteral("E-mail du tiers"))
                    .startsWith(QStringLiteral("E-mail du tiers")));
}

// This test never uses the fixture's own database.
TEST_F(TejFileTest, TheTablesAreAddedToADatabaseThatLacksThemOnceAndWithoutTouchingItsData) {
    // A database of its own, which no data module holds while its tables and keys are made.
    TestDatabase older;
    // A TIERS row placed before the upgrade lets the test prove that existing data survives it.
    execIn(older, QStringLiteral("insert into TIERS (CODE, NOMBENEFICIAIRE) values (7, 'GARDE')"));
    // Dropping the four TEJ tables leaves a database with none of them, as in one made before they
    // existed.
    for (const char *table : {"TEJLIGNE", "TEJTYPEOPERATION", "TEJTIERS", "TEJCERTIFICAT"})
        execIn(older, QStringLiteral("drop table ") + QLatin1String(table));
    {
        // The scope closes this module before the upgrade opens its own connection.
        TDatadeclaration module{subsystemInstallers()};
        module.connectDatabase(older.path());
        EXPECT_FALSE(tejSchemaPresent(module));
        // Without the tables, generation throws TejError instead of writing a file.
        EXPECT_THROW(generateTejFile(module, {2026, 3, folder.path()}), TejError);
    }

    // The upgrade of talvane-cli upgrade-db.
    auto upgrade = [&] {
        // The lambda opens a connection with the module's user and password, runs every schema
        // step, closes the connection and returns what the report lists as added.
        FbConnection connection;
        connection.setDatabaseName(older.path());
        connection.setCredentials(QLatin1String(TDatadeclaration::kUser),
                                  QLatin1String(TDatadeclaration::kPassword));
        connection.open();
        const SchemaUpgradeReport report = upgradeSchema(talvaneSchemaSteps(), connection);
        connection.close();
        return report.added;
    };
    // The first run lists the four tables and 51 rows of TEJTYPEOPERATION.
    const QStringList first = upgrade();
    for (const char *added : {"table TEJTIERS", "table TEJTYPEOPERATION", "table TEJLIGNE",
                              "table TEJCERTIFICAT", "51 ligne(s) de la table TEJTYPEOPERATION"})
        EXPECT_TRUE(first.contains(QString::fromUtf8(added))) << first.join(QLatin1Char('\n')).toStdString();
    // A second run finds everything in place and adds nothing, so the upgrade can be repeated
    // without effect.
    EXPECT_EQ(upgrade(), QStringList());
    TDatadeclaration module{subsystemInstallers()};
    module.connectDatabase(older.path());
    EXPECT_TRUE(tejSchemaPresent(module));
    // The seeded operation type 26 carries RSTVA25, the code the VAT-withholding test expects.
    EXPECT_EQ(scalarText(module,
                         QStringLiteral("select CODEOPERATION from TEJTYPEOPERATION where NUMEROTYPE = 26")),
              QStringLiteral("RSTVA25"));
    // The row inserted before the upgrade is still there.
    EXPECT_EQ(scalarText(module, QStringLiteral("select NOMBENEFICIAIRE from TIERS where CODE = 7")),
              QStringLiteral("GARDE"));
}

// The command-line tool on files it did not write: one whose total is wrong, one the schema refuses.
TEST_F(TejFileTest, CommandLineWritesTheMonthAndChecksFilesFromElsewhere) {
    // One header with a single line of 1000 at 15 %. TotalMontantRS is therefore 150000, which the
    // damages below alter.
    thirdParty(1, QStringLiteral("a@b.tn"));
    header(1, 1, QStringLiteral("2026-03-05"), QStringLiteral("1"), QStringLiteral("1234567A"),
           QStringLiteral("2"), QStringLiteral("ALPHA"));
    line(1, 4, 1000, 15);
    // run starts TALVANE_CLI on the fixture's database with the given arguments and waits with no
    // time limit. It puts stdout followed by stderr in out and returns the exit code.
    auto run = [&](const QStringList &args, QString *out) {
        QProcess p;
        p.start(QStringLiteral(TALVANE_CLI), QStringList{QStringLiteral("--database"), db.path()} + args);
        p.waitForFinished(-1);
        *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    };
    QString out;
    // Closes the fixture's connection before another process opens the same database.
    dm.italvane.close();
    ASSERT_EQ(run({QStringLiteral("tej"), QStringLiteral("--month"), QStringLiteral("2026-03"),
                   QStringLiteral("--folder"), folder.path()},
                  &out),
              0)
        << out.toStdString();
    // The first send of the month goes into a folder numbered 1.
    const QString written =
        QDir(folder.path()).filePath(QStringLiteral("0001238L-2026-03-envoi-1/0001238L-2026-03-0.xml"));
    EXPECT_TRUE(out.contains(written)) << out.toStdString();
    // tej-check accepts the file the tool just wrote and exits with 0.
    ASSERT_EQ(run({QStringLiteral("tej-check"), written}, &out), 0) << out.toStdString();

    const QString good = QString::fromUtf8(readBytes(written));
    struct Damage {
        const char *name;
        QString text;
        const char *expected;
    };
    // Each damage names the file, gives its content and a fragment of the expected French message.
    // One keeps a valid March content under an April name.
    const std::vector<Damage> damages = {
        {"0001238L-2026-03-0.xml",
         QString(good).replace(QStringLiteral("<TotalMontantRS>150000<"),
                               QStringLiteral("<TotalMontantRS>150001<")),
         "TotalMontantRS vaut 150001 alors que ses opérations font 150000"},
        {"0001238L-2026-03-0.xml",
         QString(good).replace(QStringLiteral("<AdresseMail>a@b.tn</AdresseMail>"),
                               QStringLiteral("<AdresseMail>pas-une-adresse</AdresseMail>")),
         "ne respecte pas le schéma TEJ"},
        {"0001238L-2026-04-0.xml", good, "alors que son contenu demande 0001238L-2026-03-0.xml"},
        // Amounts the schema takes (xs:integer has no bound) but no 64-bit sum can hold.
        {"0001238L-2026-03-0.xml",
         QString(good).replace(QStringLiteral("<MontantHT>1000000<"),
                               QStringLiteral("<MontantHT>12345678901234567890<")),
         "MontantHT « 12345678901234567890 » a plus de 14 chiffres"},
        {"0001238L-2026-03-0.xml",
         QString(good).replace(QStringLiteral("<TotalMontantTTC>1000000<"),
                               QStringLiteral("<TotalMontantTTC>9223372036854775808<")),
         "TotalMontantTTC « 9223372036854775808 » a plus de 14 chiffres"},
        {"0001238L-2026-03-0.xml",
         QString(good).replace(QStringLiteral("<MontantRS>150000<"), QStringLiteral("<MontantRS>15O000<")),
         "élément « MontantRS »"},
        {"0001238L-2026-03-0.xml",
         QString(good).replace(QStringLiteral("</AdresseMail>"), QStringLiteral("</Adresse>")),
         "la balise fermante ne correspond pas à la balise ouvrante « AdresseMail »"},
        {"0001238L-2026-03-0.xml", QString(), "est vide"},
    };
    // The damaged files go to a separate temporary folder, so the checks read files the tool did
    // not write.
    QTemporaryDir elsewhere;
    for (const Damage &d : damages) {
        const QString path = QDir(elsewhere.path()).filePath(QLatin1String(d.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(d.text.toUtf8());
        f.close();
        // Every damage makes tej-check exit with 1.
        EXPECT_EQ(run({QStringLiteral("tej-check"), path}, &out), 1) << d.expected;
        EXPECT_TRUE(out.contains(QString::fromUtf8(d.expected))) << out.toStdString();
        // Each damage is one anomaly: the heading of a list of problems is not counted among them.
        EXPECT_TRUE(out.endsWith(QStringLiteral("\n1 anomalie.\n"))) << out.toStdString();
        // libxml2's own English never reaches the user.
        for (const char *english : {"Element '", "expected", "not accepted", "is not a valid", "error"})
            EXPECT_FALSE(out.contains(QLatin1String(english))) << out.toStdString();
    }
}

// Whatever the path names, tej-check answers at once in French and fails: nothing is read that may never
// end or never fit in memory.
TEST_F(TejFileTest, CheckingAPathThatIsNotARegularFileRefusesItAtOnce) {
    // The cases are a device, a named pipe, a missing file, a directory and an oversized sparse
    // file.
    QTemporaryDir dir;
    const QString fifo = QDir(dir.path()).filePath(QStringLiteral("tube.xml"));
    // mkfifo makes a named pipe, which a read would block on. The check must refuse it by its file
    // type.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A file past the largest a certificates file may be, made sparse: nothing of it is read.
    const QString huge = QDir(dir.path()).filePath(QStringLiteral("0001238L-2026-03-0.xml"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 2^30 + 1 bytes is one byte past 1024 Mo, and the expected message rounds it up to 1025
        // Mo. Resizing sets the length without writing data.
        ASSERT_TRUE(f.resize((qint64(1) << 30) + 1));
    }
    const struct {
        QString path;
        const char *expected;
    } cases[] = {
        {QStringLiteral("/dev/zero"), "n'est pas un fichier ordinaire"},
        {fifo, "n'est pas un fichier ordinaire"},
        {QDir(dir.path()).filePath(QStringLiteral("absent.xml")),
         "ne peut pas être lu : le fichier n'existe pas"},
        {dir.path(), "est un dossier, pas un fichier de certificats"},
        {huge, "fait 1025 Mo, plus que les 1024 Mo d'un fichier de certificats : il n'est pas lu"},
    };
    for (const auto &c : cases) {
        QProcess p;
        p.start(QStringLiteral(TALVANE_CLI), {QStringLiteral("tej-check"), c.path});
        // Two minutes is the bound. A run that hangs is killed and reported as a failure instead
        // of stalling the suite.
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "tej-check " << c.path.toStdString() << " does not end";
            continue;
        }
        const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 1) << c.path.toStdString();
        EXPECT_TRUE(out.contains(QString::fromUtf8(c.expected))) << out.toStdString();
        // Every message names the path in native form.
        EXPECT_TRUE(out.contains(QDir::toNativeSeparators(c.path))) << out.toStdString();
    }
}

namespace {

// The file the month's certificates make as one document: the added ones under the references they take,
// the changed ones under theirs, then the cancelled references.
QByteArray wholeDocument(const std::vector<TejHeader> &headers, bool rectificative, int firstSequence,
                         const QStringList &cancelled) {
    // Rebuilds the expected file at once with tejFileXml. Headers without a certificate are
    // skipped, and unsent headers take references counted from firstSequence. Sent headers enter
    // only a rectificative, and only when their digest differs from the one recorded at sending.
    // The declarant and month are fixed to those of the fixture's journal.
    TejFileContent content;
    content.declarantTaxNumber = QStringLiteral("0001238L");
    content.declarantCategory = QStringLiteral("PM");
    content.acte = rectificative ? 1 : 0;
    content.year = 2026;
    content.month = 3;
    int sequence = firstSequence;
    for (const TejHeader &h : headers) {
        if (!h.certificate)
            continue;
        TejCertificate c = *h.certificate;
        if (!h.sent) {
            // Worked: a sequence of 401 gives 2026-000401, since the number is padded with zeros
            // to six digits.
            c.reference = QStringLiteral("2026-%1").arg(sequence++, 6, 10, QLatin1Char('0'));
            content.added.push_back(c);
        } else if (rectificative) {
            c.reference = h.sent->reference;
            if (tejCertificateDigest(c) != h.sent->digest)
                content.modified.push_back(c);
        }
    }
    content.cancelled = cancelled;
    return tejFileXml(content);
}

} // namespace

// Many certificates, written as the journal is read and checked as a stream: the file is byte for byte the
// one document the same certificates make, for the initial file and for a rectificative that adds,
// modifies and cancels.
TEST_F(TejFileTest, AMonthOfManyCertificatesWrittenAsAStreamIsTheWholeDocument) {
    // kHeaders sets both the rows made in the database and the certificate count expected.
    constexpr int kHeaders = 400;
    FbStatement fill(dm.IBTransaction1);
    dm.IBTransaction1.ensureStarted();
    // The Firebird execute block makes 400 headers. Each gets a TIERS row if absent, a TEJTIERS
    // row, a recap dated 1 March plus n mod 28 days, and a type-4 line of 1000 + n × 0.125 at 15
    // %. Every third n, 133 in all, also gets a type-7 line with 19 % VAT.
    fill.prepare(
        QStringLiteral(
            "execute block as declare n integer = 1; begin while (n <= %1) do begin "
            "if (not exists(select 1 from TIERS where CODE = :n)) then "
            "insert into TIERS (CODE, NOMBENEFICIAIRE) values (:n, 'TIERS ' || :n); "
            "insert into TEJTIERS (CODE, EMAIL, TELEPHONE) values (:n, 't' || :n || '@exemple.tn', "
            "'71 000 000'); "
            "insert into RTENUEALASOURCERECAP (CODESOCIETE, EXERCICE, NUMERO, CODE, DATERETENUE, "
            "TYPEIDENTIFIANT, IDENTIFIANT, PHYSIQUEMORALE, NOMBENEFICIARE, ADRESSE, ACTIVITE) values "
            "('0001238LM000', '2026', :n, :n, cast('2026-03-01' as date) + mod(:n, 28), '1', "
            "lpad(:n, 7, '0') || 'B', '2', 'FOURNISSEUR ' || :n, :n || ' RUE DE ROME', 'CONSEIL'); "
            "insert into RTENUEALASOURCE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, CODE, "
            "MONTANTBRUT, TAUX, MONTANTRETENUE) values ('0001238LM000', '2026', :n, 4, :n, "
            "1000 + :n * 0.125, 15, (1000 + :n * 0.125) * 0.15); "
            "if (mod(:n, 3) = 0) then begin "
            "insert into RTENUEALASOURCE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, CODE, "
            "MONTANTBRUT, TAUX, MONTANTRETENUE) values ('0001238LM000', '2026', :n, 7, :n, 5950, 3, "
            "178.5); "
            "insert into TEJLIGNE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, TAUXTVA) values "
            "('0001238LM000', '2026', :n, 7, 19); end "
            "n = n + 1; end end")
            .arg(kHeaders),
        false);
    fill.execute();
    dm.commit();
    const QString code = QStringLiteral("0001238L"); // the declarant

    // readTejMonth is expected to return one header per recap row of the month, 400 here.
    std::vector<TejHeader> before = readTejMonth(dm, code, 2026, 3);
    ASSERT_EQ(before.size(), static_cast<std::size_t>(kHeaders));
    const TejResult initial = generate();
    ASSERT_EQ(initial.added, kHeaders) << initial.message.toStdString();
    const QByteArray first = readBytes(initial.file);
    // The streamed file must equal the document built at once from the same headers, numbered from
    // 1.
    EXPECT_EQ(first, wholeDocument(before, false, 1, {}));
    EXPECT_EQ(checkTejFileAt(initial.file, QFileInfo(initial.file).fileName()).problems, QStringList());
    EXPECT_EQ(certificatesOf(first).size(), kHeaders);
    // The send folder holds only the certificates file.
    EXPECT_EQ(QDir(QFileInfo(initial.file).absolutePath()).entryList(QDir::Files),
              QStringList{QStringLiteral("0001238L-2026-03-0.xml")});

    deposit();

    // Changed, deleted and new headers: the rectificative carries them in the file's order. Headers
    // renumbered keep their payment's key, hence their certificate.
    exec(QStringLiteral("update RTENUEALASOURCE set MONTANTBRUT = MONTANTBRUT + 1 where TYPERETENUE = 4 and "
                        "mod(NUMERO, 50) = 7"));
    // Three deleted headers become three cancellations.
    exec(QStringLiteral("delete from RTENUEALASOURCERECAP where NUMERO in (10, 200, 390)"));
    // 5 and 6 are renumbered in both tables, so their payments keep their key. They are neither
    // added nor cancelled, and are unchanged.
    exec(QStringLiteral("update RTENUEALASOURCERECAP set NUMERO = NUMERO + 1000 where NUMERO in (5, 6)"));
    exec(QStringLiteral("update RTENUEALASOURCE set NUMERO = NUMERO + 1000 where NUMERO in (5, 6)"));
    // Copies of 20 and 21 under 2020 and 2021 are new headers. They make the 2 added below,
    // referenced from kHeaders + 1.
    exec(QStringLiteral(
        "insert into RTENUEALASOURCERECAP (CODESOCIETE, EXERCICE, NUMERO, CODE, DATERETENUE, "
        "TYPEIDENTIFIANT, "
        "IDENTIFIANT, PHYSIQUEMORALE, NOMBENEFICIARE, ADRESSE) select CODESOCIETE, EXERCICE, NUMERO + 2000, "
        "CODE, DATERETENUE, TYPEIDENTIFIANT, IDENTIFIANT, PHYSIQUEMORALE, NOMBENEFICIARE, ADRESSE from "
        "RTENUEALASOURCERECAP where NUMERO in (20, 21)"));
    exec(QStringLiteral(
        "insert into RTENUEALASOURCE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, CODE, MONTANTBRUT, TAUX, "
        "MONTANTRETENUE) select CODESOCIETE, EXERCICE, NUMERO + 2000, TYPERETENUE, CODE, MONTANTBRUT, TAUX, "
        "MONTANTRETENUE from RTENUEALASOURCE where NUMERO in (20, 21)"));
    // The headers read after the changes, plus the deleted references in SEQUENCE order, give the
    // expected rectificative.
    before = readTejMonth(dm, code, 2026, 3);
    QStringList gone;
    auto sent = dm.newQuery(QStringLiteral("sent"));
    sent->setSql(QStringLiteral("select REFERENCE from TEJCERTIFICAT where NUMERO in (10, 200, 390) "
                                "order by SEQUENCE"));
    sent->open();
    for (int r = 0; r < sent->rowCount(); ++r)
        gone << sent->valueAt(r, 0).toString().trimmed();
    ASSERT_EQ(gone.size(), 3);
    const TejResult rectificative = generate();
    ASSERT_FALSE(rectificative.file.isEmpty()) << rectificative.message.toStdString();
    EXPECT_EQ(rectificative.acte, 1);
    EXPECT_EQ(rectificative.added, 2);
    EXPECT_EQ(rectificative.modified, 8);
    EXPECT_EQ(rectificative.cancelled, 3);
    EXPECT_EQ(readBytes(rectificative.file), wholeDocument(before, true, kHeaders + 1, gone));
    EXPECT_EQ(checkTejFileAt(rectificative.file, QFileInfo(rectificative.file).fileName()).problems,
              QStringList());
}

// A file far larger than one certificate is checked as a stream: a fault deep inside is found and named,
// and past a thousand faults the others are counted, not listed.
TEST_F(TejFileTest, ALargeFileIsCheckedAsAStreamAndItsFaultsCounted) {
    // Builds an acte 0 content of added certificates. Each has one operation with HT and TTC of
    // 1000000 + i and no VAT, at 15 %. wrong(i) adds one to the withheld amount to plant a fault.
    auto file = [](int certificates, const std::function<bool(int)> &wrong) {
        TejFileContent content;
        content.declarantTaxNumber = QStringLiteral("0001238L");
        content.declarantCategory = QStringLiteral("PM");
        content.year = 2026;
        content.month = 3;
        for (int i = 1; i <= certificates; ++i) {
            TejCertificate c;
            c.reference = QStringLiteral("2026-%1").arg(i, 6, 10, QLatin1Char('0'));
            c.paymentDate = QDate(2026, 3, 1 + i % 28);
            TejBeneficiary &b = c.beneficiary;
            b.identifier = QStringLiteral("%1B").arg(i, 7, 10, QLatin1Char('0'));
            b.category = QStringLiteral("PM");
            b.name = QStringLiteral("FOURNISSEUR %1").arg(i);
            b.address = QStringLiteral("RUE DE ROME");
            b.email = QStringLiteral("f%1@exemple.tn").arg(i);
            b.phone = QStringLiteral("71000000");
            TejOperation o;
            o.code = QStringLiteral("RS2_000001");
            o.invoiceYear = 2026;
            o.rateHundredths = 1500;
            o.ht = o.ttc = 1000000 + i;
            o.rs = tejWithheld(o.ttc, o.rateHundredths) + (wrong(i) ? 1 : 0);
            c.operations.push_back(o);
            content.added.push_back(c);
        }
        return tejFileXml(content);
    };
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("0001238L-2026-03-0.xml"));
    // Writes the bytes under the March acte 0 name and runs the streaming check on them.
    auto checked = [&](const QByteArray &xml) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(xml);
        f.close();
        return checkTejFileAt(path, QStringLiteral("0001238L-2026-03-0.xml"));
    };

    // Worked: for i = 2999 TTC is 1002999, and 15 % is 150449.85, rounded to 150450. The 150451
    // written is the only fault among 3000 certificates.
    const TejFileCheck one = checked(file(3000, [](int i) { return i == 2999; }));
    EXPECT_EQ(one.count, 1);
    EXPECT_EQ(one.problems,
              QStringList{QStringLiteral(
                  "Certificat « 2026-002999 », opération 1 (RS2_000001) : MontantRS 150451 n'est "
                  "pas 15 % de MontantTTC 1002999 (attendu 150450).")});

    // With all 1500 wrong, count is 1500. The list holds 1000 entries plus one summary line, 1001
    // in all, and index 999 is the thousandth certificate.
    const TejFileCheck many = checked(file(1500, [](int) { return true; }));
    EXPECT_EQ(many.count, 1500);
    ASSERT_EQ(many.problems.size(), 1001);
    EXPECT_TRUE(many.problems[999].startsWith(QStringLiteral("Certificat « 2026-001000 »")));
    EXPECT_EQ(many.problems.last(), QStringLiteral("… et 500 autres anomalies."));

    // Cutting the last 30 bytes leaves an unclosed document. The first entry is the heading of the
    // parser's complaint.
    QByteArray broken = file(10, [](int) { return false; });
    broken.chop(30);
    const TejFileCheck cut = checked(broken);
    EXPECT_GT(cut.count, 0);
    EXPECT_EQ(cut.problems.value(0), QStringLiteral("Le fichier n'est pas un XML bien formé :"));
}

// Whatever a text holds (characters to escape, accents, a tab, a character the file cannot carry, one
// beyond the first plane), the file written as a stream is the one document, and each certificate's
// digest the one recorded for it.
TEST(TejXmlWriterTest, EveryTextIsWrittenAsTheOneDocumentWritesIt) {
    // The texts hold escapable characters, accents, a tab, control character 0x01, a character
    // outside the first plane, an empty string and a newline.
    const QStringList texts = {QStringLiteral("SOCIETE A & B <SARL> \"X\" l'ami"),
                               QStringLiteral("Études"),
                               QStringLiteral("a\tb"),
                               QStringLiteral("a") + QChar(0x01) + QStringLiteral("b"),
                               QString::fromUtf8("math \xF0\x9D\x90\x80"),
                               QString(),
                               QStringLiteral("a\nb")};
    TejFileContent content;
    content.declarantTaxNumber = QStringLiteral("0001238L");
    content.declarantCategory = QStringLiteral("PM");
    content.acte = 1;
    content.year = 2026;
    content.month = 3;
    // Rotating indexes place each text in several fields: name, address, activity and operation
    // code, plus a tax code on every third certificate.
    for (int i = 0; i < texts.size(); ++i) {
        TejCertificate c;
        c.reference = QStringLiteral("2026-%1").arg(i + 1, 6, 10, QLatin1Char('0'));
        c.paymentDate = QDate(2026, 3, 2);
        c.beneficiary.identifier = QStringLiteral("0000001B");
        c.beneficiary.category = QStringLiteral("PM");
        c.beneficiary.name = texts[i];
        c.beneficiary.address = texts[(i + 1) % texts.size()];
        c.beneficiary.activity = texts[(i + 2) % texts.size()];
        c.beneficiary.email = QStringLiteral("a@b.tn");
        c.beneficiary.phone = QStringLiteral("71000000");
        TejOperation o;
        o.code = texts[(i + 3) % texts.size()];
        o.invoiceYear = 2026;
        o.rateHundredths = 150;
        // Even certificates get VAT and go to added, while odd ones have none and go to modified.
        o.hasVat = i % 2 == 0;
        o.vatRateHundredths = 1900;
        o.ttc = 1190000;
        o.tva = o.hasVat ? 190000 : 0;
        // Worked: a TTC of 1190000 with 190000 of VAT leaves an HT of 1000000. Without VAT, HT
        // equals TTC.
        o.ht = o.ttc - o.tva;
        o.rs = tejWithheld(o.ttc, o.rateHundredths);
        if (i % 3 == 0)
            o.taxes.push_back({texts[(i + 4) % texts.size()], 2500, 47500});
        // Each certificate carries the same operation twice, so both operations and totals go
        // through the writer.
        c.operations = {o, o};
        (i % 2 ? content.modified : content.added).push_back(c);
    }
    content.cancelled = {QStringLiteral("2026-000099"), QStringLiteral("A&B")};

    QByteArray streamed;
    // The sink appends every chunk and returns true so the writer goes on.
    TejXmlWriter writer(
        [&streamed](QByteArrayView bytes) {
            streamed += bytes;
            return true;
        },
        content);
    // Calls follow the document's sections: add, then modify, then cancel, then finish. add and
    // modify must return the digest of what they wrote.
    for (const TejCertificate &c : content.added)
        EXPECT_EQ(writer.add(c), tejCertificateDigest(c)) << c.reference.toStdString();
    for (const TejCertificate &c : content.modified)
        EXPECT_EQ(writer.modify(c), tejCertificateDigest(c)) << c.reference.toStdString();
    for (const QString &reference : content.cancelled)
        writer.cancel(reference);
    writer.finish();
    // The bytes gathered from the stream must match the one-shot document exactly.
    EXPECT_EQ(streamed, tejFileXml(content));
}

// What the platform would take differently from the journal keeps the header out of the file, named in
// French: purchases under the threshold counted per payment, a VAT withholding on an operation without
// VAT, a rate of three decimals, an amount too large for the file.
TEST_F(TejFileTest, APaymentTheCertificateWouldMisstateIsLeftOutAndSaysWhy) {
    // Each case is one header with its lines. A null missing means the header must be certified.
    struct Line {
        int type;
        double gross, rate;
    };
    struct Case {
        const char *what;
        std::vector<Line> lines;
        const char *missing; // null: certified
    };
    // Two purchases of 600 on one payment are certified, while a single one is left out and the
    // message cites 600,000 D. A rate with three decimals or a gross of 1e17 is refused.
    const Case cases[] = {
        {"two purchases of 600 D on one payment", {{24, 600, 1.5}, {25, 600, 1.5}}, nullptr},
        {"one purchase of 600 D", {{25, 600, 1.5}}, "ce paiement en compte 600,000 D"},
        {"VAT withheld on an operation without VAT", {{4, 1000, 15}, {26, 190, 25}}, "n'a de TVA"},
        {"a rate of three decimals", {{4, 1000, 1.505}}, "le taux 1,505 % a plus de deux décimales"},
        {"a gross amount too large for the file", {{4, 1e17, 15}}, "le montant brut est trop grand"},
    };
    thirdParty(1, QStringLiteral("a@b.tn"));
    // numero numbers the headers 1 to 5, all for third party 1 and each dated on day numero.
    int numero = 0;
    for (const Case &c : cases) {
        ++numero;
        header(numero, 1, QStringLiteral("2026-03-%1").arg(numero, 2, 10, QLatin1Char('0')),
               QStringLiteral("1"), QStringLiteral("1234567A"), QStringLiteral("2"), QLatin1String(c.what));
        // Each withheld amount is gross × rate / 100. Values use the %g form with 15 significant
        // digits, so 1.505 and 1e17 reach the database as given.
        for (std::size_t i = 0; i < c.lines.size(); ++i) // one line per type, as the journal keys them
            exec(QStringLiteral(
                     "insert into RTENUEALASOURCE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, CODE, "
                     "MONTANTBRUT, TAUX, MONTANTRETENUE) values ('0001238LM000', '2026', %1, %2, 1, "
                     "%3, %4, %5)")
                     .arg(numero)
                     .arg(c.lines[i].type)
                     .arg(c.lines[i].gross, 0, 'g', 15)
                     .arg(c.lines[i].rate, 0, 'g', 15)
                     .arg(c.lines[i].gross * c.lines[i].rate / 100, 0, 'g', 15));
    }
    const TejResult result = generate();
    // Results are matched by numero, since leftOut holds only the headers that failed.
    numero = 0;
    for (const Case &c : cases) {
        ++numero;
        const auto out = std::find_if(result.leftOut.begin(), result.leftOut.end(),
                                      [&](const TejHeader &h) { return h.numero == numero; });
        if (!c.missing) {
            EXPECT_EQ(out, result.leftOut.end()) << c.what << ": " << out->missing.join(' ').toStdString();
            continue;
        }
        // The test stops if a header that should fail was certified.
        ASSERT_NE(out, result.leftOut.end()) << c.what;
        EXPECT_TRUE(out->missing.join(' ').contains(QString::fromUtf8(c.missing)))
            << c.what << ": " << out->missing.join(' ').toStdString();
    }
}
