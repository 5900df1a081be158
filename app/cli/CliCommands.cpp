/*
 * Holds the talvane-cli command table and its dispatcher. runCli strips --database and help
 * options anywhere on the line, looks up the first remaining word in cliCommands, and runs that
 * command with a CliContext holding the other words. Commands here that use the database build
 * their own data module with every subsystem installed and go through connect. Those tied to one
 * company pass through chooseCompany, which takes --company/--year or falls back to the company
 * marked "O". Exit codes are 2 for bad usage, 1 for a failure or a remaining problem, and 0
 * otherwise; runCli turns an AppError escaping a command into 1.
 */
#include "app/cli/CliCommands.h"

#include "app/Subsystems.h"
#include "app/cli/CertificateCommand.h"
#include "app/cli/CreateAnnexesCommand.h"
#include "app/cli/ImportPayrollCommand.h"
#include "app/cli/TejCommand.h"
#include "app/cli/UpgradeDbCommand.h"
#include "data/Configuration.h"
#include "data/DbError.h"
#include "data/TDatadeclaration.h"
#include "db/DatabaseCreation.h"
#include "declaration/CompanyRow.h"
#include "declaration/DeclarationCheck.h"
#include "declaration/DeclarationError.h"
#include "declaration/Generation.h"
#include "declaration/RecapComputation.h"
#include "reference/Companies.h"
#include "reference/ReferenceData.h"
#include "tej/TejReconciliation.h"

#include <QDir>
#include <QRegularExpression>

// The configuration is read on each call, and only when --database was not given.
QString CliContext::databasePath() const {
    return databaseOption.isEmpty() ? Configuration::read().databasePath() : databaseOption;
}

