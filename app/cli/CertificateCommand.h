#pragma once

#include <QStringList>

struct CliContext;

// "certificate --number N [--client] --pdf FICHIER": the withholding certificate of a supplier header, or
// with --client of a client withholding, of the marked company, written as a PDF file.
int certificateCommand(CliContext &c);
// Whether the command a command line names draws a report (its first word that is neither an option nor
// the value of --database).
bool cliCommandDrawsReports(const QStringList &arguments);
inline constexpr const char *kCertificateUsage = "certificate --number N [--client] --pdf FICHIER";
inline constexpr const char *kCertificateSummary =
    "écrit en PDF le certificat de retenue d'une retenue fournisseur (ou client avec --client) de la société "
    "marquée « O »";
