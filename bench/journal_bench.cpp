// Opening the supplier withholding journal on 50,000 headers of the active company and year, in the main
// window on the offscreen platform: the time from the command to the window shown with its grid painted.
// Prints the median and maximum of several openings and the peak memory.
#include "app/Subsystems.h"
#include "app/windows/TFrmmain.h"
#include "bench/BenchMemory.h"
#include "bench/BenchScale.h"
#include "data/FbStatement.h"
#include "data/TDatadeclaration.h"
#include "journals/windows/JournalWindows.h"
#include "tests/support/TestDatabase.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// benchSize picks between the full count and a reduced one, so the journal is opened either on
// 50,000 headers or on 500.
const int kHeaders = benchSize(50000, 500);
const int kRounds = benchSize(5, 1);

// All headers go through one prepared statement and are committed once at the end. Supplier codes
// cycle over 1 to 5000, so 50,000 headers give each supplier ten. The withholding is 1.5 % of the
// gross: for n = 1 that is a gross of 1001 and a withholding of 15.015.
void fill(TDatadeclaration &dm) {
    FbStatement insert(dm.IBTransaction1);
    insert.prepare(QStringLiteral(
        "insert into RTENUEALASOURCERECAP (CODESOCIETE, EXERCICE, NUMERO, DATERETENUE, CODE, "
        "TYPEIDENTIFIANT, IDENTIFIANT, NOMBENEFICIARE, PHYSIQUEMORALE, MONTANTBRUT, MONTANTRETENUE) "
        "values (?, ?, ?, ?, ?, '1', ?, ?, '2', ?, ?)"));
    const QDate start(2018, 1, 1);
    for (int n = 1; n <= kHeaders; ++n) {
        insert.setParameter(0, dm.activeCompany.code);
        insert.setParameter(1, dm.activeCompany.exercice);
        insert.setParameter(2, n);
        // The date offset wraps every 365 headers, so all dates fall within 2018: n = 365 gives 1
        // January again.
        insert.setParameter(3, start.addDays(n % 365));
        insert.setParameter(4, n % 5000 + 1);
        insert.setParameter(5, QStringLiteral("%1A").arg(1000000 + n % 5000));
        insert.setParameter(6, QStringLiteral("FOURNISSEUR %1").arg(n % 5000 + 1));
        insert.setParameter(7, 1000.0 + n);
        insert.setParameter(8, (1000.0 + n) * 0.015);
        insert.execute();
    }
    dm.commit();
}

} // namespace

int main(int argc, char **argv) {
    takeSmallArgument(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestDatabase db;
    TDatadeclaration dm{subsystemInstallers()};
    dm.connectDatabase(db.path());
    // This must be set before fill, which reads the company code and year from activeCompany for
    // every row.
    dm.activeCompany = {QStringLiteral("1234567AM000"), QStringLiteral("2018"),
                        QStringLiteral("SOCIETE BENCH"), QStringLiteral("RUE DE TUNIS"),
                        QStringLiteral("COMMERCE")};
    fill(dm);

    WindowRegistry registry;
    registerJournalWindows(registry);
    TFrmmain frame(dm, registry);
    frame.resize(1280, 900);
    frame.show();
    // Letting the main window finish its first show and paint here keeps that work out of the
    // first timed opening.
    QCoreApplication::processEvents();

    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        // Each round creates a new journal window, and the timing covers creation, showing, a
        // forced repaint and the events still pending.
        QWidget *journal = registry.create(QStringLiteral("TFrmsaisie"), frame);
        frame.showWindow(journal);
        journal->repaint();
        QCoreApplication::processEvents();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        // Closing every subwindow makes the next round open the journal anew rather than find it
        // already shown.
        frame.mdiArea()->closeAllSubWindows();
        QCoreApplication::processEvents();
    }
    // After sorting, index size / 2 is the median: index 2 of five rounds. With a single round,
    // the median and the maximum are the same time.
    std::sort(times.begin(), times.end());
    std::printf("opening the supplier journal on %d headers: median %.1f ms, max %.1f ms (%d openings); "
                "peak memory %ld MB\n",
                kHeaders, times[times.size() / 2], times.back(), kRounds, peakRssMb());
    return 0;
}
