/*
 * Builds a modal pick list over a dataset the caller owns: a title panel, an optional search row,
 * and a grid, then sets the dialog's statement on the dataset, opens it and moves to its first
 * row. Nothing is returned; the caller reads the chosen row from the dataset once the dialog has
 * closed. runSelectionDialog frees the dialog right after it closes. The date-range dialog fills
 * both dates from the default period each time the program shows it.
 */
#include "ui/SelectionDialog.h"

#include "data/AppError.h"
#include "data/Dataset.h"
#include "data/FiscalYearDates.h"
#include "ui/BrowseSearch.h"
#include "ui/BrowseWindow.h"
#include "ui/DatasetGrid.h"
#include "ui/Messages.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

SelectionDialog::SelectionDialog(Dataset &dataset, const Definition &d, QWidget *parent)
    : QDialog(parent), m_grid(new DatasetGrid(dataset, d.columns, this)) {
    setWindowTitle(QString::fromUtf8(d.caption));
    // The dialog may free itself on closing; runSelectionDialog copes through its guarded pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    m_grid->fetchByBlocks();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(newTitlePanel(QString::fromUtf8(d.title), this));
    if (!d.searchCaptions.empty()) {
        auto *row = new QHBoxLayout;
        m_searchLabel = new QLabel(this);
        m_searchBox = newUpperCaseBox(this);
        row->addWidget(m_searchLabel);
        row->addWidget(m_searchBox, 1);
        layout->addLayout(row);
        new BrowseSearch(m_grid, m_searchLabel, m_searchBox, d.searchCaptions,
                         BrowseSearch::plainTable(QString::fromUtf8(d.table)));
    }
    layout->addWidget(m_grid, 1);
    resize(640, 420);
    // Accepting closes the dialog with the dataset left on the double-clicked row.
    connect(m_grid, &DatasetGrid::rowDoubleClicked, this, &QDialog::accept);
    // Enter picks the current row, from the grid as from the search box.
    m_grid->installEventFilter(this);
    if (m_searchBox)
        m_searchBox->installEventFilter(this);
    // The statement is set only after the grid is built. A refusal is shown here and not thrown,
    // so the dialog can still be constructed and shown.
    try {
        dataset.close();
        dataset.setSql(QString::fromUtf8(d.statement));
        dataset.open();
        dataset.first();
    } catch (const AppError &e) {
        showAppError(this, e);
    }
}

bool SelectionDialog::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Both keys accept, from the grid or from the search box; every other key passes on.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void runSelectionDialog(SelectionDialog *dialog) {
    const QPointer<SelectionDialog> shown(dialog);
    dialog->exec();
    // If the dialog freed itself on closing, the pointer is already null and nothing is deleted
    // twice.
    delete shown; // now, before the dataset it shows may go
}

TFrmSelDateDuAu::TFrmSelDateDuAu(QWidget *parent)
    : QDialog(parent), m_du(new QDateEdit(this)), m_au(new QDateEdit(this)) {
    setWindowTitle(QStringLiteral("Selection Période"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    for (QDateEdit *e : {m_du, m_au}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        e->setLocale(QLocale(QLocale::French, QLocale::Tunisia)); // its calendar in French
    }
    form->addRow(QStringLiteral("Du:"), m_du);
    form->addRow(QStringLiteral("Au :"), m_au);
    layout->addLayout(form);
    const QList<QPushButton *> buttons =
        addButtonRow(layout, this, {QStringLiteral("OK"), QStringLiteral("Annuler")});
    // As the default button, OK is pressed by Enter in either date field.
    buttons[0]->setDefault(true);
    connect(buttons[0], &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons[1], &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmSelDateDuAu::showEvent(QShowEvent *event) {
    // Spontaneous shows come from the window system, such as a window being restored, so the dates
    // the user chose are not reset then.
    if (!event->spontaneous()) {
        const DatePeriod period = defaultPeriod(m_exercice);
        m_du->setDate(period.from);
        m_au->setDate(period.to);
    }
    QDialog::showEvent(event);
}

QDate TFrmSelDateDuAu::du() const {
    return m_du->date();
}

QDate TFrmSelDateDuAu::au() const {
    return m_au->date();
}
