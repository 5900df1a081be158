// The TEJ certificates file of a month of 10,000 headers of three lines each (10,000 certificates of three
// operations, one with VAT), written with its schema validation and arithmetic check; then the check alone
// of the file written. Prints one line per measure, in seconds.
#include "bench/BenchRows.h"
#include "bench/BenchScale.h"
#include "data/FbStatement.h"
#include "data/TDatadeclaration.h"
#include "db/DatabaseCreation.h"
#include "tej/TejFileCheck.h"
#include "tej/TejGeneration.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

const int kHeaders = benchSize(10000, 100);

void fill(TDatadeclaration &dm) {
    insertRows(
        dm,
        QStringLiteral("insert into SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, RAISON_SOCIALE, "
                       "EXERCICE, ACTIVEON) values ('0001238', 'L', 'M', '000', 'SOCIETE BENCH', 2026, 'O')"),
        1, [](int) { return std::vector<QVariant>(); });
    insertRows(dm, QStringLiteral("insert into TIERS (CODE, NOMBENEFICIAIRE) values (?, ?)"), kHeaders,
               [](int i) {
                   return std::vector<QVariant>{i, QStringLiteral("FOURNISSEUR NUMERO %1").arg(i)};
               });
    insertRows(dm, QStringLiteral("insert into TEJTIERS (CODE, EMAIL, TELEPHONE) values (?, ?, ?)"), kHeaders,
               [](int i) {
                   return std::vector<QVariant>{i, QStringLiteral("fournisseur%1@exemple.tn").arg(i),
                                                QStringLiteral("71 %1").arg(i, 6, 10, QLatin1Char('0'))};
               });
    insertRows(
        dm,
        QStringLiteral("insert into RTENUEALASOURCERECAP (CODESOCIETE, EXERCICE, NUMERO, CODE, DATERETENUE, "
                       "TYPEIDENTIFIANT, IDENTIFIANT, PHYSIQUEMORALE, NOMBENEFICIARE, ADRESSE, ACTIVITE) "
                       "values ('0001238LM000', '2026', ?, ?, ?, '1', ?, '2', ?, ?, 'CONSEIL')"),
        kHeaders, [](int i) {
            return std::vector<QVariant>{i,
                                         i,
                                         QDate(2026, 3, 1 + i % 28),
                                         QStringLiteral("%1B").arg(i, 7, 10, QLatin1Char('0')),
                                         QStringLiteral("FOURNISSEUR NUMERO %1").arg(i),
                                         QStringLiteral("%1 AVENUE HABIB BOURGUIBA").arg(i)};
        });
    const int types[] = {4, 7, 25};
    const double rates[] = {15, 3, 1.5};
    insertRows(dm,
               QStringLiteral(
                   "insert into RTENUEALASOURCE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, CODE, "
                   "MONTANTBRUT, TAUX, MONTANTRETENUE) values ('0001238LM000', '2026', ?, ?, ?, ?, ?, ?)"),
               kHeaders * 3, [&](int k) {
                   const int i = (k - 1) / 3 + 1, t = (k - 1) % 3;
                   const double gross = 1000.0 + i * 0.125 + t * 100;
                   return std::vector<QVariant>{i, types[t], i, gross, rates[t], gross * rates[t] / 100};
               });
    insertRows(
        dm,
        QStringLiteral("insert into TEJLIGNE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, TAUXTVA) values "
                       "('0001238LM000', '2026', ?, 7, 19)"),
        kHeaders, [](int i) { return std::vector<QVariant>{i}; });
}

} // namespace

int main(int argc, char **argv) {
    takeSmallArgument(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/TALVANE.gdb");
    createDatabase(path);
    TDatadeclaration dm;
    dm.connectDatabase(path);
    fill(dm);

    QElapsedTimer timer;
    timer.start();
    const TejResult result = generateTejFile(dm, {2026, 3, dir.path(), false});
    const double generation = timer.nsecsElapsed() / 1e9;
    if (result.added != kHeaders) {
        std::fprintf(stderr, "%s\n", qPrintable(result.message));
        return 1;
    }
    QFile file(result.file);
    file.open(QIODevice::ReadOnly);
    const QByteArray xml = file.readAll();
    timer.restart();
    const QStringList problems = checkTejFile(xml, QFileInfo(result.file).fileName());
    const double check = timer.nsecsElapsed() / 1e9;
    std::printf("tej generation, %d certificates of 3 operations, validated: %.2f s (%lld bytes)\n", kHeaders,
                generation, static_cast<long long>(xml.size()));
    std::printf("tej-check of the same file (schema and arithmetic): %.2f s, %lld problem(s)\n", check,
                static_cast<long long>(problems.size()));
    return problems.isEmpty() ? 0 : 1;
}
