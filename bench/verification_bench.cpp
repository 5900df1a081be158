// The Annex I verification over 20,000 rows: first on rows never padded (short texts, totals not
// computed), then a second time on the same rows, which it leaves as they are. Time and peak memory of
// each pass; the database is filled by a separate process.
#include "annexes/AnnexData.h"
#include "annexes/AnnexVerification.h"
#include "app/Subsystems.h"
#include "bench/AnnexIRows.h"
#include "bench/BenchDatabase.h"
#include "bench/BenchMemory.h"
#include "bench/BenchScale.h"
#include "db/DatabaseCreation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

const int kRows = benchSize(20000, 200);

void fill(const QString &path) {
    TDatadeclaration dm{subsystemInstallers()};
    dm.connectDatabase(path);
    fillAnnexI(dm, QStringLiteral("2018"), kRows);
    // As rows come from an import: texts without their padding, total income never computed.
    FbStatement unpad(dm.IBTransaction1);
    unpad.prepare(
        QStringLiteral("update ANNEXEI set IDENTIFIANTBENEFICIAIRE = trim(IDENTIFIANTBENEFICIAIRE), "
                       "NOMPRENOM = trim(NOMPRENOM), EMPLOIOCCUPE = trim(EMPLOIOCCUPE), "
                       "ADRESSE = trim(ADRESSE), TOTALREVENU = 0"));
    unpad.execute();
    dm.commit();
}

} // namespace

int main(int argc, char **argv) {
    takeSmallArgument(argc, argv);
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "fill") == 0) {
        fill(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    QTemporaryDir dir;
    const QString path = newFilledDatabase(dir);
    if (path.isEmpty())
        return 1;

    TDatadeclaration dm{subsystemInstallers()};
    dm.connectDatabase(path);
    dm.activeCompany.code = QLatin1String(kBenchCompany);
    dm.activeCompany.exercice = QStringLiteral("2018");
    Dataset &annex = annexData(dm).iannexei;
    for (int pass = 1; pass <= 2; ++pass) {
        annex.close();
        annex.setParam(QStringLiteral("code"), dm.activeCompany.code);
        annex.setParam(QStringLiteral("exercice"), dm.activeCompany.exercice);
        QElapsedTimer t;
        t.start();
        annex.open();
        const double openMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
        const VerificationResult r = verifyAnnex(dm, 1);
        const double totalMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
        std::printf(
            "pass %d: %d rows, %d saved: %8.1f ms (open %.1f ms, verification %.1f ms), peak %ld MB\n", pass,
            r.rows, r.saved, totalMs, openMs, totalMs - openMs, peakRssMb());
    }
    std::printf("target: second pass under 2000 ms\n");
    return 0;
}
