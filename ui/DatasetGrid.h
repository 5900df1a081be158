#pragma once

#include "ui/DatasetTableModel.h"

#include <QTableView>

// The grid of a browse window or dialog: whole rows selected, no editing in the cells, its current row
// kept the same as the dataset's in both directions. A row change that the dataset refuses (a pending
// entry that cannot be saved) shows the data layer's message.
class DatasetGrid : public QTableView {
    Q_OBJECT
public:
    DatasetGrid(Dataset &dataset, QList<GridColumn> columns, QWidget *parent = nullptr);

    Dataset &dataset() const { return m_model->dataset(); }

    // Wide enough for every column as fitted, and a dozen rows high: the size a window opens at.
    QSize sizeHint() const override;

    // Rows a browse grid reads on opening, the rest following as the user scrolls: a few screenfuls, so
    // that a search costs the same whatever the size of the table.
    static constexpr int kFetchBlock = 100;
    // Makes the dataset fetch by blocks from its next opening on; whoever else counts or walks its rows
    // still sees them all (see Dataset::setFetchBlock).
    void fetchByBlocks();
    DatasetTableModel *datasetModel() const { return m_model; }
    // For a grid of a few dozen rows whose texts are long (the designations of the withholding types, which
    // differ only at their end): the column keeps a reading width and its texts go on as many lines as they
    // need, every row as high as its text; the other columns stay in sight beside it.
    void wrapColumn(int column, int widthChars);

signals:
    void rowDoubleClicked();

private:
    static constexpr int kFitRows = 200;          // rows measured when fitting the columns
    static constexpr int kWidestColumnChars = 40; // a fitted column is at most this many "M" wide
    void followDataset(int row);
    void fitColumns();
    void widenFor(int first, int last);
    DatasetTableModel *m_model;
    bool m_syncing = false;
    bool m_fitted = false;
    int m_wrapped = -1, m_wrappedWidth = 0;
};

// Takes the mouse wheel of a grid over a dataset: a turn towards the user moves to the next row, away from
// the user to the previous one, one row per message whatever its size; nothing when the dataset is closed.
class WheelRowNavigator : public QObject {
    Q_OBJECT
public:
    WheelRowNavigator(QAbstractItemView *grid, Dataset &dataset);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Dataset &m_dataset;
};
