/*
 * Builds the browse window frame: a title panel, a row of buttons, an upper-case search box, the
 * dataset grid and its context menu. A list of live windows lets one that is closing tell whether
 * another open window shows the same dataset, so the dataset is closed only when none does. The
 * row methods create the caller's edit window, put the dataset into append, edit or delete state,
 * and drop the window if that fails. On closing, any open edit window closes first, and the whole
 * close stops if one refuses.
 */
#include "ui/BrowseWindow.h"

#include "data/AppError.h"
#include "data/Dataset.h"
#include "ui/DatasetGrid.h"
#include "ui/EditWindow.h"
#include "ui/Guarded.h"
#include "ui/Messages.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

QLabel *newTitlePanel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("titlePanel"));
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setBold(true);
    // The title is shown bold, at 1.3 times the inherited point size.
    font.setPointSizeF(font.pointSizeF() * 1.3);
    label->setFont(font);
    label->setFrameShape(QFrame::Panel);
    label->setMargin(6);
    return label;
}

// The leading stretch pushes the buttons to the right. With autoDefault off, Enter in a field does
// not press them.
QList<QPushButton *> addButtonRow(QBoxLayout *layout, QWidget *parent, const QStringList &captions) {
    auto *row = new QHBoxLayout;
    row->addStretch();
    QList<QPushButton *> buttons;
    for (const QString &caption : captions) {
        auto *b = new QPushButton(caption, parent);
        b->setAutoDefault(false);
        row->addWidget(b);
        buttons << b;
    }
    layout->addLayout(row);
    return buttons;
}

namespace {

// The browse windows alive, to know whether a shared dataset is still shown when one of them closes.
std::vector<const BrowseWindow *> &openBrowseWindows() {
    // Created on first use and shared by every BrowseWindow.
    static std::vector<const BrowseWindow *> windows;
    return windows;
}

} // namespace

BrowseWindow::BrowseWindow(Dataset &dataset, const QString &caption, const QString &title,
                           QList<GridColumn> columns, QWidget *parent)
    : QWidget(parent), m_dataset(dataset), m_grid(new DatasetGrid(dataset, std::move(columns), this)),
      m_searchLabel(new QLabel(this)), m_searchBox(newUpperCaseBox(this)), m_buttons(new QHBoxLayout),
      m_menu(new QMenu(this)) {
    setWindowTitle(caption);
    // The grid fetches its rows in blocks instead of all at once.
    m_grid->fetchByBlocks();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(newTitlePanel(title, this));
    layout->addLayout(m_buttons);
    // The stretch stays last: addButton inserts each new button before it, so buttons line up on
    // the left in the order they were added.
    m_buttons->addStretch();
    auto *searchRow = new QHBoxLayout;
    m_searchLabel->setMinimumWidth(120);
    searchRow->addWidget(m_searchLabel);
    searchRow->addWidget(m_searchBox, 1);
    layout->addLayout(searchRow);
    layout->addWidget(m_grid, 1);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->popup(m_grid->viewport()->mapToGlobal(at)); });
    // Registered here and removed in the destructor, so the list holds only windows that have not
    // been destroyed.
    openBrowseWindows().push_back(this);
}

BrowseWindow::~BrowseWindow() {
    auto &windows = openBrowseWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
}

bool BrowseWindow::datasetSharedWithOthers() const {
    for (const BrowseWindow *w : openBrowseWindows())
        if (w != this && !w->m_closed && &w->m_dataset == &m_dataset)
            return true;
    return false;
}

bool BrowseWindow::releaseDataset() {
    // A dataset still shown elsewhere is left open, and false tells the caller so.
    if (datasetSharedWithOthers())
        return false;
    m_dataset.close();
    return true;
}

BrowseSearch *BrowseWindow::enableSearch(std::map<QString, QString> captions,
                                         BrowseSearch::Statement statement) {
    // The search object is parented to the grid, which owns its lifetime.
    m_search =
        new BrowseSearch(m_grid, m_searchLabel, m_searchBox, std::move(captions), std::move(statement));
    return m_search;
}

QPushButton *BrowseWindow::addButton(const QString &caption, const QString &hint,
                                     std::function<void()> action) {
    auto *b = new QPushButton(caption, this);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    if (action)
        connect(b, &QPushButton::clicked, this, guarded(this, std::move(action)));
    m_buttons->insertWidget(m_buttons->count() - 1, b);
    m_buttonList << b;
    return b;
}

QPushButton *BrowseWindow::button(const QString &caption) const {
    // A button is found by its caption or by its tooltip, whichever matches first.
    for (QPushButton *b : m_buttonList)
        if (b->text() == caption || b->toolTip() == caption)
            return b;
    return nullptr;
}

void BrowseWindow::addMenuEntry(const QString &caption, std::function<void()> action) {
    QAction *a = m_menu->addAction(caption);
    if (action)
        connect(a, &QAction::triggered, this, guarded(this, std::move(action)));
}

void BrowseWindow::addRow(const std::function<QWidget *()> &editWindow) {
    QWidget *window = editWindow();
    // The edit window is created before append; if append fails, it is deleted unshown and the
    // error is reported.
    try {
        m_dataset.append();
    } catch (const AppError &e) {
        delete window;
        showAppError(this, e);
        return;
    }
    window->show();
}

void BrowseWindow::changeRow(const std::function<QWidget *()> &editWindow) {
    // A closed or empty dataset has no current row to change, so nothing opens.
    if (!m_dataset.isOpen() || m_dataset.isEmpty())
        return;
    QWidget *window = editWindow();
    try {
        m_dataset.edit();
    } catch (const AppError &e) {
        delete window;
        showAppError(this, e);
        return;
    }
    window->show();
}

void BrowseWindow::deleteRow(const std::function<void()> &afterDelete) {
    if (!m_dataset.isOpen() || m_dataset.isEmpty())
        return;
    // Nothing is deleted unless the user confirms.
    if (!confirmDeletion(this))
        return;
    try {
        m_dataset.remove();
        // afterDelete runs only after a successful remove; an error in either is shown the same
        // way.
        if (afterDelete)
            afterDelete();
    } catch (const AppError &e) {
        showAppError(this, e);
    }
}

// An edit window still open goes through its own closing first (saving a confirmed entry, abandoning any
// other), so that no entry is left pending on the shared dataset; one that refuses to close keeps this
// window open too.
void BrowseWindow::closeEvent(QCloseEvent *event) {
    for (EditWindow *edit : findChildren<EditWindow *>())
        if (edit->isVisible() && !edit->close()) {
            event->ignore();
            return;
        }
    // closing() runs before m_closed is set; this window already excludes itself from the sharing
    // check.
    closing();
    m_closed = true;
    event->accept();
}

void BrowseWindow::reopenDataset() {
    try {
        // After reopening, the cursor is set back to the first row.
        m_dataset.reopen();
        m_dataset.first();
    } catch (const AppError &e) {
        showAppError(this, e);
    }
}
