// The payroll import of a large company: 5,000 employees, 12 declared months each with a "Contribution
// Sociale Solidaire" line, into an Annex I that already holds the year's rows of a previous import. Prints
// the time of the filling (not counted) and of the import itself, run twice.
#include "app/Subsystems.h"
#include "data/TDatadeclaration.h"
#include "db/DatabaseCreation.h"
#include "journals/PayrollImport.h"
#include "tests/support/PayrollDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // The first argument overrides the employee count; without one, 5,000 employees are generated.
    const int employees = argc > 1 ? std::atoi(argv[1]) : 5000;
    QElapsedTimer timer;
    // The timer starts before the payroll database is built, so the "not counted" figure covers
    // generating it and creating the empty declaration database.
    timer.start();
    PayrollDatabase payroll;
    const char *statuses[] = {"C", "M", "D", "V"};
    for (int e = 1; e <= employees; ++e) {
        // Matricules are padded to six digits and CINs are offset from 10,000,000, so employee 42
        // becomes "000042" with CIN 10000042.
        const QByteArray matricule = QByteArray::number(e).rightJustified(6, '0');
        const QByteArray cin = QByteArray::number(10000000 + e);
        const QByteArray name = "SALARIE " + matricule;
        // Family statuses cycle with e % 4. Every seventh employee gets an empty job title. Start
        // dates vary over twenty years and twelve months, for example employee 13 starts on 1
        // February 2012.
        payroll.addEmployee({matricule.constData(),
                             cin.constData(),
                             name.constData(),
                             "RUE DE TUNIS",
                             "ONNN",
                             statuses[e % 4],
                             e % 7 ? "OUVRIER" : "",
                             QDate(1999 + e % 20, 1 + e % 12, 1),
                             {}});
        // Each of the twelve months gets one month record and one "Contribution Sociale Solidaire"
        // detail of 10.
        for (int month = 1; month <= 12; ++month) {
            payroll.addMonth(QString::fromLatin1(matricule), month, 1000 + e % 100, 100, 5, 1);
            payroll.addDetail(QString::fromLatin1(matricule), month,
                              QStringLiteral("Contribution Sociale Solidaire"), 10);
        }
    }
    // The payroll database is closed before importPayroll opens it through payroll.path().
    payroll.close();
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("TALVANE.gdb"));
    createDatabase(database);
    std::printf("filling %d employees x 12 months: %lld ms (not counted)\n", employees,
                static_cast<long long>(timer.elapsed()));

    TDatadeclaration dm{subsystemInstallers()};
    dm.connectDatabase(database);
    for (int run = 1; run <= 2; ++run) {
        timer.restart();
        const AnnexIReplacement outcome =
            importPayroll(dm, {QStringLiteral("1234567AM000"), QStringLiteral("2018")}, payroll.path());
        std::printf("import run %d: %d rows in %lld ms%s\n", run, outcome.rowsWritten,
                    static_cast<long long>(timer.elapsed()), outcome.done() ? "" : " (refused)");
        if (!outcome.done())
            std::printf("  %s\n", qPrintable(outcome.refusals.first()));
    }
    return 0;
}
