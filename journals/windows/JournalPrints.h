#pragma once

#include "journals/JournalReports.h"

class QWidget;
class WindowRegistry;
class Workspace;

// The prints of the journals, each a report window made by name: the certificates "TFrmcertificat" (the
// current header of the supplier journal) and "TFrmcertificatclient" (the current client withholding), and
// the twelve reports of the journal family. Each factory asks what its report needs (the period, then a
// third party or a type) and returns the report's preview, not yet shown; null when the user cancels a
// dialog or there is nothing to print (after saying why).
void registerJournalPrints(WindowRegistry &registry);

// The preview of a member of the family after its dialogs; null when the user cancels or on an error,
// which it shows.
QWidget *runJournalReport(Workspace &workspace, const JournalReportMember &member);
