/*
 * Runs the create-annexes command. It reads the two dates from the arguments and refuses with code
 * 2, before any database work, when either date is missing, malformed or accompanied by an
 * unexpected argument. It then connects, calls createAnnexes, and prints the row counts and the
 * journal lines left out. An AnnexCreationError becomes code 1, and success returns 0.
 */
#include "app/cli/CreateAnnexesCommand.h"

#include "annexes/AnnexCreation.h"
#include "app/Subsystems.h"
#include "app/cli/CliCommands.h"
#include "data/Configuration.h"
#include "data/TDatadeclaration.h"

#include <QDate>

namespace {

const char kUsage[] = "Usage : talvane-cli create-annexes --from JJ/MM/AAAA --to JJ/MM/AAAA\n";

} // namespace

int createAnnexesCommand(CliContext &c) {
    // texts[n] holds the value given for names[n]: index 0 is --from and index 1 is --to.
    QString texts[2];
    const QString names[2] = {QStringLiteral("--from"), QStringLiteral("--to")};
    for (qsizetype i = 0; i < c.arguments.size(); ++i) {
        const QString &a = c.arguments.at(i);
        int which = -1;
        QString value;
        for (int n = 0; n < 2; ++n) {
            // Two spellings are accepted. "--from X" takes the next argument and moves i past it,
            // while "--from=X" takes the text after the equals sign. A bare "--from" as the last
            // argument has no value, so which stays -1 and it is reported as unexpected.
            if (a == names[n] && i + 1 < c.arguments.size()) {
                which = n;
                value = c.arguments.at(++i);
            } else if (a.startsWith(names[n] + QLatin1Char('='))) {
                which = n;
                value = a.mid(names[n].size() + 1);
            }
        }
        if (which < 0) {
            c.err << "Argument inattendu : " << a << "\n" << kUsage;
            return 2;
        }
        // A repeated option overwrites the earlier value, so the last one given wins.
        texts[which] = value;
    }
    if (texts[0].isEmpty() || texts[1].isEmpty()) {
        c.err << kUsage;
        return 2;
    }
    QDate dates[2];
    for (int n = 0; n < 2; ++n) {
        // The text must match day/month/year with slashes. A wrong shape or an impossible day
        // gives an invalid QDate, which is refused below.
        dates[n] = QDate::fromString(texts[n], QStringLiteral("dd/MM/yyyy"));
        if (!dates[n].isValid()) {
            c.err << "La date « " << texts[n] << " » de " << names[n]
                  << " n'est pas une date valide (JJ/MM/AAAA) : rien n'a été écrit.\n";
            return 2;
        }
    }

    TDatadeclaration dm{subsystemInstallers()};
    const Configuration configuration = Configuration::read();
    dm.italvane.setTimeLimit(configuration.serverDelay);
    // A non-empty database option replaces the configured database path.
    dm.connectDatabase(c.databaseOption.isEmpty() ? configuration.databasePath() : c.databaseOption);
    try {
        const AnnexCreationResult r = createAnnexes(dm, dates[0], dates[1]);
        // An empty company code is how the result says no company is marked. The counts and the
        // closing line are still printed, and the exit code stays 0.
        if (r.company.code.isEmpty())
            c.err << "Aucune société n'est marquée « O » : aucune ligne du journal n'a été lue.\n";
        for (const QString &count : r.rowCounts())
            c.out << count << "\n";
        if (!r.skipped.empty())
            c.out << "Lignes du journal non reprises (" << r.skipped.size() << ") :\n";
        for (const SkippedLine &line : r.skipped)
            c.out << "  " << skippedLineText(line) << "\n";
        c.out << "Importation effectuée\n";
    } catch (const AnnexCreationError &e) {
        c.err << e.message() << "\n";
        return 1;
    }
    return 0;
}
