#pragma once

#include "exchange/GWGExporterXL.h"
#include "journals/windows/JournalBrowseWindow.h"

class QGroupBox;
class QLineEdit;

// The supplier withholding journal ("Retenues Quotidiènnes"): the headers of the active company and year,
// sorted and searched, with their edit window, the deletion of a header with its lines, the prints, the
// type change of the lines, the year correction, the cleaning of other years, the import and the export.
class TFrmsaisie : public JournalBrowseWindow {
    Q_OBJECT
public:
    explicit TFrmsaisie(Workspace &workspace, QWidget *parent = nullptr);

    QGroupBox *typePanel() const { return m_typePanel; }
    QLineEdit *oldTypeBox() const { return m_oldType; }
    QLineEdit *newTypeBox() const { return m_newType; }
    GWGExporterXL &exporter() { return m_exporter; }
    const QString &exportedFile() const { return m_exported; }

protected:
    JournalEditWindow *newEditWindow() override;
    void deleteCurrent() override;

private:
    bool settleEntries();
    void forgetLines();
    void buildTypePanel();
    void changeTypes();
    void correctYears();
    void purge();
    void importRows();
    void exportRows();

    QGroupBox *m_typePanel = nullptr;
    QLineEdit *m_oldType = nullptr;
    QLineEdit *m_newType = nullptr;
    GWGExporterXL m_exporter;
    QString m_exported;
};
