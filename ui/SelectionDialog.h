#pragma once

#include "ui/DatasetTableModel.h"

#include <QDialog>

class BrowseSearch;
class Dataset;
class DatasetGrid;
class QDateEdit;
class QLabel;
class QLineEdit;

// A selection dialog: a title panel and a grid over a dataset of its caller's own, whose statement the
// dialog sets when it opens. It returns nothing itself: the chosen row is the dataset's current row when it
// closes. A double click on a row, or Enter in its grid or search box, closes it. The reference data's own
// dialogs are beside their windows.
class SelectionDialog : public QDialog {
    Q_OBJECT
public:
    struct Definition {
        const char *caption;
        const char *title;
        const char *statement;
        QList<GridColumn> columns;
        std::map<QString, QString> searchCaptions; // empty: no search box nor title sorting
        const char *table;                         // the table sorted and searched
    };

    SelectionDialog(Dataset &dataset, const Definition &definition, QWidget *parent = nullptr);

    DatasetGrid *grid() const { return m_grid; }
    QLabel *searchLabel() const { return m_searchLabel; }
    QLineEdit *searchBox() const { return m_searchBox; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DatasetGrid *m_grid;
    QLabel *m_searchLabel = nullptr;
    QLineEdit *m_searchBox = nullptr;
};

// Shows a dialog modally and frees it once closed, before returning.
void runSelectionDialog(SelectionDialog *dialog);

// The date-range dialog: "Du:" and "Au :", "OK" and "Annuler". When shown, both are today, or with a
// fiscal year that today is not in, that year's first and last days.
class TFrmSelDateDuAu : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSelDateDuAu(QWidget *parent = nullptr);
    void setFiscalYear(const QString &exercice) { m_exercice = exercice; }
    QDate du() const;
    QDate au() const;
    QDateEdit *duEdit() const { return m_du; }
    QDateEdit *auEdit() const { return m_au; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QDateEdit *m_du;
    QDateEdit *m_au;
    QString m_exercice;
};
