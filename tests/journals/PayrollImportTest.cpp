#include "journals/PayrollImport.h"
#include "annexes/AnnexData.h"
#include "app/Subsystems.h"
#include "data/AppError.h"
#include "data/DbError.h"
#include "journals/AnnexIFromSalaries.h"
#include "journals/PayrollError.h"
#include "tests/journals/AnnexIRows.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/PayrollDatabase.h"

#include <QFile>
#include <QProcess>

namespace {

// The company and year every import targets; addRowsAround also writes one row of the year before
// and one row of another company, which must survive.
const QString kCode = QStringLiteral("1234567AM000");
const QString kYear = QStringLiteral("2018");

class PayrollImportTest : public DataModuleFixture {
protected:
    // An Annex I row of any company and year, with every required column filled.
    void addAnnexRow(const QString &code, const QString &year, int number, const QString &name) {
        // Only company, year, order number and name vary; every other column gets a fixed value,
        // so the snapshots differ only by those four.
        exec(QStringLiteral(
                 "insert into ANNEXEI (CODESOCIETE, EXERCICE, NUMEROORDRE, TYPEIDENTIFIANT, "
                 "IDENTIFIANTBENEFICIAIRE, NOMPRENOM, EMPLOIOCCUPE, ADRESSE, ETATCIVIL, ENFANT, "
                 "REVENUIMPOSABLE, "
                 "AVANTAGENATURE, TOTALREVENU, REVENUREINVESTI, RETENUEOPERES, MONTANTNET, NBJOURS) values "
                 "('%1', '%2', %3, '2', '00000000', '%4', 'EMPLOI', 'ADRESSE', '1', 0, 10, 0, 10, 0, 1, 9, "
                 "365)")
                 .arg(code, year)
                 .arg(number)
                 .arg(name));
    }
    // Rows of the year to be replaced, and rows of another year and another company that stay.
    void addRowsAround() {
        // Five old rows against the four the sample payroll writes, so matching
        // kSamplePayrollAnnexI afterwards also shows that old row 5 was removed rather than left
        // behind.
        for (int number = 1; number <= 5; ++number)
            addAnnexRow(kCode, kYear, number, QStringLiteral("ANCIEN %1").arg(number));
        addAnnexRow(kCode, QStringLiteral("2017"), 1, QStringLiteral("ANNEE PRECEDENTE"));
        addAnnexRow(QStringLiteral("7654321BM000"), kYear, 1, QStringLiteral("AUTRE SOCIETE"));
    }
    // The two neighbouring rows, read again after each run to show that the replacement touched
    // only kCode and kYear.
    QStringList others() {
        return annexIRows(dm, kCode, QStringLiteral("2017")) +
               annexIRows(dm, QStringLiteral("7654321BM000"), kYear);
    }
};

// The year's Annex I becomes the payroll's declared months, one row per employee in MATRICULE order; the
// rows of other years and companies stay; a second run gives the same Annex I.
TEST_F(PayrollImportTest, ReplacesTheYearsAnnexIByTheDeclaredMonths) {
    PayrollDatabase payroll;
    fillSamplePayroll(payroll);
    payroll.close();
    addRowsAround();
    const QStringList untouched = others();
    // Guards the later equality: if others() came back empty, comparing it before and after would
    // pass without proving anything.
    ASSERT_EQ(untouched.size(), 2);

    // A second run over the rows of the first must give the same four rows, not eight, so the run
    // replaces the year and never appends.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const AnnexIReplacement outcome =
            importPayroll(dm, {kCode, kYear}, QStringLiteral("  %1 ").arg(payroll.path()));
        // On failure, the refusals are printed one per line to show which employee stopped the
        // run.
        EXPECT_TRUE(outcome.done()) << outcome.refusals.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(outcome.rowsWritten, 4);
        EXPECT_EQ(annexIRows(dm, kCode, kYear), kSamplePayrollAnnexI);
        EXPECT_EQ(others(), untouched);
    }
    // Durable: another connection sees the same.
    TDatadeclaration other{subsystemInstallers()};
    other.connectDatabase(db.path());
    EXPECT_EQ(annexIRows(other, kCode, kYear), kSamplePayrollAnnexI);
}

