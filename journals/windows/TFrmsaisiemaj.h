#pragma once

#include "journals/windows/JournalEditWindow.h"

#include <memory>

class Dataset;
class EditableGrid;
class MasterDetailLink;
class QTabWidget;

// The edit window of a supplier withholding header ("Saisie Quotidienne"): the header's fields over the
// current row of the data module's headers, and the grid of its lines beside the legend tabs. Entering the
// grid saves the header first; every save of a line recomputes its withheld amount, and the header's totals
// follow every saved or deleted line. "Valider", "Fermer" and any other closing save the header and its line
// in entry.
class TFrmsaisiemaj : public JournalEditWindow {
    Q_OBJECT
public:
    TFrmsaisiemaj(TDatadeclaration &dm, QWidget *parent = nullptr);
    ~TFrmsaisiemaj() override;

    EditableGrid *linesGrid() const { return m_grid; }
    QTabWidget *legendTabs() const { return m_tabs; }

    // "Effacer Ligne": the current line deleted after the confirmation; the totals refreshed either way.
    void deleteLine();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool saveHeaderEntry();
    bool saveHeaderForLines();
    void buildLines();
    void enterLines();
    void lineCellLeft(const QString &column);
    void followColumn(int column);
    void refreshTotals();
    void pickLineType(int row);
    // Runs a button of another subsystem on the current line, once it is stored.
    void runOnStoredLine(const std::function<void(QWidget &, TDatadeclaration &, Dataset &)> &run);

    std::unique_ptr<Dataset> m_types; // the window's own: the legend's grid and the lines' types
    EditableGrid *m_grid = nullptr;
    QTabWidget *m_tabs = nullptr;
    MasterDetailLink *m_link = nullptr;
    bool m_lineInEntry = false;
};