namespace {

// The database of the command, watched with the server delay of CheminBase.ini even when --database
// names it.
void connect(CliContext &c, TDatadeclaration &dm) {
    // The time limit is set before connectDatabase, the same three steps that certificateCommand
    // repeats on its own.
    const Configuration configuration = Configuration::read();
    dm.italvane.setTimeLimit(configuration.serverDelay);
    dm.connectDatabase(c.databaseOption.isEmpty() ? configuration.databasePath() : c.databaseOption);
}

// Whether SOCIETE holds the company of that declarant code and fiscal year.
bool companyExists(TDatadeclaration &dm, const QString &code, const QString &year) {
    // SOCIETE is reopened so the rows are current, then every row is visited by moving the dataset
    // cursor. When the given year is numeric, years compare as numbers, so "2018" matches a stored
    // "02018".
    Dataset &s = referenceData(dm).Isociete;
    s.reopen();
    bool yearIsNumber = false;
    const qlonglong yearNumber = year.toLongLong(&yearIsNumber);
    for (int row = 0; row < s.rowCount(); ++row) {
        s.moveTo(row);
        const ActiveCompany company = companyOfRow(s);
        if (company.code == code &&
            (yearIsNumber ? company.exercice.toLongLong() == yearNumber : company.exercice == year))
            return true;
    }
    return false;
}

// Takes exactly one argument, the path. An AppError thrown by createDatabase reaches runCli and
// becomes exit code 1.
int createDb(CliContext &c) {
    if (c.arguments.size() != 1) {
        c.err << "Usage : talvane-cli create-db CHEMIN\n";
        return 2;
    }
    createDatabase(c.arguments.first());
    c.out << "Base de données créée : " << c.arguments.first() << "\n";
    return 0;
}

// Options "--name VALUE" or "--name=VALUE" of a command; false (with a message) on anything else.
bool readOptions(CliContext &c, const QStringList &names, QHash<QString, QString> *values) {
    // Every argument must match one of the names. A bare option last on the line has no value and
    // is rejected, as is any positional word. A repeated option keeps its last value, since insert
    // replaces the earlier one.
    for (qsizetype i = 0; i < c.arguments.size(); ++i) {
        const QString &a = c.arguments.at(i);
        bool known = false;
        for (const QString &name : names) {
            const QString option = QStringLiteral("--") + name;
            if (a == option && i + 1 < c.arguments.size()) {
                values->insert(name, c.arguments.at(++i));
                known = true;
            } else if (a.startsWith(option + QLatin1Char('='))) {
                values->insert(name, a.mid(option.size() + 1));
                known = true;
            }
        }
        if (!known) {
            c.err << "Argument inattendu : " << a << "\n";
            return false;
        }
    }
    return true;
}

int generate(CliContext &c) {
    // The flag is removed before readOptions, which would otherwise reject it as unknown;
    // removeAll drops every occurrence.
    const QString keepFlag = QStringLiteral("--keep-corrections");
    const bool keepCorrections = c.arguments.removeAll(keepFlag) > 0;
    QHash<QString, QString> options;
    const bool ok = readOptions(c, {QStringLiteral("folder"), QStringLiteral("type")}, &options);
    // The type defaults to "0", and only the exact texts "0", "1" and "2" pass, so "--type 01" is
    // refused even though toInt would give 1.
    const QString type = options.value(QStringLiteral("type"), QStringLiteral("0"));
    if (!ok || !options.contains(QStringLiteral("folder")) ||
        (type != QLatin1String("0") && type != QLatin1String("1") && type != QLatin1String("2"))) {
        c.err << "Usage : talvane-cli generate --folder DOSSIER [--type 0|1|2] [--keep-corrections]\n";
        return 2;
    }
    TDatadeclaration dm{subsystemInstallers()};
    connect(c, dm);
    GenerationRequest request{options.value(QStringLiteral("folder")), type.toInt()};
    request.keepStaleCorrections = keepCorrections;
    const GenerationResult result = runGeneration(dm, request);
    for (const QString &file : result.files)
        c.out << file << "\n";
    // Removed files are reported on err, so out lists only the files written.
    for (const QString &temporary : result.removedTemporaries)
        c.err << "Supprimé : " << temporary << " (fichier temporaire d'une génération interrompue).\n";
    for (const QString &stale : result.removedAnnexFiles)
        c.err << "Supprimé : " << stale
              << " (fichier d'une génération précédente ; son annexe n'a plus de lignes et DECEMP_ la "
                 "déclare absente).\n";
    return 0;
}

// The company and fiscal year of a command: --company CODE --year AAAA, or the company marked "O". False
// (with a message, `*status` the exit code) when the options are wrong or name no company.
bool chooseCompany(CliContext &c, TDatadeclaration &dm, const char *usage, const char *nothingDone,
                   QString *code, QString *year, int *status) {
    // While only the options are being checked, *status is 2; it becomes 1 once the database is
    // involved. --company and --year must come together or not at all.
    QHash<QString, QString> options;
    const bool ok = readOptions(c, {QStringLiteral("company"), QStringLiteral("year")}, &options);
    *status = 2;
    if (!ok || options.contains(QStringLiteral("company")) != options.contains(QStringLiteral("year"))) {
        c.err << "Usage : talvane-cli " << usage << "\n";
        return false;
    }
    *code = options.value(QStringLiteral("company"));
    *year = options.value(QStringLiteral("year"));
    // The year must be exactly four digits, so "18" or "2018a" is refused before any connection.
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    if (options.contains(QStringLiteral("year")) && !fourDigits.match(*year).hasMatch()) {
        c.err << "--year : « " << *year << " » n'est pas un exercice de quatre chiffres (AAAA, 2018 par "
              << "exemple) : " << nothingDone << ".\n";
        return false;
    }
    *status = 1;
    // The connection is made only after the options pass, so a usage error never opens the
    // database.
    connect(c, dm);
    if (code->isEmpty() && year->isEmpty()) {
        const std::optional<CompanyRow> marked = markedCompanyRow(dm);
        if (!marked) {
            c.err << "Aucune société n'est marquée « O » : indiquez --company CODE --year AAAA.\n";
            return false;
        }
        *code = marked->code;
        *year = marked->exercice;
    } else if (!companyExists(dm, *code, *year)) {
        c.err << "La société " << *code << " (exercice " << *year
              << ") n'existe pas dans la base : " << nothingDone << ".\n";
        return false;
    }
    return true;
}

// Each record is written as Latin-1 text, one per line. Stale corrections are warnings on err and
// do not change the exit code of 0.
int recapCommand(CliContext &c) {
    TDatadeclaration dm{subsystemInstallers()};
    QString code, year;
    int status = 0;
    if (!chooseCompany(c, dm, "recap [--company CODE --year AAAA]", "rien n'a été calculé", &code, &year,
                       &status))
        return status;
    const std::vector<RecapRecord> records = computeRecap(dm, code, year);
    for (const RecapRecord &r : records)
        c.out << QString::fromLatin1(r.record()) << "\n";
    for (const QString &stale : staleCorrectionLines(records))
        c.err << "Correction à revoir, les annexes ont changé depuis : " << stale << "\n";
    return 0;
}

// The year's deposited certificates against the annexes; 1 while a difference remains, so that a script
// can stop a filing on it.
int reconcileCommand(CliContext &c) {
    TDatadeclaration dm{subsystemInstallers()};
    QString code, year;
    int status = 0;
    if (!chooseCompany(c, dm, "reconcile [--company CODE --year AAAA]", "rien n'a été rapproché", &code,
                       &year, &status))
        return status;
    // The reconciliation text goes to out in every case. While agrees() is false, the count of
    // difference lines goes to err and the exit code is 1.
    const TejReconciliation r = reconcileTejYear(dm, code, year);
    c.out << tejReconciliationText(r);
    if (r.agrees())
        return 0;
    c.err << r.lines.size() << (r.lines.size() == 1 ? " différence reste.\n" : " différences restent.\n");
    return 1;
}

// Works on a folder without opening any database. An empty path is refused rather than taken as
// the current folder.
int check(CliContext &c) {
    if (c.arguments.size() != 1) {
        c.err << "Usage : talvane-cli check DOSSIER\n";
        return 2;
    }
    if (c.arguments.first().isEmpty()) {
        c.err << "Le dossier à contrôler est vide : indiquez un dossier (« . » pour le dossier courant).\n";
        return 2;
    }
    const QStringList problems = checkDeclarationFolder(c.arguments.first());
    for (const QString &p : problems)
        c.out << p << "\n";
    if (!problems.isEmpty()) {
        c.err << problems.size() << (problems.size() == 1 ? " anomalie.\n" : " anomalies.\n");
        return 1;
    }
    c.out << "Aucune anomalie dans " << c.arguments.first() << ".\n";
    return 0;
}

// The help is built from cliCommands, so it always matches the table, in table order.
void printHelp(QTextStream &out) {
    out << "Usage : talvane-cli [--database CHEMIN] COMMANDE [ARGUMENTS]\n\n"
           "--database CHEMIN  la base à utiliser à la place de celle de ../CheminBase.ini\n\nCommandes :\n";
    for (const CliCommand &c : cliCommands())
        out << "  " << c.usage << "\n      " << c.summary << "\n";
}

} // namespace