// Every employee is checked before anything changes: those at fault are all named, and Annex I stays as
// it was.
TEST_F(PayrollImportTest, EmployeesAtFaultAreNamedAndNothingChanges) {
    PayrollDatabase payroll;
    fillSamplePayroll(payroll);
    // État civil "X" gives the first refusal below.
    payroll.addEmployee(
        {"000006", "12121212", "KHALFAOUI SAMI", "BIZERTE", "NNNN", "X", "OUVRIER", QDate(2016, 1, 1), {}});
    // An empty name and an empty CIN give one refusal that lists both faults, joined by " ; ".
    payroll.addEmployee({"000007", "", "", "GABES", "NNNN", "C", "OUVRIER", QDate(2016, 1, 1), {}});
    // Hired in 2012, but the period starts at 01/01/2018, the first day of kYear, so the start is
    // the later of hiring and the year's start. Leaving on 30/06/2017 ends before that start.
    payroll.addEmployee({"000008", "34343434", "MANSOUR HEDI", "KAIROUAN", "NNNN", "M", "OUVRIER",
                         QDate(2012, 1, 1), QDate(2017, 6, 30)});
    // One declared month each, so the import reads these three employees alongside the sample
    // ones.
    for (const char *matricule : {"000006", "000007", "000008"})
        payroll.addMonth(QLatin1String(matricule), 1, 900, 90, 0, 1);
    payroll.close();
    addRowsAround();
    const QStringList before = annexIRows(dm, kCode, kYear) + others();

    const AnnexIReplacement outcome = importPayroll(dm, {kCode, kYear}, payroll.path());
    EXPECT_FALSE(outcome.done());
    EXPECT_EQ(outcome.rowsWritten, 0);
    // One refusal per employee at fault, in matricule order, with the name in brackets only when
    // there is one.
    EXPECT_EQ(
        outcome.refusals,
        QStringList({"Matricule 000006 (KHALFAOUI SAMI) : état civil « X » inconnu",
                     "Matricule 000007 : nom et prénom manquants ; identifiant (N° CIN) manquant",
                     "Matricule 000008 (MANSOUR HEDI) : fin de la période de travail (30/06/2017) avant "
                     "son début (01/01/2018)"}));
    EXPECT_EQ(annexIRows(dm, kCode, kYear) + others(), before);
    // The second connection must agree with dm, so a refused run leaves nothing uncommitted.
    TDatadeclaration other{subsystemInstallers()};
    other.connectDatabase(db.path());
    EXPECT_EQ(annexIRows(other, kCode, kYear) + annexIRows(other, QStringLiteral("7654321BM000"), kYear),
              annexIRows(dm, kCode, kYear) + annexIRows(dm, QStringLiteral("7654321BM000"), kYear));
}

