// The month's TEJ certificates file (talvane-cli tej: the certificates read from the journal, written,
// validated against the schema and their arithmetic checked, what was sent recorded) beside its anchor,
// `xmllint --stream --schema` of the same file plus the database's fetch of the same rows; then
// `talvane-cli tej-check` of that file beside `xmllint --stream --schema` alone. 100,000 headers of three
// lines each (a fee, a fee with VAT, a public contract), so as many certificates (`--small`: 1,000).
// Each program runs as a process of its own, measured from outside (wall time, peak memory).
#include "app/Subsystems.h"
#include "bench/BenchProcess.h"
#include "bench/BenchRows.h"
#include "data/RowCursor.h"
#include "data/TDatadeclaration.h"
#include "db/DatabaseCreation.h"
#include "tej/TejMonth.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

int fill(const QString &path, int headers) {
    TDatadeclaration dm{subsystemInstallers()};
    dm.connectDatabase(path);
    insertRows(
        dm,
        QStringLiteral("insert into SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, RAISON_SOCIALE, "
                       "EXERCICE, ACTIVEON) values ('0001238', 'L', 'M', '000', 'SOCIETE BENCH', 2026, 'O')"),
        1, [](int) { return std::vector<QVariant>(); });
    // The third parties first: their TEJ data follow them.
    insertRows(dm, QStringLiteral("insert into TIERS (CODE, NOMBENEFICIAIRE) values (?, ?)"), headers,
               [](int i) {
                   return std::vector<QVariant>{i, QStringLiteral("FOURNISSEUR NUMERO %1").arg(i)};
               });
    insertRows(dm, QStringLiteral("insert into TEJTIERS (CODE, EMAIL, TELEPHONE) values (?, ?, ?)"), headers,
               [](int i) {
                   return std::vector<QVariant>{i, QStringLiteral("fournisseur%1@exemple.tn").arg(i),
                                                QStringLiteral("71 %1").arg(i, 6, 10, QLatin1Char('0'))};
               });
    insertRows(
        dm,
        QStringLiteral("insert into RTENUEALASOURCERECAP (CODESOCIETE, EXERCICE, NUMERO, CODE, DATERETENUE, "
                       "TYPEIDENTIFIANT, IDENTIFIANT, PHYSIQUEMORALE, NOMBENEFICIARE, ADRESSE, ACTIVITE) "
                       "values ('0001238LM000', '2026', ?, ?, ?, '1', ?, '2', ?, ?, 'CONSEIL')"),
        headers, [](int i) {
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
               headers * 3, [&](int k) {
                   const int i = (k - 1) / 3 + 1, t = (k - 1) % 3;
                   const double gross = 1000.0 + i * 0.125 + t * 100;
                   return std::vector<QVariant>{i, types[t], i, gross, rates[t], gross * rates[t] / 100};
               });
    insertRows(
        dm,
        QStringLiteral("insert into TEJLIGNE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, TAUXTVA) values "
                       "('0001238LM000', '2026', ?, 7, 19)"),
        headers, [](int i) { return std::vector<QVariant>{i}; });
    return 0;
}

// The rows the file is made of, as the generation reads them (headers with their third party's data and
// certificate sent, lines with their TEJ data), fetched forward and dropped.
int fetch(const QString &path) {
    TDatadeclaration dm{subsystemInstallers()};
    dm.connectDatabase(path);
    const char *const queries[] = {kTejMonthHeadersQuery, kTejMonthLinesQuery};
    long rows = 0;
    for (const char *sql : queries) {
        RowCursor q(dm.IBTransaction1, QLatin1String(sql));
        q.setParameter(QStringLiteral("declarant"), QStringLiteral("0001238L"));
        if (sql == kTejMonthHeadersQuery)
            q.setParameter(QStringLiteral("mois"), QStringLiteral("2026-03"));
        q.setParameter(QStringLiteral("debut"), QDate(2026, 3, 1));
        q.setParameter(QStringLiteral("fin"), QDate(2026, 4, 1));
        q.open();
        while (q.next())
            ++rows;
    }
    std::printf("%ld\n", rows);
    return 0;
}

void print(const char *what, const ProcessMeasure &m) {
    std::printf("%-36s %7.2f s (cpu %6.2f s), peak %5ld MB%s\n", what, m.seconds, m.cpuSeconds, m.peakMb,
                m.status == 0 ? "" : " (FAILED)");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("fill"))
        return fill(args[2], args[3].toInt());
    if (args.size() == 3 && args[1] == QLatin1String("fetch"))
        return fetch(args[2]);

    const int headers = args.contains(QStringLiteral("--small")) ? 1000 : 100000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TALVANE.gdb"));
    createDatabase(path);
    if (runMeasured({app.applicationFilePath(), QStringLiteral("fill"), path, QString::number(headers)})
            .status != 0) {
        std::fprintf(stderr, "filling the database failed\n");
        return 1;
    }
    const QString folder = dir.filePath(QStringLiteral("tej"));
    QDir(dir.path()).mkdir(QStringLiteral("tej"));
    // The file goes into a folder of its own, the first of the database.
    const QString file =
        QDir(folder).filePath(QStringLiteral("0001238L-2026-03-envoi-1/0001238L-2026-03-0.xml"));
    const QStringList xmllint = {QStringLiteral("xmllint"),  QStringLiteral("--stream"),
                                 QStringLiteral("--noout"),  QStringLiteral("--schema"),
                                 QStringLiteral(TEJ_SCHEMA), file};

    std::printf("%d certificates of 3 operations\n", headers);
    const ProcessMeasure tej = runMeasured({QStringLiteral(TALVANE_CLI), QStringLiteral("--database"), path,
                                            QStringLiteral("tej"), QStringLiteral("--month"),
                                            QStringLiteral("2026-03"), QStringLiteral("--folder"), folder});
    print("tej (write, validate, record)", tej);
    std::printf("  file: %lld bytes\n", static_cast<long long>(QFileInfo(file).size()));
    const ProcessMeasure lint = runMeasured(xmllint);
    print("xmllint --stream --schema", lint);
    const ProcessMeasure fetched = runMeasured({app.applicationFilePath(), QStringLiteral("fetch"), path});
    print("database fetch of the same rows", fetched);
    std::printf("  ratio tej / (xmllint + fetch): %.2f (cpu %.2f)\n",
                tej.seconds / (lint.seconds + fetched.seconds),
                tej.cpuSeconds / (lint.cpuSeconds + fetched.cpuSeconds));

    const ProcessMeasure check =
        runMeasured({QStringLiteral(TALVANE_CLI), QStringLiteral("tej-check"), file});
    print("tej-check", check);
    const ProcessMeasure lintAgain = runMeasured(xmllint);
    print("xmllint --stream --schema", lintAgain);
    std::printf("  ratio tej-check / xmllint: %.2f (cpu %.2f)\n", check.seconds / lintAgain.seconds,
                check.cpuSeconds / lintAgain.cpuSeconds);
    return tej.status == 0 && check.status == 0 && lint.status == 0 ? 0 : 1;
}