// Entries are matched by exact name in runCli, the first match winning; their order is also the
// order of the help listing.
const std::vector<CliCommand> &cliCommands() {
    static const std::vector<CliCommand> commands = {
        {"create-db", "create-db CHEMIN", "crée une base vide (tables, procédures, types de retenues)",
         createDb},
        {"generate", "generate --folder DOSSIER [--type 0|1|2] [--keep-corrections]",
         "écrit DECEMP_ et les fichiers des annexes de la société marquée « O » (type 0 Spontané, 1 "
         "Régularisation, 2 Redressement) ; refuse les lignes corrigées du tableau récapitulatif que les "
         "annexes ont dépassées, sauf avec --keep-corrections",
         generate},
        {"recap", "recap [--company CODE --year AAAA]",
         "calcule le tableau récapitulatif (société marquée « O » par défaut) et affiche ses 38 lignes",
         recapCommand},
        {"reconcile", "reconcile [--company CODE --year AAAA]",
         "rapproche les certificats TEJ déposés de l'année et les annexes de la déclaration annuelle "
         "(société marquée « O » par défaut) ; code de sortie 1 tant qu'une différence reste",
         reconcileCommand},
        {"check", "check DOSSIER", "contrôle les fichiers de déclaration d'un dossier, sans la base", check},
        {"create-annexes", "create-annexes --from JJ/MM/AAAA --to JJ/MM/AAAA",
         "crée les lignes des annexes I à V à partir du journal des retenues de la société marquée « O »",
         createAnnexesCommand},
        {"certificate", kCertificateUsage, kCertificateSummary, certificateCommand},
        {"import-payroll", "import-payroll [--payroll FICHIER]",
         "remplace l'annexe I de la société marquée « O » par sa base de la paie (LIENPAIE par défaut)",
         importPayrollCommand},
        {"tej", kTejUsage,
         "écrit le fichier des certificats électroniques (TEJ) du mois de la société marquée « O », ou "
         "marque déposé ou rejeté le fichier du mois qui attend son dépôt",
         tejCommand},
        {"tej-check", "tej-check FICHIER", "contrôle un fichier TEJ : schéma et calculs", tejCheckCommand},
        {"upgrade-db", "upgrade-db",
         "ajoute à la base les index et tables de cette version, sans toucher aux données", upgradeDbCommand},
    };
    return commands;
}

int runCli(const QStringList &arguments, QTextStream &out, QTextStream &err) {
    QString database;
    QStringList rest;
    // These options are read anywhere on the line and never reach the command. For example,
    // "generate --database x.db --folder out" sets the database to x.db and leaves [generate,
    // --folder, out]. "recap --help" prints the help and returns 0.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == QLatin1String("--database")) {
            if (i + 1 >= arguments.size()) {
                err << "L'option --database attend le chemin d'une base.\n";
                return 2;
            }
            database = arguments.at(++i);
        } else if (a.startsWith(QLatin1String("--database="))) {
            database = a.mid(11);
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            printHelp(out);
            return 0;
        } else {
            rest << a;
        }
    }
    // With no command left, the help goes to err and the exit code is 2.
    if (rest.isEmpty()) {
        printHelp(err);
        return 2;
    }
    const QString name = rest.takeFirst();
    for (const CliCommand &command : cliCommands()) {
        if (name == QLatin1String(command.name)) {
            CliContext context{rest, database, out, err};
            // Only AppError is caught here: its message goes to err and the exit code is 1.
            try {
                return command.run(context);
            } catch (const AppError &e) {
                err << e.message() << "\n";
                return 1;
            }
        }
    }
    // An unknown name gets the help on err and exit code 2, the same as a usage error.
    err << "Commande inconnue : " << name << "\n";
    printHelp(err);
    return 2;
}