// A file that is not a payroll database is refused with what it lacks; Annex I stays as it was.
TEST_F(PayrollImportTest, AFileThatIsNotAPayrollDatabaseIsRefused) {
    // The constructor's argument is the column or table left out of the payroll schema.
    PayrollDatabase noSocialSecurity(QStringLiteral("PAIEMENSUELLE.COLONNECNSS"));
    noSocialSecurity.close();
    PayrollDatabase noDetails(QStringLiteral("DETAILMENSUEL"));
    noDetails.close();
    // A text file with a .gdb name, so the extension alone does not get it accepted.
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("paie.gdb"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("MATRICULE;NOM\n000001;BEN SALAH\n");
    file.close();
    addRowsAround();
    const QStringList before = annexIRows(dm, kCode, kYear);

    const struct {
        const char *what;
        QString path;
        QString message; // a part of the payroll's own message; empty: the database layer's own
    } cases[] = {
        {"column missing", noSocialSecurity.path(),
         noSocialSecurity.path() + " n'est pas une base de données de la paie : il y manque la colonne "
                                   "PAIEMENSUELLE.COLONNECNSS."},
        {"table missing", noDetails.path(), "il y manque la table DETAILMENSUEL."},
        {"the program's own database", db.path(),
         "il y manque les tables PERSONNE, PAIEMENSUELLE, DETAILMENSUEL."},
        {"no path", QStringLiteral("   "), "Aucune base de données de la paie n'est indiquée"},
        {"a text file", text, {}},
        {"no such file", dir.filePath(QStringLiteral("absente.gdb")), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            importPayroll(dm, {kCode, kYear}, c.path);
            ADD_FAILURE() << "accepted";
        } catch (const AppError &e) {
            EXPECT_FALSE(e.message().isEmpty());
            if (!c.message.isEmpty()) {
                // Schema and path checks raise a PayrollError with its own message. The text file
                // and the missing file fail in the database layer with a DbError.
                EXPECT_NE(dynamic_cast<const PayrollError *>(&e), nullptr);
                EXPECT_TRUE(e.message().contains(c.message)) << e.message().toStdString();
            } else {
                EXPECT_NE(dynamic_cast<const DbError *>(&e), nullptr);
            }
        }
        EXPECT_EQ(annexIRows(dm, kCode, kYear), before);
    }
}

// Columns of another type than the import reads (a date kept as text would give a full year, children
// kept as numbers none), and texts that would split the declaration's records: refused, naming the column,
// or the employee and the column, before anything changes.
TEST_F(PayrollImportTest, ColumnsOfAnotherTypeAndControlCharactersAreRefusedBeforeAnythingChanges) {
    const struct {
        const char *what;
        const char *omit;   // the column made again with another type
        const char *remade; // its new definition
        const char *message;
    } cases[] = {
        {"a date kept as text", "PERSONNE.DATEAMBAUCHE", "DATEAMBAUCHE VARCHAR(10)",
         "PERSONNE.DATEAMBAUCHE est de type texte alors qu'il faut une date"},
        {"children kept as numbers", "PERSONNE.ENFANT1", "ENFANT1 INTEGER",
         "PERSONNE.ENFANT1 est de type nombre entier alors qu'il faut un texte (O ou N)"},
        {"a tax kept as text", "PAIEMENSUELLE.IMPOT", "IMPOT VARCHAR(20)",
         "PAIEMENSUELLE.IMPOT est de type texte alors qu'il faut un nombre"},
    };
    addRowsAround();
    const QStringList before = annexIRows(dm, kCode, kYear) + others();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Builds the payroll without the column, then adds it back under the same name with the
        // case's other type.
        PayrollDatabase payroll(QLatin1String(c.omit));
        payroll.exec(
            QStringLiteral("alter table %1 add %2")
                .arg(QString::fromLatin1(c.omit).section(QLatin1Char('.'), 0, 0), QLatin1String(c.remade)));
        payroll.close();
        try {
            importPayroll(dm, {kCode, kYear}, payroll.path());
            ADD_FAILURE() << "accepted";
        } catch (const PayrollError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.message))) << e.message().toStdString();
            // Every type refusal ends by saying that nothing was imported.
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("Rien n'a été importé.")))
                << e.message().toStdString();
        }
        EXPECT_EQ(annexIRows(dm, kCode, kYear) + others(), before);
    }

    PayrollDatabase payroll;
    fillSamplePayroll(payroll);
    payroll.addEmployee(
        {"000009", "11112222", "BEN\nALI", "SOUSSE\tNORD", "NNNN", "C", "OUVRIER", QDate(2016, 1, 1), {}});
    payroll.addMonth(QStringLiteral("000009"), 1, 900, 90, 0, 1);
    payroll.close();
    const AnnexIReplacement outcome = importPayroll(dm, {kCode, kYear}, payroll.path());
    ASSERT_EQ(outcome.refusals.size(), 1);
    const QString refusal = outcome.refusals.first();
    EXPECT_TRUE(
        refusal.startsWith(QStringLiteral("Matricule 000009 (BEN[saut de ligne]ALI) : le nom (NOMPRENOM) "
                                          "contient un caractère de contrôle (saut de ligne)")))
        << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("l'adresse (ADRESSE) contient un caractère de contrôle "
                                                "(tabulation)")))
        << refusal.toStdString();
    // Both faults share one refusal, and it holds no raw line break, so the refusals can still be
    // joined one per line.
    EXPECT_FALSE(refusal.contains(QLatin1Char('\n')));
    EXPECT_EQ(annexIRows(dm, kCode, kYear) + others(), before);
}

