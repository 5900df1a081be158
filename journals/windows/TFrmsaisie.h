#pragma once

#include "exchange/GWGExporterXL.h"
#include "ui/BrowseWindow.h"
#include "ui/CompanyBrowse.h"

#include <memory>

class QGroupBox;
class QLineEdit;
class TDatadeclaration;
class Workspace;

// The titles the journals' search understands, with their columns, and the order of a search on a column.
std::map<QString, QString> journalSearchCaptions();
QHash<QString, QString> journalSearchOrders();

// The supplier withholding journal ("Retenues Quotidiènnes"): the headers of the active company and year,
// sorted and searched, with their edit window, the deletion of a header with its lines, the prints, the
// type change of the lines, the year correction, the cleaning of other years, the import and the export.
class TFrmsaisie : public BrowseWindow {
    Q_OBJECT
public:
    explicit TFrmsaisie(Workspace &workspace, QWidget *parent = nullptr);

    QMenu *printMenu() const { return m_printMenu; }
    QGroupBox *typePanel() const { return m_typePanel; }
    QLineEdit *oldTypeBox() const { return m_oldType; }
    QLineEdit *newTypeBox() const { return m_newType; }
    GWGExporterXL &exporter() { return m_exporter; }
    const QString &exportedFile() const { return m_exported; }

    void loadRows();

protected:
    void closing() override;

private:
    void addHeader();
    void deleteHeader();
    void buildTypePanel();
    void changeTypes();
    void correctYears();
    void purge();
    void importRows();
    void exportRows();

    Workspace &m_workspace;
    TDatadeclaration &m_dm;
    std::unique_ptr<CompanyBrowse> m_browse;
    QMenu *m_printMenu = nullptr;
    QGroupBox *m_typePanel = nullptr;
    QLineEdit *m_oldType = nullptr;
    QLineEdit *m_newType = nullptr;
    GWGExporterXL m_exporter;
    QString m_exported;
};
