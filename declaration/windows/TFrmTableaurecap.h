#pragma once

#include <vector>

#include "ui/DatasetTableModel.h"

#include <QWidget>

class AnnexPresencePanel;
class DatasetGrid;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDatadeclaration;

// The recapitulative table window: the 38 lines recomputed for the active company when it opens, the
// correction of a line's base and withholding, and the cover sheet.
class TFrmTableaurecap : public QWidget {
    Q_OBJECT
public:
    explicit TFrmTableaurecap(TDatadeclaration &dm, QWidget *parent = nullptr);
    ~TFrmTableaurecap() override;
    // The grid: the stored zones and the amounts computed from them.
    static QList<GridColumn> columns();

    QLabel *companyLabel() const { return m_company; }
    QLabel *exerciceLabel() const { return m_exercice; }
    DatasetGrid *grid() const { return m_grid; }
    AnnexPresencePanel *presence() const { return m_presence; }
    QLineEdit *codeTvaField() const { return m_codeTva; }
    QDateEdit *declarationDateField() const { return m_date; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *closeButton() const { return m_close; }
    QGroupBox *correctionGroup() const { return m_correction; }
    QLineEdit *baseField() const { return m_base; }
    QLineEdit *withholdingField() const { return m_withholding; }
    QPushButton *validateButton() const { return m_validate; }
    QPushButton *correctionCloseButton() const { return m_correctionClose; }
    // The lines whose correction is kept, and the command that drops the correction of the current line.
    QLabel *correctedLinesLabel() const { return m_corrected; }
    QPushButton *dropCorrectionButton() const { return m_dropCorrection; }

private:
    void open();
    void startCorrection();
    void validateCorrection();
    void hideCorrection();
    void dropCorrection();
    void showCorrectedLines();

    TDatadeclaration &m_dm;
    QLabel *m_company;
    QLabel *m_exercice;
    DatasetGrid *m_grid;
    AnnexPresencePanel *m_presence;
    QLineEdit *m_codeTva;
    QDateEdit *m_date;
    QPushButton *m_print;
    QPushButton *m_close;
    QGroupBox *m_correction;
    QLineEdit *m_base;
    QLineEdit *m_withholding;
    QPushButton *m_validate;
    QPushButton *m_correctionClose;
    QLabel *m_corrected;
    QPushButton *m_dropCorrection;
    QMetaObject::Connection m_focusWatch;
    int m_correctedOrdre = 0;      // the line double-clicked, corrected by "Valider"
    std::vector<int> m_staleLines; // corrected lines whose annexes have changed since
};
