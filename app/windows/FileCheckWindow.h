#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Vérification des Fichiers": the check of a folder of declaration files that talvane-cli check makes,
// without the database. The user chooses the folder; "Vérifier" lists each problem with its file, its
// record (the line of the file) and its positions; "Imprimer" previews the list, to print or save.
class TFrmverificationfichiers : public QWidget {
    Q_OBJECT
public:
    explicit TFrmverificationfichiers(QWidget *parent = nullptr);

    QLineEdit *folderBox() const { return m_folder; }
    QTableWidget *problems() const { return m_problems; }
    QLabel *verdict() const { return m_verdict; }
    // Wide enough for the problems' texts, as the frame opens a window at the size it asks for.
    QSize sizeHint() const override { return {960, 520}; }

    void check();
    void print();

private:
    QLineEdit *m_folder;
    QTableWidget *m_problems;
    QLabel *m_verdict;
    QString m_checked; // the folder the list is of
};
