#include "tej/TejReconciliation.h"
#include "annexes/AnnexCreation.h"
#include "declaration/RecapComputation.h"
#include "reference/BeneficiaryIdentifiers.h"
#include "tests/tej/ReconciliationYear.h"
#include "tests/tej/TejFixture.h"

#include <QProcess>
#include <map>

namespace {

class TejReconciliationTest : public TejFixture {
protected:
    // The command line on the database, its exit code and what it printed.
    int runReconcile(QString *out) {
        dm.italvane.close();
        QProcess p;
        p.start(QStringLiteral(TALVANE_CLI),
                {QStringLiteral("--database"), db.path(), QStringLiteral("reconcile")});
        p.waitForFinished(-1);
        *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        dm.connectDatabase(db.path());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    ReconciliationYear year{dm, [this](const QString &sql) { exec(sql); }, folder.path()};
};

// The recap table's withholding of each line, in millimes, as the declaration writes it.
std::map<int, Millimes> recapWithholdings(TDatadeclaration &dm) {
    std::map<int, Millimes> out;
    for (const RecapRecord &r : computeRecap(dm, QStringLiteral("0001238LM000"), QStringLiteral("2026")))
        out[r.ordre] = r.zone4.trimmed().toLongLong();
    return out;
}

} // namespace

TEST_F(TejReconciliationTest,
       ListsExactlyTheBeneficiaryWithoutCertificateTheCertificateWithoutRowAndTheMillime) {
    year.build(true);
    const TejReconciliation r = reconcileMarkedCompany(dm);

    struct Expected {
        TejReconciliationLine::Finding finding;
        const char *digits;
        const char *lineCode;
        Millimes annexWithheld, certificateWithheld;
    };
    using F = TejReconciliationLine::Finding;
    const Expected expected[] = {
        {F::WithoutCertificate, "0777001", "021", 105000, 0},
        {F::WithoutAnnexRow, "0123450", "021", 0, 120000},
        {F::AmountsDiffer, "0999990", "030", 20001, 20000},
    };
    ASSERT_EQ(r.lines.size(), std::size(expected)) << tejReconciliationText(r).toStdString();
    for (const Expected &e : expected) {
        const QString key = ReconciliationYear::keyOf(e.digits);
        auto it = std::find_if(r.lines.begin(), r.lines.end(),
                               [&](const TejReconciliationLine &l) { return l.beneficiary == key; });
        ASSERT_NE(it, r.lines.end()) << e.digits;
        EXPECT_EQ(it->finding, e.finding) << e.digits;
        EXPECT_EQ(it->lineCode, QLatin1String(e.lineCode)) << e.digits;
        EXPECT_EQ(it->annexWithheld, e.annexWithheld) << e.digits;
        EXPECT_EQ(it->certificateWithheld, e.certificateWithheld) << e.digits;
        // What lies behind the line: the annex row, or the certificate and its payment.
        EXPECT_EQ(it->annexRows.empty(), e.finding == F::WithoutAnnexRow) << e.digits;
        EXPECT_EQ(it->certificates.empty(), e.finding == F::WithoutCertificate) << e.digits;
    }
    const auto withoutRow = std::find_if(r.lines.begin(), r.lines.end(), [](const TejReconciliationLine &l) {
        return l.finding == TejReconciliationLine::Finding::WithoutAnnexRow;
    });
    ASSERT_EQ(withoutRow->certificates.size(), 1u);
    EXPECT_EQ(withoutRow->certificates.front().numero, 7);
    EXPECT_EQ(withoutRow->codes, QStringList{QStringLiteral("RS2_000001")});

    // The annex side of every line is the recap table's; the certificates' is what the platform holds:
    // A 150 + 300, B 60 as modified, C cancelled, E 120, F 20 (D never certified).
    const std::map<int, Millimes> recap = recapWithholdings(dm);
    for (const TejReconciliationTotal &t : r.totals)
        EXPECT_EQ(t.annexWithheld, recap.at(t.ordre)) << t.lineCode.toStdString();
    EXPECT_EQ(r.year.certificateWithheld, 150000 + 300000 + 60000 + 120000 + 20000);
    EXPECT_EQ(r.year.annexWithheld, 150000 + 300000 + 60000 + 105000 + 20001);
    EXPECT_EQ(r.year.differences, 3);
    EXPECT_EQ(r.certificates, 5); // A twice, B, E, F
    EXPECT_TRUE(r.warnings.isEmpty()) << r.warnings.join(QLatin1Char('\n')).toStdString();

    QString out;
    EXPECT_EQ(runReconcile(&out), 1) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Différences (3)"))) << out.toStdString();
    for (const char *digits : {"0777001", "0123450", "0999990"})
        EXPECT_TRUE(out.contains(beneficiaryKeyShown(ReconciliationYear::keyOf(digits)))) << digits;
    EXPECT_TRUE(out.contains(QStringLiteral("3 différences restent."))) << out.toStdString();
}

TEST_F(TejReconciliationTest, AYearThatAgreesListsNothing) {
    year.build(false);
    const TejReconciliation r = reconcileMarkedCompany(dm);
    EXPECT_TRUE(r.agrees()) << tejReconciliationText(r).toStdString();
    EXPECT_EQ(r.year.annexWithheld, r.year.certificateWithheld);
    EXPECT_EQ(r.year.annexWithheld, 150000 + 300000 + 60000);
    // Salaries are not certified by default: their lines are not compared, and nothing is said of them.
    for (const TejReconciliationTotal &t : r.totals)
        EXPECT_TRUE(t.compared) << t.lineCode.toStdString();

    QString out;
    EXPECT_EQ(runReconcile(&out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Aucune différence"))) << out.toStdString();
}

// Files deposited before the files kept their certificates' amounts: the journal gives them back while the
// certificate it makes is the one deposited, byte for byte; a payment changed since is named, not guessed.
TEST_F(TejReconciliationTest, DepositsOfAnEarlierVersionComeBackFromTheJournalWhileUnchanged) {
    year.build(false);
    exec(QStringLiteral("delete from TEJENVOILIGNE"));
    exec(QStringLiteral("update TEJENVOI set TYPEIDENTIFIANT = null, IDENTIFIANT = null, NOM = null, "
                        "DATEPAIEMENT = null, PHYSIQUEMORALE = null"));
    TejReconciliation r = reconcileMarkedCompany(dm);
    EXPECT_TRUE(r.agrees()) << tejReconciliationText(r).toStdString();
    EXPECT_EQ(r.certificates, 3); // A twice, B as modified
    EXPECT_TRUE(r.warnings.isEmpty()) << r.warnings.join(QLatin1Char('\n')).toStdString();

    // A's March payment changed after its deposit, not sent again: what the platform holds is not known.
    exec(QStringLiteral(
        "update RTENUEALASOURCE set MONTANTBRUT = 2100, MONTANTRETENUE = 315 where NUMERO = 4"));
    r = reconcileMarkedCompany(dm);
    ASSERT_EQ(r.warnings.size(), 1);
    EXPECT_TRUE(
        r.warnings.front().startsWith(QStringLiteral("Certificat 2026-000004 (2026-03) : déposé par une "
                                                     "version antérieure")))
        << r.warnings.front().toStdString();
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines.front().beneficiary, ReconciliationYear::keyOf("0000123"));
    EXPECT_EQ(r.lines.front().annexWithheld, 450000);
    EXPECT_EQ(r.lines.front().certificateWithheld, 150000);
}

// Two establishments of one tax number: their certificates travel in the declarant's one file, each
// establishment's declaration is reconciled with its own certificates only.
TEST_F(TejReconciliationTest, EachEstablishmentIsReconciledWithItsOwnCertificates) {
    year.build(false);
    exec(QStringLiteral(
        "insert into SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, RAISON_SOCIALE, "
        "EXERCICE, ACTIVEON) values ('0001238', 'L', 'M', '001', 'SOCIETE TEJ SFAX', 2026, 'N')"));
    year.payment(8, 1, "2026-03-20", 4, 900, 15, QStringLiteral("0001238LM001"));
    year.depositMonth(3);
    exec(QStringLiteral(
             "insert into ANNEXEII (IDENTIFIANT, EXERCICE, NUMEROORDRE, TYPEIDENTIFIANT, "
             "IDENTIFIANTBENEFICIAIRE, RAISONSOCIALE, ACTIVITE, ADRESSE, TYPEMONTANTSERVIS, MONTANTBRUT, "
             "HONORAIRESERVIS, JETONSPRESENCES, REMUNIRATIONS, PLUSVALUE, LOYERSHOTELS, RETENUESOPERES, "
             "NETSERVIS, RISTOURNES, PHYSIQUEMORALE) values ('0001238LM001', '2026', 1, '1', '%1', "
             "'ALPHA CONSEIL', 'CONSEIL', 'SFAX', '1', 900, 0, 0, 0, 0, 0, 135, 765, 0, '2')")
             .arg(ReconciliationYear::taxNumber("0000123")));

    const TejReconciliation sfax =
        reconcileTejYear(dm, QStringLiteral("0001238LM001"), QStringLiteral("2026"));
    EXPECT_TRUE(sfax.agrees()) << tejReconciliationText(sfax).toStdString();
    EXPECT_EQ(sfax.certificates, 1);
    EXPECT_EQ(sfax.year.certificateWithheld, 135000);
    const TejReconciliation main =
        reconcileTejYear(dm, QStringLiteral("0001238LM000"), QStringLiteral("2026"));
    EXPECT_TRUE(main.agrees()) << tejReconciliationText(main).toStdString();
    EXPECT_EQ(main.certificates, 3);
}

// A withholding declared without certificate: not deductible from 2026, nothing to say of it before.
TEST_F(TejReconciliationTest, BeforeTheCertificatesAYearWithoutThemAgrees) {
    for (const char *exercice : {"2025", "2026"})
        exec(QStringLiteral(
                 "insert into ANNEXEII (IDENTIFIANT, EXERCICE, NUMEROORDRE, TYPEIDENTIFIANT, "
                 "IDENTIFIANTBENEFICIAIRE, RAISONSOCIALE, ACTIVITE, ADRESSE, TYPEMONTANTSERVIS, "
                 "MONTANTBRUT, HONORAIRESERVIS, JETONSPRESENCES, REMUNIRATIONS, PLUSVALUE, LOYERSHOTELS, "
                 "RETENUESOPERES, NETSERVIS, RISTOURNES, PHYSIQUEMORALE) values ('0001238LM000', '%1', 1, "
                 "'1', '0000123LAM000', 'ALPHA CONSEIL', 'CONSEIL', 'TUNIS', '1', 1000, 0, 0, 0, 0, 0, 150, "
                 "850, 0, '2')")
                 .arg(QLatin1String(exercice)));
    const TejReconciliation before =
        reconcileTejYear(dm, QStringLiteral("0001238LM000"), QStringLiteral("2025"));
    EXPECT_TRUE(before.agrees()) << tejReconciliationText(before).toStdString();
    ASSERT_EQ(before.warnings.size(), 1);
    EXPECT_TRUE(before.warnings.front().startsWith(QStringLiteral("Exercice 2025 : antérieur")));
    const TejReconciliation after =
        reconcileTejYear(dm, QStringLiteral("0001238LM000"), QStringLiteral("2026"));
    ASSERT_EQ(after.lines.size(), 1u);
    EXPECT_EQ(after.lines.front().finding, TejReconciliationLine::Finding::WithoutCertificate);
}

// Types the creation leaves to Annex VI are counted where the recap reads them; a certificate whose type
// no annex declares is listed out of the table, never dropped.
TEST_F(TejReconciliationTest, CertificatesOfTypesOutsideTheCreationAreCountedOrListed) {
    year.thirdParties();
    exec(QStringLiteral("update TEJTYPEOPERATION set CODEOPERATION = 'RS7_000005', NATURE = 'O' where "
                        "NUMEROTYPE = 35"));
    year.payment(1, 3, "2026-04-02", 36, 2000, 25);  // games: Annex VI, typed by hand
    year.payment(2, 2, "2026-04-03", 35, 1000, 1.5); // a distributor's commission: no annex column
    year.depositMonth(4);
    exec(QStringLiteral(
             "insert into ANNEXEVI (IDENTIFIANT, EXERCICE, NUMEROORDRE, TYPEIDENTIFIANT, "
             "IDENTIFIANTBENEFICIAIRE, RAISONSOCIALE, ACTIVITE, ADRESSE, PHYSIQUEMORALE, MONTANTJEUX, "
             "RETENUEJEUX) values ('0001238LM000', '2026', 1, '1', '%1', 'GAMMA SERVICES', 'JEUX', "
             "'TUNIS', '2', 2000, 500)")
             .arg(ReconciliationYear::taxNumber("0451236")));

    const TejReconciliation r = reconcileMarkedCompany(dm);
    ASSERT_EQ(r.lines.size(), 1u) << tejReconciliationText(r).toStdString();
    const TejReconciliationLine &l = r.lines.front();
    EXPECT_EQ(l.beneficiary, ReconciliationYear::keyOf("0868024"));
    EXPECT_EQ(l.finding, TejReconciliationLine::Finding::WithoutAnnexRow);
    EXPECT_EQ(l.lineCode, QStringLiteral("hors tableau"));
    EXPECT_EQ(l.certificateWithheld, 15000);
    EXPECT_EQ(r.certificates, 2);
}
