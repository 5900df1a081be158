// The year's deposited TEJ certificates reconciled with the annual declaration (talvane-cli reconcile):
// 100,000 certificates of one fee each, deposited in twelve monthly files, against 20,000 Annex II rows,
// one per beneficiary, each holding the sum of its five certificates (`--small`: 1,000 and 200). The year
// agrees but for one row changed by a millime, so the command lists exactly one difference and exits 1.
// The command runs as a process of its own, measured from outside (wall time, peak memory).
#include "app/Subsystems.h"
#include "bench/BenchDatabase.h"
#include "bench/BenchProcess.h"
#include "bench/BenchRows.h"
#include "data/TDatadeclaration.h"
#include "reference/BeneficiaryIdentifiers.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/wait.h>

namespace {

// Each beneficiary gets this many certificates, so 100,000 certificates make 20,000 Annex II rows.
constexpr int kPerBeneficiary = 5;

// The identifier is the beneficiary number padded to seven digits, followed by its taxNumberKey
// and "AM000". Beneficiary 42 starts with "0000042".
QString identifierOf(int beneficiary) {
    const QString digits = QStringLiteral("%1").arg(beneficiary, 7, 10, QLatin1Char('0'));
    return digits + taxNumberKey(digits) + QStringLiteral("AM000");
}

// A certificate's gross in millimes: a multiple of 20 dinars' millimes, so that 15 % of it is whole.
qint64 grossOf(int certificate) {
    // The factor runs from 50 to 86, so certificate 1 has a gross of 20000 × 51 = 1,020,000
    // millimes and a withholding of 153,000.
    return 20000LL * (50 + certificate % 37);
}

// main reaches this with the arguments fill, path and count, so the filling runs in a process of
// its own.
int fill(const QString &path, int certificates) {
    const int beneficiaries = certificates / kPerBeneficiary;
    TDatadeclaration dm{subsystemInstallers()};
    dm.connectDatabase(path);
    // One SOCIETE row with no parameters: a count of 1 and an empty value list.
    insertRows(
        dm,
        QStringLiteral("insert into SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, RAISON_SOCIALE, "
                       "EXERCICE, ACTIVEON) values ('0001238', 'L', 'M', '000', 'SOCIETE BENCH', 2026, 'O')"),
        1, [](int) { return std::vector<QVariant>(); });
    // Twelve deposited files numbered 1 to 12. File 3 has month "2026-03" and name
    // "0001238L-2026-03-0.xml".
    insertRows(
        dm,
        QStringLiteral("insert into TEJFICHIER (NUMEROFICHIER, DECLARANT, MOIS, ACTE, NOM, ETAT) values "
                       "(?, '0001238L', ?, '0', ?, 'D')"),
        12, [](int m) {
            const QString month = QStringLiteral("2026-%1").arg(m, 2, 10, QLatin1Char('0'));
            return std::vector<QVariant>{m, month, QStringLiteral("0001238L-%1-0.xml").arg(month)};
        });
    // Certificate k: beneficiary (k - 1) mod n + 1, month by k.
    auto month = [certificates](int k) { return 1 + (k - 1) * 12 / certificates; };
    // References are zero-padded to six digits: certificate 42 gets "2026-000042".
    auto reference = [](int k) { return QStringLiteral("2026-%1").arg(k, 6, 10, QLatin1Char('0')); };
    // Beneficiaries are dealt round-robin. With 20,000 of them, certificates 1, 20001, 40001,
    // 60001 and 80001 go to beneficiary 1. Months rise with k: k = 1 gives month 1 and k = 100,000
    // gives 1 + 99999 × 12 / 100000 = 12.
    auto beneficiary = [beneficiaries](int k) { return (k - 1) % beneficiaries + 1; };
    insertRows(
        dm,
        QStringLiteral("insert into TEJCERTIFICAT (CODESOCIETE, REFERENCE, SEQUENCE, EXERCICE, NUMERO, "
                       "MOIS, ANNULE, DECLARANT, CLEPAIEMENT, DEPOSE) values ('0001238LM000', ?, ?, "
                       "'2026', ?, ?, 'N', '0001238L', ?, 'O')"),
        certificates, [&](int k) {
            // SEQUENCE, NUMERO and CLEPAIEMENT all take the certificate number k, and MOIS is the
            // month as "2026-MM".
            return std::vector<QVariant>{reference(k), k, k,
                                         QStringLiteral("2026-%1").arg(month(k), 2, 10, QLatin1Char('0')), k};
        });
    insertRows(dm,
               QStringLiteral("insert into TEJENVOI (NUMEROFICHIER, REFERENCE, ACTION, TYPEIDENTIFIANT, "
                              "IDENTIFIANT, NOM, DATEPAIEMENT) values (?, ?, 'A', '1', ?, ?, ?)"),
               certificates, [&](int k) {
                   // NUMEROFICHIER is month(k), which matches the twelve TEJFICHIER rows. The
                   // payment day 1 + k % 28 stays within 1 to 28, so it is valid in every month.
                   const int b = beneficiary(k);
                   return std::vector<QVariant>{month(k), reference(k), identifierOf(b),
                                                QStringLiteral("FOURNISSEUR NUMERO %1").arg(b),
                                                QDate(2026, month(k), 1 + k % 28)};
               });
    insertRows(
        dm,
        QStringLiteral("insert into TEJENVOILIGNE (NUMEROFICHIER, REFERENCE, RANG, TYPERETENUE, "
                       "CODEOPERATION, TAUX, BRUT, RETENUE) values (?, ?, 1, 4, 'RS2_000001', 1500, ?, ?)"),
        certificates, [&](int k) {
            // Amounts here are in millimes, at a rate of 15 % (TAUX 1500). Because every gross is
            // a multiple of 20,000, gross × 15 / 100 is exact.
            const qint64 gross = grossOf(k);
            return std::vector<QVariant>{month(k), reference(k), static_cast<double>(gross),
                                         static_cast<double>(gross * 15 / 100)};
        });
    insertRows(
        dm,
        QStringLiteral("insert into ANNEXEII (IDENTIFIANT, EXERCICE, NUMEROORDRE, TYPEIDENTIFIANT, "
                       "IDENTIFIANTBENEFICIAIRE, RAISONSOCIALE, ACTIVITE, ADRESSE, TYPEMONTANTSERVIS, "
                       "MONTANTBRUT, HONORAIRESERVIS, JETONSPRESENCES, REMUNIRATIONS, PLUSVALUE, "
                       "LOYERSHOTELS, RETENUESOPERES, NETSERVIS, RISTOURNES, PHYSIQUEMORALE) values "
                       "('0001238LM000', '2026', ?, '1', ?, ?, 'CONSEIL', 'TUNIS', '1', ?, 0, 0, 0, 0, 0, "
                       "?, ?, 0, '2')"),
        beneficiaries, [&](int b) {
            // This sums the certificates b, b + n, b + 2n and so on, which are exactly the
            // certificates that beneficiary() assigns to b. That makes five of them when the
            // certificate count is a multiple of five.
            qint64 gross = 0;
            for (int k = b; k <= certificates; k += beneficiaries)
                gross += grossOf(k);
            // One row a millime off: the one difference the run must list.
            const qint64 withheld = gross * 15 / 100 + (b == beneficiaries / 2 ? 1 : 0);
            // NUMEROORDRE is the beneficiary number, and the amounts are converted from millimes
            // to dinars.
            return std::vector<QVariant>{b,
                                         identifierOf(b),
                                         QStringLiteral("FOURNISSEUR NUMERO %1").arg(b),
                                         gross / 1000.0,
                                         withheld / 1000.0,
                                         (gross - withheld) / 1000.0};
        });
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // This is the child mode reached when the command line is fill, path and count.
    if (args.size() == 4 && args[1] == QLatin1String("fill"))
        return fill(args[2], args[3].toInt());

    // With --small, 1,000 certificates give 200 Annex II rows.
    const int certificates = args.contains(QStringLiteral("--small")) ? 1000 : 100000;
    QTemporaryDir dir;
    const QString path = newFilledDatabase(dir, {QString::number(certificates)});
    // An empty path means the filling failed, and the bench exits with 1.
    if (path.isEmpty())
        return 1;
    std::printf("%d certificates, %d Annex II rows\n", certificates, certificates / kPerBeneficiary);
    const ProcessMeasure run = runMeasured(
        {QStringLiteral(TALVANE_CLI), QStringLiteral("--database"), path, QStringLiteral("reconcile")});
    // Success means a normal exit with code 1, the single expected difference. Exit code 0, any
    // other code or a signal counts as failure.
    const bool oneDifference = WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1;
    std::printf("%-36s %7.2f s (cpu %6.2f s), peak %5ld MB%s\n", "reconcile", run.seconds, run.cpuSeconds,
                run.peakMb, oneDifference ? "" : " (FAILED: one difference expected, exit code 1)");
    return oneDifference ? 0 : 1;
}
