#pragma once

#include "exchange/GWGExporterXL.h"
#include "journals/windows/JournalBrowseWindow.h"
#include "journals/windows/JournalEditWindow.h"

class WindowRegistry;

// The salary withholding journal of the active company and year: one row per employee and month, with its
// print, the spreadsheet import and the export.
class TFrmretenuespersonnel : public JournalBrowseWindow {
    Q_OBJECT
public:
    explicit TFrmretenuespersonnel(Workspace &workspace, QWidget *parent = nullptr);

    GWGExporterXL &exporter() { return m_exporter; }
    const QString &exportedFile() const { return m_exported; }

protected:
    JournalEditWindow *newEditWindow() override;

private:
    QWidget *printRows();
    void importFromSpreadsheet();
    void exportToSpreadsheet();

    GWGExporterXL m_exporter;
    QString m_exported;
};

// The entry of one month of one employee; the employee is looked up, or picked, on leaving "Matricule".
class TFrmretenuepersonnelmaj : public JournalEditWindow {
    Q_OBJECT
public:
    explicit TFrmretenuepersonnelmaj(TDatadeclaration &dm, QWidget *parent = nullptr);

protected:
    void otherFieldLeft(const QString &column) override;
};

void registerSalaryJournalWindows(WindowRegistry &registry);