// Annex I from the salary journal: the months of the company and year summed per employee, the identity
// from PERSONNEL; an employee of the journal missing from PERSONNEL stops the run before anything changes.
TEST_F(PayrollImportTest, AnnexIFromTheSalaryJournal) {
    // E1 has no end date and started in 2015, so the period is clamped to the whole of 2018:
    // 2018-01-01 to 2018-12-31, 365 days.
    exec(QStringLiteral(
        "insert into PERSONNEL (MATRICULE, TYPEIDENTIFIANT, IDENTIFIANT, NOMPRENOM, EMPLOIOCCUPE, "
        "ADRESSE, ETATCIVIL, ENFANT, DATEDEBUT, DATEFIN) values ('E1', '2', '01234567', "
        "'BEN SALAH MOHAMED', 'COMPTABLE', 'RUE DE LA LIBERTE TUNIS', '2', 2, '2015-01-01', null)"));
    // E2 has a null job and null children, shown afterwards as xxxxxxxxxxx and 0. Its dates stay
    // as given: 30+31+30+31+31+30 = 183 days.
    exec(QStringLiteral(
        "insert into PERSONNEL (MATRICULE, TYPEIDENTIFIANT, IDENTIFIANT, NOMPRENOM, EMPLOIOCCUPE, "
        "ADRESSE, ETATCIVIL, ENFANT, DATEDEBUT, DATEFIN) values ('E2', '3', 'R123456', "
        "'SMITH JOHN', null, 'SOUSSE', '1', null, '2018-04-01', '2018-09-30')"));
    // `amounts` fills, in order, REVENUIMPOSABLE, AVANTAGENATURE, REVENUREINVESTI, RETENUE,
    // RETENUE20, CONTRIBUTIONSOCIALE and REDEVANCECOMPENSATION.
    auto month = [this](const char *code, const char *year, const char *matricule, int mois,
                        const char *amounts) {
        exec(QStringLiteral(
                 "insert into RETENUEPERSONNEL (CODESOCIETE, EXERCICE, MATRICULE, MOIS, NOMPRENOM, "
                 "REVENUIMPOSABLE, AVANTAGENATURE, REVENUREINVESTI, RETENUE, RETENUE20, "
                 "CONTRIBUTIONSOCIALE, REDEVANCECOMPENSATION) values ('%1', '%2', '%3', %4, 'NOM', %5)")
                 .arg(QLatin1String(code), QLatin1String(year), QLatin1String(matricule))
                 .arg(mois)
                 .arg(QLatin1String(amounts)));
    };
    for (int mois = 1; mois <= 3; ++mois)
        month("1234567AM000", "2018", "E1", mois, "1000, 100, 50, 150, 0, 10, 2");
    month("1234567AM000", "2018", "E2", 4, "2000, 0, 0, 300, 20, 20, 0");
    // Null amounts count as zero when summed: E2's advantage stays 0.000 and its revenue is
    // 2000+2000 = 4000.
    month("1234567AM000", "2018", "E2", 5, "2000, null, null, 300, 20, 20, null");
    // Rows of another year and another company, with 9999 so that any wrong sum would show at
    // once.
    month("1234567AM000", "2017", "E1", 1, "9999, 0, 0, 0, 0, 0, 0");
    month("7654321BM000", "2018", "E1", 1, "9999, 0, 0, 0, 0, 0, 0");
    // E9 is not in PERSONNEL, which causes the first refusal.
    month("1234567AM000", "2018", "E9", 1, "500, 0, 0, 0, 0, 0, 0");
    addRowsAround();
    const QStringList before = annexIRows(dm, kCode, kYear);

    AnnexIReplacement outcome = annexIFromSalaries(dm, {kCode, kYear});
    EXPECT_EQ(outcome.refusals,
              QStringList({"Matricule E9 (NOM) : absent du fichier du personnel (identité inconnue)"}));
    EXPECT_EQ(annexIRows(dm, kCode, kYear), before);

    exec(QStringLiteral("delete from RETENUEPERSONNEL where MATRICULE = 'E9'"));
    outcome = annexIFromSalaries(dm, {kCode, kYear});
    EXPECT_TRUE(outcome.done()) << outcome.refusals.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(outcome.rowsWritten, 2);
    // E1 over three months: 3000 revenue + 300 advantage = 3300 total, 450 withheld, 30
    // contribution. Net = 3300 − 450 − 0 − 30 = 2820. Neither the 150 reinvested nor the 6 of
    // redevance is subtracted. E2: 4000 − 600 − 40 − 40 = 3320.
    EXPECT_EQ(
        annexIRows(dm, kCode, kYear),
        QStringList({"1|2|01234567(13)|BEN SALAH MOHAMED(17)|COMPTABLE(40)|RUE DE LA LIBERTE TUNIS(120)|2|2|"
                     "2018-01-01|2018-12-31|365.000|3000.000|300.000|3300.000|150.000|450.000|0.000|30.000|"
                     "6.000|2820.000",
                     "2|3|R123456(13)|SMITH JOHN(10)|xxxxxxxxxxx(40)|SOUSSE(120)|1|0|2018-04-01|2018-09-30|"
                     "183.000|4000.000|0.000|4000.000|0.000|600.000|40.000|40.000|0.000|3320.000"}));
    EXPECT_EQ(annexIRows(dm, kCode, QStringLiteral("2017")).size(), 1);
}

