#pragma once

#include "tej/TejReconciliation.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class Workspace;

// "Rapprochement TEJ / Déclaration annuelle": the marked company's year, its differences in a grid that
// sorts by any column and is searched as one types, the totals per recap line, the identifier warnings.
// A double click (or Enter) opens what lies behind a difference: the annex row, else the payment of the
// journal its certificate was made from; "Imprimer" previews the report, which saves as PDF.
class TejReconciliationWindow : public QWidget {
    Q_OBJECT
public:
    explicit TejReconciliationWindow(Workspace &workspace, QWidget *parent = nullptr);

    // Wide enough for the amounts of both sides beside the beneficiary (the frame caps it to its width).
    QSize sizeHint() const override { return {1340, 520}; }

    const TejReconciliation &reconciliation() const { return m_reconciliation; }
    QLabel *summaryLabel() const { return m_summary; }
    QLineEdit *searchBox() const { return m_search; }
    QTableView *differences() const { return m_differences; }
    QTableView *totals() const { return m_totals; }
    QPlainTextEdit *warnings() const { return m_warnings; }
    QTabWidget *tabs() const { return m_tabs; }
    QPushButton *refreshButton() const { return m_refresh; }
    QPushButton *printButton() const { return m_print; }

    // Reconciles the marked company's year again and shows it; a failure is said over the window.
    void refresh();
    // Opens what lies behind the difference shown on a row of the grid (view row): the annex row when it
    // has one and `annex`, else the payment of its first certificate.
    void openSource(int viewRow, bool annex = true);
    // The report of what the window shows, in a preview over it.
    QWidget *print();

private:
    void fill();
    const TejReconciliationLine *lineAt(int viewRow) const;
    void showContextMenu(const QPoint &at);

    Workspace &m_workspace;
    TejReconciliation m_reconciliation;
    QLabel *m_summary;
    QLineEdit *m_search;
    QTabWidget *m_tabs;
    QTableView *m_differences;
    QTableView *m_totals;
    QPlainTextEdit *m_warnings;
    QStandardItemModel *m_lines;
    QSortFilterProxyModel *m_filter;
    QStandardItemModel *m_lineTotals;
    QPushButton *m_refresh;
    QPushButton *m_print;
};

// The sentence the declaration files window shows about the marked company's reconciliation: how many
// differences remain, or that the year agrees.
QString tejReconciliationSummary(const TejReconciliation &r);
