/*
 * Implements the certificate command. It parses the options, connects to the configured or given
 * database and takes the company marked "O". It then renders that company's supplier or client
 * withholding certificate to a PDF and prints the PDF path. Exit code 2 means bad usage; 1 means
 * no marked company, an AppError or a render failure. cliCommandDrawsReports tells a caller, from
 * the raw arguments alone, whether the named command is this one.
 */
#include "app/cli/CertificateCommand.h"

#include "app/Subsystems.h"
#include "app/cli/CliCommands.h"
#include "data/AppError.h"
#include "data/Configuration.h"
#include "data/TDatadeclaration.h"
#include "declaration/CompanyRow.h"
#include "journals/WithholdingCertificate.h"
#include "report/ReportRenderer.h"

int certificateCommand(CliContext &c) {
    QString number, pdf;
    bool client = false, ok = true;
    // Parsing stops at the first unknown argument. A trailing "--number" or "--pdf" with no value
    // falls through to the startsWith tests, fails them, and so counts as unknown too.
    for (qsizetype i = 0; i < c.arguments.size() && ok; ++i) {
        const QString &a = c.arguments.at(i);
        if (a == QLatin1String("--client"))
            client = true;
        else if ((a == QLatin1String("--number") || a == QLatin1String("--pdf")) &&
                 i + 1 < c.arguments.size())
            (a == QLatin1String("--number") ? number : pdf) = c.arguments.at(++i);
        else if (a.startsWith(QLatin1String("--number=")))
            number = a.mid(9);
        else if (a.startsWith(QLatin1String("--pdf=")))
            pdf = a.mid(6);
        else
            ok = false;
    }
    bool isNumber = false;
    const int numero = number.toInt(&isNumber);
    // An empty or missing number also fails toInt. The "not an integer" line is printed only when
    // a non-numeric value was actually given.
    if (!ok || pdf.isEmpty() || !isNumber) {
        if (ok && !number.isEmpty() && !isNumber)
            c.err << "Le numéro « " << number << " » n'est pas un nombre entier.\n";
        c.err << "Usage : talvane-cli certificate --number N [--client] --pdf FICHIER\n";
        return 2;
    }
    TDatadeclaration dm{subsystemInstallers()};
    const Configuration configuration = Configuration::read();
    dm.italvane.setTimeLimit(configuration.serverDelay);
    dm.connectDatabase(c.databaseOption.isEmpty() ? configuration.databasePath() : c.databaseOption);
    const std::optional<CompanyRow> marked = markedCompanyRow(dm);
    if (!marked) {
        c.err << "Aucune société n'est marquée « O » : pas de certificat.\n";
        return 1;
    }
    const CompanyScope scope{marked->code, marked->exercice};
    try {
        const report::Report certificate =
            client ? clientCertificate(dm, scope, numero) : supplierCertificate(dm, scope, numero);
        QString error;
        if (!report::renderToPdf(certificate, pdf, &error)) {
            c.err << error << "\n";
            return 1;
        }
    } catch (const AppError &e) {
        c.err << e.message() << "\n";
        return 1;
    }
    c.out << pdf << "\n";
    return 0;
}

bool cliCommandDrawsReports(const QStringList &arguments) {
    // The value after --database is skipped so a path is never taken as the command. For example,
    // "--database certificate recap" yields false, and "--database=x certificate" yields true.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == QLatin1String("--database"))
            ++i;
        else if (!a.startsWith(QLatin1String("-")))
            return a == QLatin1String("certificate");
    }
    return false;
}
