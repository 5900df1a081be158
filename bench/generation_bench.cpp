// talvane-cli generate over a company with 20,000 Annex I rows and 100,000 Annex II rows, beside the data
// layer fetching the same rows and nothing else. With the argument "scale": generate, check and recap at 1M
// and at 2M rows, each run once beside the data layer's fetch of the same columns, cat of the files and an
// SQL aggregate in isql-fb. Both run as processes of their own, measured from outside
// (wall time, peak resident memory), best of three; then the same two inside this process, without the
// start of a process and the attachment of the database. Prints one line per measure.
#include "annexes/AnnexData.h"
#include "app/Subsystems.h"
#include "bench/AnnexIRows.h"
#include "bench/BenchRows.h"
#include "bench/BenchScale.h"
#include "data/FbStatement.h"
#include "data/TDatadeclaration.h"
#include "db/DatabaseCreation.h"
#include "declaration/AnnexRows.h"
#include "declaration/DeclarationFiles.h"
#include "declaration/Generation.h"
#include "declaration/RecapComputation.h"
#include "declaration/RecapData.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <span>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

// Handed to posix_spawn, so that every process this benchmark starts inherits its environment,
// TALVANE_BENCH_SMALL included.
extern char **environ;

namespace {

constexpr const char *kCode = kBenchCompany;

// Inserts the Annex II rows numbered `from` to `to` inclusive with one prepared insert and one
// commit; insertRows counts n from 1, so from 100,001 to 900,000 gives 800,000 rows numbered
// 100,001 to 900,000.
void fillAnnexII(TDatadeclaration &dm, int from, int to) {
    insertRows(dm,
               QStringLiteral(
                   "insert into ANNEXEII (IDENTIFIANT, EXERCICE, NUMEROORDRE, TYPEIDENTIFIANT, "
                   "IDENTIFIANTBENEFICIAIRE, RAISONSOCIALE, ACTIVITE, ADRESSE, TYPEMONTANTSERVIS, "
                   "MONTANTBRUT, HONORAIRESERVIS, JETONSPRESENCES, REMUNIRATIONS, PLUSVALUE, LOYERSHOTELS, "
                   "RETENUESOPERES, NETSERVIS, RISTOURNES, PHYSIQUEMORALE, REMUNERATIONARTISTES, "
                   "HONORAIREBUREAU, TYPEMONTSERVISEXPORTATION, MONTANTBRUTACTEXPORT) values "
                   "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
               to - from + 1, [&](int n) {
                   // The row number sets the varying fields: the beneficiary is i on seven digits
                   // with a B (42 gives 0000042B, padded to 13), every third row has honoraires of
                   // 250.5, every fifth rents of 80, and TYPEMONTANTSERVIS is i % 6 as text. The
                   // company code goes to IDENTIFIANT, the column the aggregate script filters
                   // Annex II on.
                   const int i = from + n - 1;
                   return std::vector<QVariant>{
                       kCode,
                       QStringLiteral("2018"),
                       i,
                       QStringLiteral("1"),
                       QStringLiteral("%1B").arg(i, 7, 10, QLatin1Char('0')).leftJustified(13),
                       QStringLiteral("FOURNISSEUR NUMERO %1").arg(i).leftJustified(40),
                       QStringLiteral("CONSEIL").leftJustified(40),
                       QStringLiteral("%1 AVENUE HABIB BOURGUIBA").arg(i).leftJustified(120),
                       QString::number(i % 6),
                       1000.0 + i * 0.125,
                       i % 3 ? 0.0 : 250.5,
                       0.0,
                       0.0,
                       0.0,
                       i % 5 ? 0.0 : 80.0,
                       150.0 + i * 0.01875,
                       850.0 + i,
                       0.0,
                       QStringLiteral("2"),
                       0.0,
                       0.0,
                       QStringLiteral("1"),
                       0.0};
               });
}

void fill(TDatadeclaration &dm) {
    insertRows(
        dm,
        QStringLiteral("insert into SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, RAISON_SOCIALE, "
                       "ACTIVITE, VILLE, RUE, NUMERO, CODEPOSTAL, EXERCICE, ACTIVEON) values "
                       "('1234567', 'A', 'M', '000', 'SOCIETE BENCH', 'COMMERCE', 'TUNIS', 'RUE DE ROME', "
                       "'1', '1000', 2018, 'O')"),
        1, [](int) { return std::vector<QVariant>(); });
    fillAnnexI(dm, QStringLiteral("2018"), benchSize(20000, 200));
    fillAnnexII(dm, 1, benchSize(100000, 1000));
}

// The rows the generation reads, fetched through the data module's annex queries and nothing else.
double fetchMs(TDatadeclaration &dm, int *rows) {
    QElapsedTimer t;
    t.start();
    *rows = 0;
    for (Dataset *ds : {&annexData(dm).irequetteannexeI, &annexData(dm).irequetteannexeii}) {
        ds->close();
        ds->setParam(QStringLiteral("code"), QLatin1String(kCode));
        ds->setParam(QStringLiteral("exercice"), QStringLiteral("2018"));
        ds->open();
        *rows += ds->rowCount();
    }
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

struct Measure {
    // Starts above any real time, so that the first successful run in bestOf always replaces it.
    double ms = 1e18;
    double cpuMs = 0; // user and system time of the process: what it costs on a machine shared by others
    long peakMb = 0;
    int status = 0;
};

// Runs a program and waits for it, taking its wall time and its own peak memory.
Measure runProcess(const QStringList &arguments) {
    // The QByteArrays in args own the text that argv points into, so args must outlive the spawn.
    std::vector<QByteArray> args;
    for (const QString &a : arguments)
        args.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output goes to /dev/null; standard error stays on the terminal.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    Measure m;
    // posix_spawn does not search PATH, so a program given here must be a path, as /bin/cat and
    // /usr/bin/isql-fb are below. A failed spawn returns status -1 with ms left at 1e18.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        m.status = -1;
        return m;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    m.ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    // ru_maxrss comes in kilobytes on Linux, so 524,288 gives 512 MB.
    m.peakMb = usage.ru_maxrss / 1024;
    // Seconds go to milliseconds by 1000 and microseconds by 1/1000: user 2 s 400,000 µs plus
    // system 0 s 100,000 µs gives 2500 ms.
    m.cpuMs = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    // The raw status of wait4, which is 0 only for a normal exit with code 0.
    m.status = status;
    posix_spawn_file_actions_destroy(&actions);
    return m;
}

// The first failing run is returned at once, so the caller sees its status; otherwise the run with
// the smallest wall time is kept whole, its cpu time and peak with it.
Measure bestOf(int n, const QStringList &arguments) {
    Measure best;
    for (int i = 0; i < n; ++i) {
        const Measure m = runProcess(arguments);
        if (m.status != 0)
            return m;
        if (m.ms < best.ms)
            best = m;
    }
    return best;
}

// ---- At scale: 1M and 2M rows, each program run once as a process of its own, side by side. ----

// Annex I grows from `from` rows to `to` by copies of its first rows, numbered on (a server-side copy).
void growAnnexI(TDatadeclaration &dm, int from, int to) {
    // Every column of ANNEXEI, read from the system tables in field position order, so the insert
    // list and the select list match one to one.
    QStringList columns;
    {
        FbStatement names(dm.IBTransaction1);
        names.prepare(QStringLiteral("select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS where "
                                     "RDB$RELATION_NAME = 'ANNEXEI' order by RDB$FIELD_POSITION"));
        names.execute();
        // One buffer of the statement's record size, refilled by each fetch; column 0 is the name,
        // trimmed.
        std::vector<char> record(static_cast<std::size_t>(names.layout().recordSize()));
        while (names.fetch(record.data()))
            columns << names.layout().read(record.data(), 0).toString().trimmed();
    }
    QStringList selected = columns;
    // Only the exact name NUMEROORDRE is rewritten, so each copy gets a number shifted by the rows
    // already there.
    selected.replaceInStrings(QRegularExpression(QStringLiteral("^NUMEROORDRE$")),
                              QStringLiteral("NUMEROORDRE + %1"));
    // Copies the rows numbered 1 to n, n being at most `from`, as new rows numbered done + 1 to
    // done + n, and commits each chunk before the next: from 20,000 to 100,000 takes four copies,
    // ending at 40,000, 60,000, 80,000 and 100,000. It needs the existing rows to be numbered 1 to
    // `from`; when `to` is not above `from` nothing is copied.
    for (int done = from; done < to;) {
        const int n = std::min(from, to - done);
        FbStatement copy(dm.IBTransaction1);
        // The first arg fills %1 and %2 with the two lists, the %1 inside "NUMEROORDRE + %1"
        // having been filled with done beforehand; the second arg fills %3 with n.
        copy.prepare(
            QStringLiteral("insert into ANNEXEI (%1) select %2 from ANNEXEI where NUMEROORDRE <= %3")
                .arg(columns.join(QStringLiteral(", ")), selected.join(QStringLiteral(", ")).arg(done))
                .arg(n),
            false);
        copy.execute();
        dm.commit();
        done += n;
    }
}

// The same columns as the run reads, through the data layer: a dataset that fetches every row of each
// annex (`dataset`), or a forward-only statement that reads them one at a time and keeps none (`scan`).
void fetchColumns(TDatadeclaration &dm, bool dataset) {
    // Each of the seven annexes is read unless countAnnexRows finds no row of the company in 2018;
    // the columns are those of the annex's file.
    for (int annex = 1; annex <= 7; ++annex) {
        if (countAnnexRows(dm, annex, QLatin1String(kCode), QStringLiteral("2018")) == 0)
            continue;
        if (dataset) {
            auto ds = dm.newQuery(QStringLiteral("fetch"));
            ds->setSql(annexRowsSql(annex, annexFileColumns(annex).join(QStringLiteral(", "))));
            ds->setParam(QStringLiteral("code"), QLatin1String(kCode));
            ds->setParam(QStringLiteral("exercice"), QStringLiteral("2018"));
            // open() fetches every row into the dataset, the cost the dataset mode measures.
            ds->open();
        } else {
            AnnexStatementRows rows(dm, annex, QLatin1String(kCode), QStringLiteral("2018"),
                                    annexFileColumns(annex));
            // The empty body is the point: each next() reads one row and keeps nothing.
            while (rows.next()) {
            }
        }
    }
}

// The sums of the recap lines of Annexes I and II as one SQL aggregate, for isql-fb.
QString aggregateScript(const QString &path) {
    // %1 is the column that holds the company: CODESOCIETE in ANNEXEI, IDENTIFIANT in ANNEXEII.
    const QString where = QStringLiteral(" where %1 = '%2' and EXERCICE = '2018'");
    return QStringLiteral("connect '%1';\n").arg(path) +
           QStringLiteral(
               "select sum(iif(RETENUEOPERES >= 0, TOTALREVENU, 0)), sum(iif(RETENUEOPERES >= 0, "
               "RETENUEOPERES, 0)), sum(iif(RETENUEOPERES < 0 and RETENUES20 > 0, TOTALREVENU, 0)), "
               "sum(iif(RETENUEOPERES < 0 and RETENUES20 > 0, RETENUES20, 0)), sum(TOTALREVENU), "
               "sum(RETENUECONJONCTURELLE) from ANNEXEI") +
           where.arg(QStringLiteral("CODESOCIETE"), QLatin1String(kCode)) + QStringLiteral(";\n") +
           QStringLiteral(
               "select sum(iif(MONTANTBRUT > 0 and TYPEMONTANTSERVIS <> '6', MONTANTBRUT, 0)), "
               "sum(iif(MONTANTBRUT > 0 and TYPEMONTANTSERVIS <> '6', RETENUESOPERES, 0)), "
               "sum(iif(MONTANTBRUTACTEXPORT > 0, MONTANTBRUTACTEXPORT, 0)), "
               "sum(iif(MONTANTBRUTACTEXPORT > 0, RETENUESOPERES, 0)), "
               "sum(iif(HONORAIRESERVIS > 0 or REMUNERATIONARTISTES > 0, coalesce(HONORAIRESERVIS, 0) + "
               "coalesce(REMUNERATIONARTISTES, 0), 0)), "
               "sum(iif(HONORAIRESERVIS > 0 or REMUNERATIONARTISTES > 0, RETENUESOPERES, 0)), "
               "sum(iif(HONORAIREBUREAU > 0, HONORAIREBUREAU, 0)), sum(iif(HONORAIREBUREAU > 0, "
               "RETENUESOPERES, 0)), sum(iif(LOYERSHOTELS > 0, LOYERSHOTELS, 0)), sum(iif(LOYERSHOTELS > 0, "
               "RETENUESOPERES, 0)), sum(iif(MONTANTBRUT > 0 and TYPEMONTANTSERVIS = '6', MONTANTBRUT, 0)), "
               "sum(iif(MONTANTBRUT > 0 and TYPEMONTANTSERVIS = '6', RETENUESOPERES, 0)), "
               "sum(iif(MONTANTPRIMESCONSEIL > 0 and ACTIONJETON = 'O', JETONSPRESENCES, 0)), "
               "sum(iif(MONTANTPRIMESCONSEIL > 0 and ACTIONJETON = 'O', RETENUESOPERES, 0)), "
               "sum(iif(MONTANTPRIMESCONSEIL > 0 and ACTIONJETON <> 'O', JETONSPRESENCES, 0)), "
               "sum(iif(MONTANTPRIMESCONSEIL > 0 and ACTIONJETON <> 'O', RETENUESOPERES, 0)), "
               "sum(iif(REMUNIRATIONS > 0, REMUNIRATIONS, 0)), sum(iif(REMUNIRATIONS > 0, RETENUESOPERES, "
               "0)), sum(iif(PLUSVALUE > 0, PLUSVALUE, 0)), sum(iif(PLUSVALUE > 0, RETENUESOPERES, 0)) from "
               "ANNEXEII") +
           where.arg(QStringLiteral("IDENTIFIANT"), QLatin1String(kCode)) + QStringLiteral(";\n");
}

// Flags any run whose wait status is not 0.
void printMeasure(const char *what, const Measure &m) {
    std::printf("  %-44s %9.1f ms (cpu %9.1f ms)  peak %5ld MB%s\n", what, m.ms, m.cpuMs, m.peakMb,
                m.status ? "  (exit status not 0)" : "");
    std::fflush(stdout);
}

// One database grows through the stages, each stage adding to the rows of the one before; the
// generated files all go to one folder.
int scale(const QString &self) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/TALVANE.gdb");
    const QString folder = dir.path() + QStringLiteral("/out");
    QDir().mkpath(folder);
    createDatabase(path);
    const QString cli = QStringLiteral(TALVANE_CLI);
    const QString script = dir.path() + QStringLiteral("/aggregate.sql");
    {
        QFile f(script);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(aggregateScript(path).toUtf8());
    }
    // 1M rows: Annex I 100,000 and Annex II 900,000; 2M rows: both annexes at 999,999 (six digits of
    // count per file).
    struct Stage {
        const char *name;
        int annexI, annexII;
    } stages[] = {{"1M rows", 100000, 900000}, {"2M rows", 999999, 999999}};
    // TALVANE_BENCH_STAGES=1 stops after 1M rows; TALVANE_BASELINE_CLI names an earlier build of
    // talvane-cli whose generate is timed beside this one's, on the same rows.
    const int stageCount = qEnvironmentVariableIntValue("TALVANE_BENCH_STAGES") == 1 ? 1 : 2;
    const QString baseline = qEnvironmentVariable("TALVANE_BASELINE_CLI");
    int annexI = 0, annexII = 0;
    // Only the first stageCount stages; annexI and annexII hold the counts reached so far, 0
    // before the first.
    for (const Stage &stage : std::span(stages, static_cast<std::size_t>(stageCount))) {
        QElapsedTimer fillTime;
        fillTime.start();
        // A child process grows the database from the current counts to the stage's; its first
        // call, from 0 and 0, fills the company first.
        if (runProcess({self, QStringLiteral("grow"), path, QString::number(annexI),
                        QString::number(stage.annexI), QString::number(annexII),
                        QString::number(stage.annexII)})
                .status != 0) {
            std::fprintf(stderr, "filling the database failed\n");
            return 1;
        }
        annexI = stage.annexI;
        annexII = stage.annexII;
        std::printf("%s (Annex I %d, Annex II %d; filled in %.0f s)\n", stage.name, annexI, annexII,
                    static_cast<double>(fillTime.elapsed()) / 1000.0);
        // Each measure is a single run here, not a best of three.
        const Measure fetch = runProcess({self, QStringLiteral("fetchcols"), path});
        const Measure scan = runProcess({self, QStringLiteral("scan"), path});
        const Measure generate = runProcess({cli, QStringLiteral("--database"), path,
                                             QStringLiteral("generate"), QStringLiteral("--folder"), folder});
        printMeasure("data layer: dataset fetch of the same columns", fetch);
        printMeasure("data layer: forward-only read, same columns", scan);
        printMeasure("talvane-cli generate (with the check of its own files)", generate);
        if (!baseline.isEmpty()) {
            const Measure earlier =
                runProcess({baseline, QStringLiteral("--database"), path, QStringLiteral("generate"),
                            QStringLiteral("--folder"), folder});
            // This build runs again after the baseline, and the ratio takes the faster of its two
            // runs.
            const Measure again =
                runProcess({cli, QStringLiteral("--database"), path, QStringLiteral("generate"),
                            QStringLiteral("--folder"), folder});
            printMeasure("baseline talvane-cli generate", earlier);
            printMeasure("talvane-cli generate, again", again);
            std::printf("  ratio generate / baseline %.2f\n", std::min(generate.ms, again.ms) / earlier.ms);
        }
        std::printf("  ratio generate / dataset fetch %.2f, / forward-only read %.2f\n",
                    generate.ms / fetch.ms, generate.ms / scan.ms);
        QStringList files;
        qint64 bytes = 0;
        // Every file in the folder is counted for cat, check and the size.
        for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files)) {
            files << f.absoluteFilePath();
            bytes += f.size();
        }
        // cat reads every file in one process, the time check is compared with.
        QStringList catArguments{QStringLiteral("/bin/cat")};
        catArguments << files;
        const Measure cat = runProcess(catArguments);
        const Measure check = runProcess({cli, QStringLiteral("check"), folder});
        std::printf("  files: %lld MB\n", static_cast<long long>(bytes / (1024 * 1024)));
        printMeasure("cat of the files", cat);
        printMeasure("talvane-cli check", check);
        std::printf("  ratio check / cat %.1f\n", check.ms / cat.ms);
        // The script opens with its own connect statement, so no database is named on the command
        // line.
        const Measure aggregate =
            runProcess({QStringLiteral("/usr/bin/isql-fb"), QStringLiteral("-q"), QStringLiteral("-user"),
                        QStringLiteral("SYSDBA"), QStringLiteral("-i"), script});
        const Measure recap = runProcess({cli, QStringLiteral("--database"), path, QStringLiteral("recap")});
        printMeasure("isql-fb: SQL aggregate of the recap sums", aggregate);
        printMeasure("talvane-cli recap", recap);
        std::printf("  ratio recap / aggregate %.2f\n", recap.ms / aggregate.ms);
    }
    // One row more: an annex of 1,000,000 rows, which its E record cannot count, is refused before its
    // rows are read.
    if (runProcess({self, QStringLiteral("grow"), path, QString::number(annexI), QString::number(annexI),
                    QString::number(annexII), QString::number(annexII + 1)})
            .status != 0)
        return 1;
    // Its status is not checked; printMeasure shows when it is not 0.
    const Measure refused = runProcess({cli, QStringLiteral("--database"), path, QStringLiteral("generate"),
                                        QStringLiteral("--folder"), folder});
    std::printf("Annex II at 1,000,000 rows\n");
    printMeasure("talvane-cli generate (refused)", refused);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    // Before QCoreApplication, so that the argument counts below do not see "--small".
    takeSmallArgument(argc, argv);
    QCoreApplication app(argc, argv);
    // The child modes this program starts of itself: fill a new database, or only fetch, timed
    // from outside as a process.
    if (argc == 3 && (qstrcmp(argv[1], "fill") == 0 || qstrcmp(argv[1], "fetch") == 0)) {
        TDatadeclaration dm{subsystemInstallers()};
        dm.connectDatabase(QString::fromLocal8Bit(argv[2]));
        if (qstrcmp(argv[1], "fill") == 0) {
            fill(dm);
        } else {
            int rows = 0;
            fetchMs(dm, &rows);
        }
        return 0;
    }
    const QString self = QCoreApplication::applicationFilePath();
    if (argc == 2 && qstrcmp(argv[1], "scale") == 0)
        return scale(self);
    if (argc == 3 && (qstrcmp(argv[1], "fetchcols") == 0 || qstrcmp(argv[1], "scan") == 0)) {
        TDatadeclaration dm{subsystemInstallers()};
        dm.connectDatabase(QString::fromLocal8Bit(argv[2]));
        fetchColumns(dm, qstrcmp(argv[1], "fetchcols") == 0);
        return 0;
    }
    if (argc == 7 && qstrcmp(argv[1], "grow") == 0) {
        TDatadeclaration dm{subsystemInstallers()};
        dm.connectDatabase(QString::fromLocal8Bit(argv[2]));
        const int fromI = QByteArray(argv[3]).toInt(), toI = QByteArray(argv[4]).toInt();
        const int fromII = QByteArray(argv[5]).toInt(), toII = QByteArray(argv[6]).toInt();
        if (fromI == 0 && fromII == 0)
            fill(dm); // the company, with 20,000 Annex I rows and 100,000 Annex II rows
        // A from of 0 stands for the counts fill leaves at full size: 20,000 and 100,000.
        const int haveI = fromI == 0 ? 20000 : fromI;
        const int haveII = fromII == 0 ? 100000 : fromII;
        growAnnexI(dm, haveI, toI);
        if (toII > haveII)
            fillAnnexII(dm, haveII + 1, toII);
        return 0;
    }
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/TALVANE.gdb");
    const QString folder = dir.path() + QStringLiteral("/out");
    QDir().mkpath(folder);
    createDatabase(path);
    if (runProcess({self, QStringLiteral("fill"), path}).status != 0) {
        std::fprintf(stderr, "filling the database failed\n");
        return 1;
    }

