/*
 * Reads the recapitulative table's cover sheet for a TVA code and declaration date, then previews
 * it as a report; a DeclarationError is shown as a plain message, any other AppError as an error.
 */
#include "declaration/windows/Tfrmrecap.h"

#include "data/AppError.h"
#include "declaration/DeclarationError.h"
#include "declaration/RecapCoverSheet.h"
#include "declaration/RecapCoverSheetReport.h"
#include "report/windows/ReportPreview.h"
#include "ui/Messages.h"

void showRecapCoverSheet(TDatadeclaration &dm, const QString &codeTva, const QDate &declarationDate,
                         QWidget *parent) {
    try {
        showReportPreview(recapCoverSheetReport(readRecapCoverSheet(dm, codeTva, declarationDate)), parent);
    } catch (const DeclarationError &e) {
        showMessage(parent, e.message());
    } catch (const AppError &e) {
        showAppError(parent, e);
    }
}
