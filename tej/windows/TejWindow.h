#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TDatadeclaration;
class WindowRegistry;

// "Certificats électroniques (TEJ)": the marked company's supplier journal headers paid in a month, each
// ready for the platform or with what it lacks, and the writing of the month's file ("Générer") or of its
// rectificative file.
class TFrmtej : public QWidget {
    Q_OBJECT
public:
    explicit TFrmtej(TDatadeclaration &dm, QWidget *parent = nullptr);

    QSpinBox *monthField() const { return m_month; }
    QSpinBox *yearField() const { return m_year; }
    QLineEdit *folderField() const { return m_folder; }
    QTableWidget *headersGrid() const { return m_grid; }
    QLabel *statusLabel() const { return m_status; }
    QPushButton *generateButton() const { return m_generate; }
    QPushButton *rectificativeButton() const { return m_rectificative; }
    QPushButton *codesButton() const { return m_codes; }

    // Reads the month's headers again.
    void refresh();

private:
    void generate(bool rectificative);
    void showStatus(const QString &text, bool error);

    TDatadeclaration &m_dm;
    QSpinBox *m_month;
    QSpinBox *m_year;
    QLineEdit *m_folder;
    QTableWidget *m_grid;
    QLabel *m_status;
    QPushButton *m_generate;
    QPushButton *m_rectificative;
    QPushButton *m_codes;
};

// Adds the certificates window ("TFrmtej") and the operation codes window ("TFrmtejcodes") to a registry;
// the codes opened from the certificates window refresh its list when they change.
void registerTejWindows(WindowRegistry &registry);
