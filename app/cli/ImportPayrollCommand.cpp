#include "app/cli/ImportPayrollCommand.h"

#include "app/Subsystems.h"
#include "data/Configuration.h"
#include "data/TDatadeclaration.h"
#include "journals/PayrollImport.h"
#include "reference/Companies.h"
#include "reference/ReferenceData.h"

// The marked company's Annex I of its year rebuilt from a payroll database: the one --payroll names, else
// the company's LIENPAIE.
int importPayrollCommand(CliContext &c) {
    QString payroll;
    bool ok = true;
    // The loop stops at the first argument that is neither spelling of --payroll, which leaves ok
    // false.
    for (qsizetype i = 0; i < c.arguments.size() && ok; ++i) {
        const QString &a = c.arguments.at(i);
        if (a == QLatin1String("--payroll") && i + 1 < c.arguments.size())
            payroll = c.arguments.at(++i);
        else if (a.startsWith(QLatin1String("--payroll=")))
            payroll = a.mid(10);
        else
            ok = false;
    }
    if (!ok) {
        c.err << "Usage : talvane-cli import-payroll [--payroll FICHIER]\n";
        return 2;
    }
    TDatadeclaration dm{subsystemInstallers()};
    const Configuration configuration = Configuration::read();
    dm.italvane.setTimeLimit(configuration.serverDelay);
    dm.ipaie.setTimeLimit(configuration.serverDelay);
    dm.connectDatabase(c.databasePath());
    // This is checked before companyOfRow reads the code and year from the same Isociete data.
    if (!findMarkedCompany(referenceData(dm).Isociete)) {
        c.err << "Aucune société n'est marquée « O » : rien n'a été importé.\n";
        return 1;
    }
    const ActiveCompany company = companyOfRow(referenceData(dm).Isociete);
    // A whitespace-only path counts as absent, so the company's LIENPAIE is used instead.
    if (payroll.trimmed().isEmpty())
        payroll = referenceData(dm).Isociete.text(QStringLiteral("LIENPAIE"));
    if (payroll.trimmed().isEmpty()) {
        c.err << "La société " << company.code << " n'a pas de base de la paie (LIENPAIE) : indiquez "
              << "--payroll FICHIER.\n";
        return 1;
    }
    const AnnexIReplacement outcome = importPayroll(dm, {company.code, company.exercice}, payroll);
    // When the outcome is not done, each refusal is printed along with their count, and nothing is
    // reported as written.
    if (!outcome.done()) {
        for (const QString &refusal : outcome.refusals)
            c.err << refusal << "\n";
        c.err << "Annexe I inchangée : " << outcome.refusals.size() << " salarié(s) refusé(s).\n";
        return 1;
    }
    c.out << outcome.rowsWritten << " ligne(s) écrite(s) dans l'annexe I de " << company.code << " (exercice "
          << company.exercice << ").\n";
    return 0;
}
