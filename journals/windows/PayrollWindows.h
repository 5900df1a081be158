#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDatadeclaration;
class WindowRegistry;

// The two windows that rebuild the active company's Annex I of the year: from the payroll database, and
// from the salary withholding journal.

// "Importation des Données de la Paie": the active company, the payroll database box filled from the
// company's LIENPAIE, "OK" importing (the window stays open), "fermer".
class TFrmimportationpaie : public QWidget {
    Q_OBJECT
public:
    explicit TFrmimportationpaie(TDatadeclaration &dm, QWidget *parent = nullptr);

    QLabel *companyLabel() const { return m_company; }
    QLabel *codeLabel() const { return m_code; }
    QLabel *exerciceLabel() const { return m_exercice; }
    QLineEdit *payrollField() const { return m_payroll; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *closeButton() const { return m_close; }

    // "OK": the import of the file the box names; the outcome is said in a message box.
    void ok();

private:
    void pickFile();

    TDatadeclaration &m_dm;
    QLabel *m_company, *m_code, *m_exercice;
    QLineEdit *m_payroll;
    QToolButton *m_pick;
    QPushButton *m_ok, *m_close;
};

// "Création de l'annexe I à partir des retenues sur salaires": the active company, "OK" asking for the
// confirmation that the year's Annex I rows will be replaced, then building them; "fermer".
class TFrmcreationannexeI : public QWidget {
    Q_OBJECT
public:
    explicit TFrmcreationannexeI(TDatadeclaration &dm, QWidget *parent = nullptr);

    QLabel *companyLabel() const { return m_company; }
    QLabel *exerciceLabel() const { return m_exercice; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *closeButton() const { return m_close; }

    void ok();

private:
    TDatadeclaration &m_dm;
    QLabel *m_company, *m_exercice;
    QPushButton *m_ok, *m_close;
};

void registerPayrollWindows(WindowRegistry &registry);
