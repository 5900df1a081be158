/*
 * Opens print previews for the active company of the data module: one annex report, or the salary
 * certificates in a range of numbers. An AppError raised while building or showing either preview
 * is shown as a message over the parent and does not escape.
 */
#include "annexes/windows/AnnexPrints.h"

#include "annexes/AnnexReports.h"
#include "annexes/SalaryCertificate.h"
#include "annexes/SalaryCertificateReport.h"
#include "data/AppError.h"
#include "data/TDatadeclaration.h"
#include "report/windows/ReportPreview.h"
#include "ui/Messages.h"

void showAnnexReport(TDatadeclaration &dm, int annex, QWidget *parent) {
    try {
        showReportPreview(annexReport(dm, annex, dm.activeCompany.code, dm.activeCompany.exercice), parent);
    } catch (const AppError &e) {
        showAppError(parent, e);
    }
}

void showSalaryCertificates(TDatadeclaration &dm, int fromNumber, int toNumber, QWidget *parent) {
    try {
        const ActiveCompany &company = dm.activeCompany;
        showReportPreview(
            salaryCertificatesReport(
                company, readSalaryCertificates(dm, company.code, company.exercice, fromNumber, toNumber)),
            parent);
    } catch (const AppError &e) {
        showAppError(parent, e);
    }
}
