#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TDatadeclaration;
class WindowRegistry;

// "Certificats électroniques (TEJ)": the supplier journal headers of the marked company's declarant (every
// establishment of its tax number) paid in a month, each with the state of its certificate or what it
// lacks; what the next file will cancel or replace, said before it is written; the writing of the month's
// file ("Générer", initial or rectificative as the deposits decide) and the user's word on the file
// awaiting its deposit ("Déposé", "Rejeté").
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
    QPushButton *depositedButton() const { return m_deposited; }
    QPushButton *rejectedButton() const { return m_rejected; }
    QPushButton *codesButton() const { return m_codes; }

    // Reads the month's headers again.
    void refresh();
    // Wide enough to read the headers' grid on a laptop's screen (the frame caps it to its own width).
    QSize sizeHint() const override { return {900, 540}; }

private:
    void generate();
    void mark(bool deposited);
    void showStatus(const QString &text, bool error);

    TDatadeclaration &m_dm;
    QSpinBox *m_month;
    QSpinBox *m_year;
    QLineEdit *m_folder;
    QTableWidget *m_grid;
    QLabel *m_status;
    QPushButton *m_generate;
    QPushButton *m_deposited;
    QPushButton *m_rejected;
    QPushButton *m_codes;
};

// Adds the certificates window ("TFrmtej") and the operation codes window ("TFrmtejcodes") to a registry;
// the codes opened from the certificates window refresh its list when they change.
void registerTejWindows(WindowRegistry &registry);
