// The supplier journal's periodic report over 20,000 withholding lines (10,000 headers of two lines each,
// spread over the year) read and drawn into a PDF file: the time of the query and layout, of the drawing,
// the pages and the peak memory. The database is filled by a separate process.
#include "app/Subsystems.h"
#include "bench/BenchDatabase.h"
#include "bench/BenchMemory.h"
#include "bench/BenchScale.h"
#include "data/FbStatement.h"
#include "data/TDatadeclaration.h"
#include "journals/JournalReports.h"
#include "report/ReportRenderer.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

namespace {

const int kHeaders = benchSize(10000, 100);
constexpr const char *kCompany = "1234567AM000";

// Runs only in the child started as "fill <path>". Both inserts are prepared once on the same
// transaction and rebound for every row, and the rows are committed together once, after the last
// header.
void fill(const QString &path) {
    TDatadeclaration dm{subsystemInstallers()};
    dm.connectDatabase(path);
    FbStatement header(dm.IBTransaction1);
    header.prepare(QStringLiteral(
        "insert into RTENUEALASOURCERECAP (CODESOCIETE, EXERCICE, NUMERO, DATERETENUE, CODE, "
        "TYPEIDENTIFIANT, "
        "IDENTIFIANT, NOMBENEFICIARE, ADRESSE, MONTANTBRUT, MONTANTRETENUE) values (?,?,?,?,?,?,?,?,?,?,?)"));
    FbStatement line(dm.IBTransaction1);
    line.prepare(QStringLiteral(
        "insert into RTENUEALASOURCE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, CODE, DATERETENUE, "
        "LIBELLERETENUE, LISTEFACTURE, MONTANTBRUT, TAUX, MONTANTRETENUE) values (?,?,?,?,?,?,?,?,?,?,?)"));
    for (int n = 1; n <= kHeaders; ++n) {
        // The offset n % 365 spreads the headers over 2018 and wraps every 365 headers. For
        // example, n = 1 gives 2 January and n = 365 gives 1 January. UTC keeps the stored time
        // from moving with the local zone.
        const QDateTime date(QDate(2018, 1, 1).addDays(n % 365), QTime(0, 0), Qt::UTC);
        // The values follow the column order of the header insert, so index p binds the p-th
        // placeholder. Codes repeat every 500 headers; n = 1234 gives code 234 and identifier
        // "0000234A".
        const QVariant h[] = {kCompany,
                              QStringLiteral("2018"),
                              n,
                              date,
                              n % 500,
                              QStringLiteral("1"),
                              QStringLiteral("%1A").arg(n % 500, 7, 10, QLatin1Char('0')),
                              QStringLiteral("FOURNISSEUR NUMERO %1").arg(n % 500),
                              QStringLiteral("%1 RUE DE LA REPUBLIQUE TUNIS").arg(n),
                              1333.333,
                              154.999995};
        // The count 11 must match both the placeholders and the array length.
        for (int p = 0; p < 11; ++p)
            header.setParameter(p, h[p]);
        header.execute();
        // The two lines add up to the header's fixed totals. The gross amounts are 1000 + 333.333
        // = 1333.333. The withholdings are 1000 × 15 / 100 = 150 and 333.333 × 1.5 / 100 =
        // 4.999995, which sum to 154.999995.
        for (const auto &[type, gross, rate] : {std::tuple{2, 1000.0, 15.0}, std::tuple{5, 333.333, 1.5}}) {
            const QVariant l[] = {kCompany,
                                  QStringLiteral("2018"),
                                  n,
                                  type,
                                  n % 500,
                                  date,
                                  QStringLiteral("RETENUE DE TYPE %1").arg(type),
                                  QStringLiteral("F-%1").arg(n),
                                  gross,
                                  rate,
                                  gross * rate / 100};
            for (int p = 0; p < 11; ++p)
                line.setParameter(p, l[p]);
            line.execute();
        }
    }
    dm.commit();
}

} // namespace

int main(int argc, char **argv) {
    // The call comes before argc is tested, so the fill check below sees the arguments as this
    // call leaves them.
    takeSmallArgument(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "fill") == 0) {
        QCoreApplication app(argc, argv);
        fill(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    // The platform must be set before QGuiApplication is built, because the platform plugin is
    // chosen at construction. The offscreen platform lets the drawing run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = newFilledDatabase(dir);
    // An empty path means no database was made, and the run ends with status 1.
    if (path.isEmpty())
        return 1;

    TDatadeclaration dm{subsystemInstallers()};
    dm.connectDatabase(path);
    // The member is dereferenced unchecked.
    const JournalReportMember &periodic = *journalReportMember(QStringLiteral("TFRMRETENUEPERIODIQUE"));
    // The period spans all of 2018, so every date produced by fill falls inside it.
    const ReportPeriod year{QDate(2018, 1, 1), QDate(2018, 12, 31), QStringLiteral("01/01/2018"),
                            QStringLiteral("31/12/2018")};
    const QString pdf = dir.filePath(QStringLiteral("periodique.pdf"));
    // The wall time, and the processor time of this process, which a busy machine does not inflate.
    const std::clock_t cpuStart = std::clock();
    QElapsedTimer t;
    t.start();
    const report::Report r =
        journalReport(dm, periodic, {QLatin1String(kCompany), QStringLiteral("2018")}, year);
    // The timer has run only over journalReport so far, so this figure is the query and layout
    // share.
    const double buildMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    QString error;
    if (!report::renderToPdf(r, pdf, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // This time includes the PDF drawing; the drawing's share is totalMs minus buildMs.
    const double totalMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    // paginate runs again here, after the timers are read, so its cost is not counted. The file
    // size is printed in whole KB.
    std::printf("periodic report: %zu lines, %zu pages: %8.1f ms (rows and layout %.1f ms, drawing %.1f ms), "
                "processor %.1f ms, %lld KB, peak %ld MB\n",
                r.details.size(), report::paginate(r).size(), totalMs, buildMs, totalMs - buildMs, cpuMs,
                QFileInfo(pdf).size() / 1024, peakRssMb());
    std::printf("target: under 5000 ms\n");
    return 0;
}
