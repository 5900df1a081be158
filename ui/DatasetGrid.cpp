#include "ui/DatasetGrid.h"

#include "data/AppError.h"
#include "data/Dataset.h"
#include "ui/Messages.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

namespace {

// The row numbers at the left of a grid, sized by their count of digits instead of by laying out the text
// of each: the header measures its sections at every row inserted, and an import inserts thousands.
class RowNumberHeader : public QHeaderView {
public:
    explicit RowNumberHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent) {}

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override {
        int digits = 1;
        for (int n = logicalIndex + 1; n >= 10; n /= 10)
            ++digits;
        const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
        return {digits * fontMetrics().horizontalAdvance(QLatin1Char('0')) + margin + 4,
                defaultSectionSize()};
    }
};

} // namespace

DatasetGrid::DatasetGrid(Dataset &dataset, QList<GridColumn> columns, QWidget *parent)
    : QTableView(parent), m_model(new DatasetTableModel(dataset, std::move(columns), this)) {
    setVerticalHeader(new RowNumberHeader(this));
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);

    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (m_syncing || !current.isValid() || current.row() == this->dataset().currentRow())
                    return;
                try {
                    this->dataset().moveTo(current.row());
                } catch (const AppError &e) {
                    showAppError(this, e);
                    followDataset(this->dataset().currentRow());
                }
            });
    connect(&dataset, &Dataset::currentChanged, this, &DatasetGrid::followDataset);
    // Shown once the view has finished the layout that asked for the rows.
    connect(
        m_model, &DatasetTableModel::fetchFailed, this,
        [this](const QString &message) { showError(this, message); }, Qt::QueuedConnection);
    connect(&dataset, &Dataset::reset, this, [this] {
        fitColumns();
        followDataset(this->dataset().currentRow());
    });
    // A row saved or added later with a longer name or a larger amount widens its columns: no amount is
    // ever shown cut ("50 …" for 50 000.000).
    connect(&dataset, &Dataset::rowChanged, this, [this](int row) { widenFor(row, row); });
    connect(&dataset, &Dataset::rowInserted, this, [this](int row) { widenFor(row, row); });
    // Columns as wide as their titles until rows come.
    horizontalHeader()->setResizeContentsPrecision(kFitRows);
    resizeColumnsToContents();
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit rowDoubleClicked();
    });
}

// Once, at the first rows read: each column as wide as its title and the widest of the first rows, within
// a bound, so that designations, labels and amounts are read whole. The user's widths are kept after.
void DatasetGrid::fitColumns() {
    if (m_fitted) {
        widenFor(0, qMin(m_model->rowCount(), kFitRows) - 1);
        return;
    }
    if (m_model->rowCount() == 0)
        return;
    m_fitted = true;
    resizeColumnsToContents();
    const int widest = fontMetrics().horizontalAdvance(QLatin1Char('M')) * kWidestColumnChars;
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (columnWidth(c) > widest)
            setColumnWidth(c, widest);
}

void DatasetGrid::wrapColumn(int column, int widthChars) {
    m_wrapped = column;
    m_wrappedWidth = fontMetrics().horizontalAdvance(QLatin1Char('n')) * widthChars;
    setWordWrap(true);
    setTextElideMode(Qt::ElideNone);
    // The wrapped column takes the width the window leaves it; the columns after it stay in sight.
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionResizeMode(column, QHeaderView::Stretch);
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

// Widens the columns, never narrows them, for the texts of rows first..last, within the same bound.
void DatasetGrid::widenFor(int first, int last) {
    if (!m_fitted || first < 0 || last >= m_model->rowCount())
        return;
    const int widest = fontMetrics().horizontalAdvance(QLatin1Char('M')) * kWidestColumnChars;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (c == m_wrapped)
            continue;
        int needed = 0;
        for (int row = first; row <= last; ++row)
            needed = qMax(needed, sizeHintForIndex(m_model->index(row, c)).width());
        needed = qMin(needed, widest);
        if (needed > columnWidth(c))
            setColumnWidth(c, needed);
    }
}

QSize DatasetGrid::sizeHint() const {
    int width =
        verticalHeader()->sizeHint().width() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    // A column widened after the window took its size (its rows read later) counts as wide as it will be.
    const int widest = fontMetrics().horizontalAdvance(QLatin1Char('M')) * kWidestColumnChars;
    for (int c = 0; c < m_model->columnCount(); ++c)
        width += c == m_wrapped ? m_wrappedWidth : qMax(columnWidth(c), qMin(sizeHintForColumn(c), widest));
    const int height = horizontalHeader()->sizeHint().height() + 12 * verticalHeader()->defaultSectionSize() +
                       2 * frameWidth();
    return {width, height};
}

void DatasetGrid::fetchByBlocks() {
    dataset().setFetchBlock(kFetchBlock);
}

void DatasetGrid::followDataset(int row) {
    m_syncing = true;
    if (row >= 0 && row < m_model->rowCount()) {
        const QModelIndex index = m_model->index(row, qMax(0, currentIndex().column()));
        selectionModel()->setCurrentIndex(index,
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index);
    } else {
        selectionModel()->clear();
    }
    m_syncing = false;
}

WheelRowNavigator::WheelRowNavigator(QAbstractItemView *grid, Dataset &dataset)
    : QObject(grid), m_dataset(dataset) {
    grid->viewport()->installEventFilter(this);
}

bool WheelRowNavigator::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    if (m_dataset.isOpen()) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        try {
            if (wheel->angleDelta().y() < 0)
                m_dataset.next();
            else
                m_dataset.prior();
        } catch (const AppError &e) {
            showAppError(qobject_cast<QWidget *>(watched), e);
        }
    }
    return true;
}
