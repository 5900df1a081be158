#pragma once

#include <QWidget>

class QDateEdit;
class QPushButton;
class TDatadeclaration;

// "Création des Annexes": the supplier journal's lines of a period summed into rows of Annexes I to V for
// the marked company (annexes/AnnexCreation.h). "OK" runs the creation, says "Importation effectuée" with
// the rows written per annex and the journal lines left out and why, and closes; a run that is stopped says
// why, writes nothing and leaves the window open.
class TFrmcreationannexes : public QWidget {
    Q_OBJECT
public:
    explicit TFrmcreationannexes(TDatadeclaration &dm, QWidget *parent = nullptr);

    QDateEdit *fromField() const { return m_from; }
    QDateEdit *toField() const { return m_to; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void run();

    TDatadeclaration &m_dm;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
