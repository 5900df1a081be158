#pragma once

struct CompanyScope;
class Dataset;
class GWGExporterXL;
class QString;
class QWidget;
class WindowRegistry;

// Adds the windows of the spreadsheet exchange that the main window opens.
void registerExchangeWindows(WindowRegistry &registry);

// The end of an export from a window, once the window is given back to the user: a failure shows
// "Error..." with its reason. A workbook written to the exporter's save file is said done with its path. A
// workbook written to the temporary folder is opened with the desktop's spreadsheet application when the
// exporter asks for it; where none opens it (always on the offscreen platform) the user is asked where to
// keep it, and told where it is. Returns the path where the workbook ends, empty on failure.
QString finishExport(QWidget *window, const GWGExporterXL &exporter, const QString &written,
                     const QString &failure);

// Every row of `rows` sent to a new workbook from a browse window: its grid hidden and the window disabled
// while the export runs, both given back in every case, then finishExport. Returns the path written.
QString exportDatasetRows(QWidget *window, QWidget *grid, GWGExporterXL &exporter, Dataset &rows);
// The same for the rows of `statement` read for one company and year into `query`.
QString exportQueryRows(QWidget *window, QWidget *grid, GWGExporterXL &exporter, Dataset &query,
                        const QString &statement, const CompanyScope &scope);
