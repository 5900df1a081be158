#pragma once

#include "exchange/GWGExporterXL.h"
#include "ui/BrowseWindow.h"
#include "ui/EditWindow.h"

#include <memory>

class CompanyBrowse;
class TDatadeclaration;
class WindowRegistry;

// The salary withholding journal of the active company and year: one row per employee and month.
class TFrmretenuespersonnel : public BrowseWindow {
    Q_OBJECT
public:
    explicit TFrmretenuespersonnel(TDatadeclaration &dm, QWidget *parent = nullptr);
    ~TFrmretenuespersonnel() override;

    GWGExporterXL &exporter() { return m_exporter; }
    const QString &exportedFile() const { return m_exported; }

    void loadRows();

protected:
    void closing() override;

private:
    void printRows();
    void addSalaryRow();
    void importFromSpreadsheet();
    void exportToSpreadsheet();

    TDatadeclaration &m_dm;
    std::unique_ptr<CompanyBrowse> m_browse;
    GWGExporterXL m_exporter;
    QString m_exported;
};

// The entry of one month of one employee; the employee is looked up, or picked, on leaving "Matricule".
class TFrmretenuepersonnelmaj : public EditWindow {
    Q_OBJECT
public:
    explicit TFrmretenuepersonnelmaj(TDatadeclaration &dm, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chooseEmployee();
    TDatadeclaration &m_dm;
    bool m_choosing = false;
};

void registerSalaryJournalWindows(WindowRegistry &registry);
