/*
 * Registers the import window and runs Excel exports from browse windows, then decides where the
 * workbook ends up. exportQueryRows opens the query, exportDatasetRows runs the export with the
 * window locked, and finishExport reports a failure, confirms a saved file, opens the workbook in
 * the desktop's application, or asks the user where to keep a temporary workbook.
 */
#include "exchange/windows/ExchangeWindows.h"

#include "data/AppError.h"
#include "data/CompanyScope.h"
#include "data/Dataset.h"
#include "exchange/GWGExporterXL.h"
#include "exchange/windows/TFrmexportexcell.h"
#include "exchange/windows/TfmImpDlgIBX.h"
#include "ui/Messages.h"
#include "ui/WindowRegistry.h"
#include "ui/Workspace.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

void registerExchangeWindows(WindowRegistry &registry) {
    registry.add(QStringLiteral("TfmImpDlgIBX"), [](Workspace &w) { return new TfmImpDlgIBX(w.dm()); });
    registerExportWindow(registry);
}

namespace {

bool offscreen() {
    // Both the running platform and the environment variable are checked.
    return QGuiApplication::platformName() == QLatin1String("offscreen") ||
           qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen");
}

QString done(const QString &path) {
    return QStringLiteral("Export Excel terminé : classeur enregistré dans « %1 ».")
        .arg(QDir::toNativeSeparators(path));
}

// A workbook of the temporary folder that no application showed: kept where the user says.
QString keepTemporaryWorkbook(QWidget *window, const QString &written) {
    // The proposed file is in the home folder, under the temporary workbook's name.
    const QString suggested = QDir::home().filePath(QFileInfo(written).fileName());
    QString chosen = QFileDialog::getSaveFileName(window, QStringLiteral("Enregistrer le classeur Excel"),
                                                  suggested, QStringLiteral("Classeur Excel (*.xlsx)"));
    if (chosen.isEmpty()) {
        showMessage(window, QStringLiteral("Export Excel terminé : le classeur est resté dans « %1 ».")
                                .arg(QDir::toNativeSeparators(written)));
        return written;
    }
    // A chosen name without the extension gets ".xlsx" added.
    if (!chosen.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        chosen += QLatin1String(".xlsx");
    // Comparing QFileInfo objects keeps a choice of the same file from being removed, and so from
    // deleting the workbook itself.
    if (QFileInfo(chosen) != QFileInfo(written)) {
        // Removed first, because QFile::copy does not overwrite an existing file.
        QFile::remove(chosen);
        if (!QFile::copy(written, chosen)) {
            showError(window,
                      QStringLiteral("Le classeur n'a pas pu être enregistré dans « %1 » ; il est resté "
                                     "dans « %2 ».")
                          .arg(QDir::toNativeSeparators(chosen), QDir::toNativeSeparators(written)));
            return written;
        }
        // The temporary copy is removed only once the copy has succeeded.
        QFile::remove(written);
    }
    showMessage(window, done(chosen));
    return chosen;
}

} // namespace

QString finishExport(QWidget *window, const GWGExporterXL &exporter, const QString &written,
                     const QString &failure) {
    // An empty path with no reason still counts as a failure.
    if (!failure.isEmpty() || written.isEmpty()) {
        showMessage(window, QStringLiteral("Error...\n") + failure);
        return {};
    }
    if (exporter.saveAfterExport) {
        showMessage(window, done(written));
        return written;
    }
    // When openUrl fails, or on the offscreen platform, the user is asked where to keep the
    // workbook instead.
    if (exporter.opensWorkbook() && !offscreen() && QDesktopServices::openUrl(QUrl::fromLocalFile(written)))
        return written;
    return keepTemporaryWorkbook(window, written);
}

QString exportDatasetRows(QWidget *window, QWidget *grid, GWGExporterXL &exporter, Dataset &rows) {
    exporter.setSource(&rows);
    exporter.setFirstRow(1);
    // At least 1, so an empty dataset still gives the range 1..1.
    const int count = std::max(1, rows.rowCount());
    exporter.setLastRow(count);
    exporter.setRows(count);
    // Both are given back after an AppError as well, before finishExport shows anything.
    grid->hide();
    window->setEnabled(false);
    QString written;
    QString failure;
    try {
        written = exporter.exportRows();
    } catch (const AppError &e) {
        failure = e.message();
    }
    window->setEnabled(true);
    grid->show();
    return finishExport(window, exporter, written, failure);
}

QString exportQueryRows(QWidget *window, QWidget *grid, GWGExporterXL &exporter, Dataset &query,
                        const QString &statement, const CompanyScope &scope) {
    try {
        query.close();
        query.setSql(statement);
        query.setScope(scope);
        query.open();
    } catch (const AppError &e) {
        // An opening failure is reported before the grid is hidden or the window disabled.
        return finishExport(window, exporter, {}, e.message());
    }
    const QString written = exportDatasetRows(window, grid, exporter, query);
    exporter.setSource(nullptr); // the query is the caller's, and goes
    return written;
}