// A row of Annex I in entry in the windows' dataset is not swept away: the run stops before any change.
TEST_F(PayrollImportTest, ARowInEntryStopsTheReplacement) {
    PayrollDatabase payroll;
    fillSamplePayroll(payroll);
    payroll.close();
    addRowsAround();
    const QStringList before = annexIRows(dm, kCode, kYear);
    annexData(dm).iannexei.setScope({kCode, kYear});
    annexData(dm).iannexei.open();
    annexData(dm).iannexei.edit();
    EXPECT_THROW(importPayroll(dm, {kCode, kYear}, payroll.path()), AppError);
    EXPECT_EQ(annexIRows(dm, kCode, kYear), before);
    // Leaves edit state so the dataset is not left with a pending row.
    annexData(dm).iannexei.cancel();
}

struct CliRun {
    int exitCode;
    QString out, err;
};

// Runs the command-line tool built at TALVANE_CLI, waiting up to 120000 ms, and decodes both
// output streams as UTF-8.
CliRun runCli(const QStringList &arguments) {
    QProcess cli;
    cli.start(QStringLiteral(TALVANE_CLI), arguments);
    cli.waitForFinished(120000);
    return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput()),
            QString::fromUtf8(cli.readAllStandardError())};
}

// talvane-cli import-payroll: the marked company, its LIENPAIE unless --payroll names another file.
TEST_F(PayrollImportTest, CommandLineImportsForTheMarkedCompany) {
    PayrollDatabase payroll;
    fillSamplePayroll(payroll);
    payroll.close();
    // A payroll database without the PERSONNE table, given through --payroll to check the refusal.
    PayrollDatabase notPayroll(QStringLiteral("PERSONNE"));
    notPayroll.close();
    // The active company row ('O' in ACTIVEON), whose LIENPAIE points at the sample payroll used
    // when --payroll is not given.
    exec(QStringLiteral("insert into SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, RAISON_SOCIALE, "
                        "EXERCICE, ACTIVEON, "
                        "LIENPAIE) values ('1234567', 'A', 'M', '000', 'SOCIETE TEST', 2018, 'O', '%1')")
             .arg(payroll.path()));
    addRowsAround();
    // Closes the fixture's dataset before another process works on the same database file.
    dm.italvane.close();

    // --payroll overrides LIENPAIE. The refusal exits with 1 and writes the missing table to
    // standard error.
    const CliRun refused = runCli({QStringLiteral("--database"), db.path(), QStringLiteral("import-payroll"),
                                   QStringLiteral("--payroll"), notPayroll.path()});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("il y manque la table PERSONNE.")))
        << refused.err.toStdString();

    // Without --payroll, the tool imports from LIENPAIE and prints the number of rows written.
    const CliRun run = runCli({QStringLiteral("--database"), db.path(), QStringLiteral("import-payroll")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out,
              QStringLiteral("4 ligne(s) écrite(s) dans l'annexe I de 1234567AM000 (exercice 2018).\n"));

    // An unknown option is a usage error, with exit code 2.
    const CliRun usage = runCli({QStringLiteral("--database"), db.path(), QStringLiteral("import-payroll"),
                                 QStringLiteral("--fichier")});
    EXPECT_EQ(usage.exitCode, 2);

    TDatadeclaration other{subsystemInstallers()};
    other.connectDatabase(db.path());
    EXPECT_EQ(annexIRows(other, kCode, kYear), kSamplePayrollAnnexI);
}

} // namespace