    // Best of three, each a process of its own: the fetch child against talvane-cli generate on
    // the same database.
    const Measure fetch = bestOf(3, {self, QStringLiteral("fetch"), path});
    const Measure generate = bestOf(3, {QStringLiteral(TALVANE_CLI), QStringLiteral("--database"), path,
                                        QStringLiteral("generate"), QStringLiteral("--folder"), folder});
    if (fetch.status != 0 || generate.status != 0) {
        std::fprintf(stderr, "a measured process failed\n");
        return 1;
    }

    // One connection serves all three rounds; each round times a fetch and a full generation, and
    // the smallest of each is kept.
    TDatadeclaration dm{subsystemInstallers()};
    dm.connectDatabase(path);
    int rows = 0;
    double fetchIn = 1e18, generateIn = 1e18;
    for (int i = 0; i < 3; ++i) {
        fetchIn = std::min(fetchIn, fetchMs(dm, &rows));
        QElapsedTimer t;
        t.start();
        runGeneration(dm, {folder, 0});
        generateIn = std::min(generateIn, static_cast<double>(t.nsecsElapsed()) / 1e6);
    }

    // Where the generation's time goes, step by step.
    auto ms = [](QElapsedTimer &t) {
        const double v = static_cast<double>(t.nsecsElapsed()) / 1e6;
        t.restart();
        return v;
    };
    QElapsedTimer step;
    step.start();
    const CompanyRow company = *markedCompanyRow(dm);
    // The queries open first, since the recap is computed from them; the check and the writing
    // then take the content built from the same queries.
    openAnnexQueries(dm, company.code, company.exercice);
    const double queries = ms(step);
    computeRecapFromQueries(dm, company.code, company.exercice);
    const double recap = ms(step);
    DeclarationContent content;
    content.company = company;
    // Annex n goes to slot n - 1 of the content.
    for (int annex = 1; annex <= 7; ++annex)
        content.annexes[static_cast<std::size_t>(annex - 1)] = &annexData(dm).annexQuery(annex);
    content.recap = &recapData(dm).Itableaurecap;
    checkBeforeWriting(content);
    const double check = ms(step);
    writeDeclarationFiles(content, folder);
    const double write = ms(step);

    // rows is the count from the last in-process fetch.
    std::printf("rows: %d (20,000 Annex I, 100,000 Annex II)\n", rows);
    std::printf(
        "processes:  fetch only %8.1f ms, peak %4ld MB   talvane-cli generate %8.1f ms, peak %4ld MB\n",
        fetch.ms, fetch.peakMb, generate.ms, generate.peakMb);
    // Both the ratio and the 5 s mark use the best process run of generate.
    std::printf("ratio generate / fetch: %.2f (target 1.5 or less); generate under 5 s: %s\n",
                generate.ms / fetch.ms, generate.ms < 5000 ? "yes" : "no");
    std::printf("in process: fetch only %8.1f ms                runGeneration %8.1f ms (ratio %.2f)\n",
                fetchIn, generateIn, generateIn / fetchIn);
    std::printf("steps: annex queries %.1f ms, recap %.1f ms, check %.1f ms, files %.1f ms\n", queries, recap,
                check, write);
    return 0;
}
