#pragma once

#include <QWidget>

class AnnexPresencePanel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDatadeclaration;
class Workspace;

// The declaration files window: what the active company's declaration holds, and "OK" writing DECEMP_ and
// the annex files of the marked company into the chosen folder. Opening it recomputes the recapitulative
// table.
class TFrmgenerationdeclaration : public QWidget {
    Q_OBJECT
public:
    // With the frame it opens in, the window also shows the lines other subsystems add about the
    // declaration (the TEJ reconciliation), each with its button.
    explicit TFrmgenerationdeclaration(TDatadeclaration &dm, QWidget *parent = nullptr,
                                       Workspace *workspace = nullptr);

    QLabel *companyLabel() const { return m_company; }
    // The lines added by other subsystems, in their order.
    const QList<QLabel *> &summaryLabels() const { return m_summaryLabels; }
    const QList<QPushButton *> &summaryButtons() const { return m_summaryButtons; }
    QLabel *exerciceLabel() const { return m_exercice; }
    QComboBox *typeList() const { return m_type; }
    AnnexPresencePanel *presence() const { return m_presence; }
    QLineEdit *folderField() const { return m_folder; }
    QToolButton *folderButton() const { return m_pickFolder; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *closeButton() const { return m_close; }

    // "OK": the folder asked for, the marked company confirmed when it is not the one shown, then the run.
    void ok();

private:
    void open();
    void pickFolder();
    void addSummaries(class QVBoxLayout *layout);

    TDatadeclaration &m_dm;
    Workspace *m_workspace;
    QList<QLabel *> m_summaryLabels;
    QList<QPushButton *> m_summaryButtons;
    QString m_shownCode, m_shownExercice; // the company shown, empty when none was found
    QLabel *m_company;
    QLabel *m_exercice;
    QComboBox *m_type;
    AnnexPresencePanel *m_presence;
    QLineEdit *m_folder;
    QToolButton *m_pickFolder;
    QPushButton *m_ok;
    QPushButton *m_close;
};
