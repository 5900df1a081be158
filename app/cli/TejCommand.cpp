/*
 * Provides two commands for TEJ certificates files. tejCommand needs --month together with exactly
 * one of --folder, --deposited or --rejected. With a mark, it settles earlier runs and records the
 * user's word on the month's file. Otherwise it generates the file and prints the file, the
 * settled runs and the headers left out. tejCheckCommand checks a single given file and returns 1
 * when it finds anomalies. Both commands turn usage errors into code 2 and an AppError into code
 * 1.
 */
#include "app/cli/TejCommand.h"

#include "app/Subsystems.h"
#include "app/cli/CliCommands.h"
#include "data/AppError.h"
#include "data/Configuration.h"
#include "data/JobRun.h"
#include "data/TDatadeclaration.h"
#include "declaration/CompanyRow.h"
#include "tej/TejFileCheck.h"
#include "tej/TejGeneration.h"

#include <QFileInfo>
#include <QRegularExpression>

const char *const kTejUsage = "tej --month AAAA-MM (--folder DOSSIER | --deposited | --rejected)";

namespace {

QString usage() {
    return QStringLiteral("Usage : talvane-cli %1\n").arg(QLatin1String(kTejUsage));
}

} // namespace

int tejCommand(CliContext &c) {
    QString month, folder;
    // 0 means neither --deposited nor --rejected was given.
    int mark = 0; // 1 deposited, -1 rejected
    for (qsizetype i = 0; i < c.arguments.size(); ++i) {
        const QString &a = c.arguments.at(i);
        // A value-taking option given as the last argument has no value, so it falls through to
        // the unexpected-argument branch.
        if ((a == QLatin1String("--month") || a == QLatin1String("--folder")) && i + 1 < c.arguments.size())
            (a == QLatin1String("--month") ? month : folder) = c.arguments.at(++i);
        else if (a.startsWith(QLatin1String("--month=")))
            month = a.mid(8);
        else if (a.startsWith(QLatin1String("--folder=")))
            folder = a.mid(9);
        else if (a == QLatin1String("--deposited") && mark == 0)
            mark = 1;
        else if (a == QLatin1String("--rejected") && mark == 0)
            mark = -1;
        else {
            c.err << "Argument inattendu : " << a << "\n" << usage();
            return 2;
        }
    }
    static const QRegularExpression monthPattern(
        QRegularExpression::anchoredPattern(QStringLiteral("(20[0-9]{2})-(0[1-9]|1[0-2])")));
    const QRegularExpressionMatch m = monthPattern.match(month);
    // The test is true when neither a folder nor a mark is given, or when both are. For example,
    // "--folder D --deposited" gives false == false and is refused.
    if (!m.hasMatch() || folder.isEmpty() == (mark == 0)) {
        // The specific month message appears only for a month that was given and is malformed. A
        // missing month only prints the usage.
        if (!month.isEmpty() && !m.hasMatch())
            c.err << "--month : « " << month << " » n'est pas un mois AAAA-MM de 2000 à 2099.\n";
        c.err << usage();
        return 2;
    }
    try {
        TDatadeclaration dm{subsystemInstallers()};
        const Configuration configuration = Configuration::read();
        dm.italvane.setTimeLimit(configuration.serverDelay);
        dm.connectDatabase(c.databasePath());
        if (mark != 0) {
            // Settling and marking both work on the tax number of the declarant that
            // tejMarkedDeclarant returns.
            const QString declarant = tejMarkedDeclarant(dm).taxNumber;
            for (const QString &s : settleTejFiles(dm, declarant))
                c.err << s << "\n";
            c.out << markTejFile(dm, declarant, month, mark > 0) << "\n";
            return 0;
        }
        // One TEJ file at a time for the marked company and year, on every workstation.
        static const JobKind kTejJob{"TEJ", "la génération du fichier TEJ", true};
        // job stays empty when no company is marked, and generation then runs without it. When
        // made, it lives until the try block ends, so it covers the whole of generateTejFile.
        std::optional<JobRun> job;
        if (const std::optional<CompanyRow> marked = markedCompanyRow(dm))
            job.emplace(dm.IBTransaction1, kTejJob, CompanyScope{marked->code, marked->exercice});
        // The captures become integers, so a month written "07" becomes 7.
        const TejResult result = generateTejFile(dm, {m.captured(1).toInt(), m.captured(2).toInt(), folder});
        for (const QString &s : result.settled)
            c.err << s << "\n";
        if (!result.file.isEmpty())
            c.out << result.file << "\n";
        for (const TejHeader &h : result.leftOut)
            c.err << "Laissé de côté : " << h.label() << " : " << h.missing.join(QLatin1Char(' ')) << "\n";
        // The message always goes to the error stream, and the code is 0 even when headers were
        // left out.
        c.err << result.message << "\n";
        return 0;
    } catch (const AppError &e) {
        c.err << e.message() << "\n";
        return 1;
    }
}

int tejCheckCommand(CliContext &c) {
    // The command takes exactly one argument, the path to check.
    if (c.arguments.size() != 1) {
        c.err << "Usage : talvane-cli tej-check FICHIER\n";
        return 2;
    }
    const QString path = c.arguments.first();
    try {
        // Read as a stream: a file of any size is checked in a few megabytes; a path that is not a regular
        // file of a sane size is refused before it is read.
        const TejFileCheck check = checkTejFileAt(path, QFileInfo(path).fileName());
        for (const QString &p : check.problems)
            c.out << p << "\n";
        // Each problem goes to standard output and the count summary to the error stream. Any
        // count above zero gives code 1.
        if (check.count > 0) {
            c.err << check.count << (check.count == 1 ? " anomalie.\n" : " anomalies.\n");
            return 1;
        }
        c.out << "Aucune anomalie dans " << path << ".\n";
        return 0;
    } catch (const AppError &e) {
        c.err << e.message() << "\n";
        return 1;
    }
}
