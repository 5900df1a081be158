#include "tej/TejReconciliation.h"
#include "annexes/AnnexCreation.h"
#include "declaration/RecapComputation.h"
#include "reference/BeneficiaryIdentifiers.h"
#include "tests/tej/TejFixture.h"

#include <QProcess>
#include <map>

namespace {

// A tax number with its right key letter, as a third party of the main establishment stores it.
QString taxNumber(const char *digits) {
    return QLatin1String(digits) + taxNumberKey(QLatin1String(digits)) + QStringLiteral("AM000");
}

struct Party {
    int code;
    const char *digits;
    const char *name;
    bool tejData; // email and phone given: its payments are certified
};

// A: two payments in two months; B: a payment modified after its deposit; C: a payment deleted after its
// deposit (its certificate cancelled); D: a payment the platform never got (its third party lacks an
// e-mail); E: a certificate whose annex row the user removed; F: an annex row the user changed by a
// millime.
const Party kParties[] = {
    {1, "0000123", "ALPHA CONSEIL", true},  {2, "0868024", "BETA ETUDES", true},
    {3, "0451236", "GAMMA SERVICES", true}, {4, "0777001", "DELTA TRAVAUX", false},
    {5, "0123450", "EPSILON AUDIT", true},  {6, "0999990", "ZETA ARTISTES", true},
};

class TejReconciliationTest : public TejFixture {
protected:
    void SetUp() override {
        for (const Party &p : kParties) {
            exec(QStringLiteral("insert into TIERS (CODE, TYPEIDENTIFIANT, PHYSIQUEMORALE, IDENTIFIANT, "
                                "NOMBENEFICIAIRE, ACTIVITE, ADRESSE) values (%1, '1', '2', '%2', '%3', "
                                "'CONSEIL', '12 rue d''Alger')")
                     .arg(p.code)
                     .arg(taxNumber(p.digits), QLatin1String(p.name)));
            thirdParty(p.code, p.tejData ? QStringLiteral("compta@exemple.tn") : QString());
        }
    }

    const Party &party(int code) const { return kParties[code - 1]; }

    // A payment of one line, its withholding as the journal stores it.
    void payment(int numero, int code, const char *date, int type, double gross, double rate) {
        const Party &p = party(code);
        header(numero, code, QLatin1String(date), QStringLiteral("1"), taxNumber(p.digits),
               QStringLiteral("2"), QLatin1String(p.name));
        exec(QStringLiteral("insert into RTENUEALASOURCE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, CODE, "
                            "DATERETENUE, MONTANTBRUT, TAUX, MONTANTRETENUE) values ('0001238LM000', '2026', "
                            "%1, %2, %3, '%4', %5, %6, %7)")
                 .arg(numero)
                 .arg(type)
                 .arg(code)
                 .arg(QLatin1String(date))
                 .arg(gross, 0, 'f', 3)
                 .arg(rate, 0, 'f', 3)
                 .arg(gross * rate / 100, 0, 'f', 3));
    }

    // The month's file written and deposited on the platform.
    void depositMonth(int month) {
        const TejResult r = generateTejFile(dm, {2026, month, folder.path()});
        ASSERT_FALSE(r.file.isEmpty()) << r.message.toStdString();
        deposit(true, tejMonthKey(2026, month));
    }

    // The year as the tests set it: certificates deposited in January, February and March, one modified and
    // one cancelled by rectificatives, then the annexes created from the journal. With `faults`, D, E and F
    // are added: each makes one difference.
    void buildYear(bool faults) {
        payment(1, 1, "2026-01-10", 4, 1000, 15);
        payment(3, 3, "2026-01-20", 4, 500, 15);
        if (faults)
            payment(6, 6, "2026-01-25", 7, 400, 5);
        depositMonth(1);
        payment(2, 2, "2026-02-14", 7, 1000, 5);
        depositMonth(2);
        payment(4, 1, "2026-03-03", 4, 2000, 15);
        if (faults) {
            payment(5, 4, "2026-03-09", 4, 700, 15);
            payment(7, 5, "2026-03-12", 4, 800, 15);
        }
        depositMonth(3);
        // B's payment corrected after its deposit: the February rectificative modifies it.
        exec(QStringLiteral(
            "update RTENUEALASOURCE set MONTANTBRUT = 1200, MONTANTRETENUE = 60 where NUMERO = 2"));
        depositMonth(2);
        // C's payment deleted after its deposit: the January rectificative cancels it.
        exec(QStringLiteral("delete from RTENUEALASOURCE where NUMERO = 3"));
        exec(QStringLiteral("delete from RTENUEALASOURCERECAP where NUMERO = 3"));
        depositMonth(1);

        const AnnexCreationResult created = createAnnexes(dm, QDate(2026, 1, 1), QDate(2026, 12, 31));
        ASSERT_EQ(created.skipped.size(), 0u);
        if (faults) {
            exec(QStringLiteral("delete from ANNEXEII where IDENTIFIANTBENEFICIAIRE starting with '%1'")
                     .arg(taxNumber("0123450").left(8)));
            exec(QStringLiteral("update ANNEXEII set RETENUESOPERES = RETENUESOPERES + 0.001 where "
                                "IDENTIFIANTBENEFICIAIRE starting with '%1'")
                     .arg(taxNumber("0999990").left(8)));
        }
    }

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
    buildYear(true);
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
        const QString key = beneficiaryKey(QStringLiteral("1"), taxNumber(e.digits));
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
        EXPECT_TRUE(out.contains(beneficiaryKeyShown(beneficiaryKey(QStringLiteral("1"), taxNumber(digits)))))
            << digits;
    EXPECT_TRUE(out.contains(QStringLiteral("3 différences restent."))) << out.toStdString();
}

TEST_F(TejReconciliationTest, AYearThatAgreesListsNothing) {
    buildYear(false);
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
