#pragma once

#include <QWidget>

class QDateEdit;
class QPushButton;
class Workspace;

// "Création de l'annexe VI à partir des ristournes": the rebates of a period of the marked company summed
// into Annex VI rows (annexes/AnnexVIFromRebates.h). "OK" runs it and says what was read and written, then
// closes; a run that is stopped names the refused rebates, writes nothing and leaves the window open.
class TFrmcreationannexeVI : public QWidget {
    Q_OBJECT
public:
    explicit TFrmcreationannexeVI(Workspace &workspace, QWidget *parent = nullptr);

    QDateEdit *fromField() const { return m_from; }
    QDateEdit *toField() const { return m_to; }
    QPushButton *okButton() const { return m_ok; }

private:
    void run();

    Workspace &m_workspace;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QPushButton *m_ok = nullptr;
};
