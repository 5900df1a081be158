/*
 * Asks for a period and turns that period's rebates into Annex VI rows for the company marked in
 * the workspace. Both date fields start on the default period of the active company's fiscal year.
 * OK runs the creation under a busy cursor, shows the result's message and closes the window. If
 * no company is marked, or an AnnexVIFromRebatesError is raised, an error is shown and the window
 * stays open.
 */
#include "annexes/windows/TFrmcreationannexeVI.h"

#include "annexes/AnnexVIFromRebates.h"
#include "data/FiscalYearDates.h"
#include "data/TDatadeclaration.h"
#include "ui/BrowseWindow.h"
#include "ui/BusyCursor.h"
#include "ui/Guarded.h"
#include "ui/Messages.h"
#include "ui/Workspace.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The calendar popup and date parsing use the French (Tunisia) locale, and dates show as
// dd/MM/yyyy.
QDateEdit *newDateField(const QDate &date, QWidget *parent) {
    auto *field = new QDateEdit(date, parent);
    field->setCalendarPopup(true);
    field->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    field->setLocale(QLocale(QLocale::French, QLocale::Tunisia));
    return field;
}

} // namespace

TFrmcreationannexeVI::TFrmcreationannexeVI(Workspace &workspace, QWidget *parent)
    : QWidget(parent), m_workspace(workspace),
      m_from(newDateField(defaultPeriod(workspace.activeCompany().exercice).from, this)),
      m_to(newDateField(defaultPeriod(workspace.activeCompany().exercice).to, this)) {
    setWindowTitle(QStringLiteral("Création de l'annexe VI"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(newTitlePanel(QStringLiteral("Création de l'annexe VI à partir des ristournes"), this));
    layout->addWidget(new QLabel(QStringLiteral("Ristournes de la période allant"), this));
    auto *dates = new QFormLayout;
    dates->addRow(QStringLiteral("Du:"), m_from);
    dates->addRow(QStringLiteral("Au:"), m_to);
    layout->addLayout(dates);
    const QList<QPushButton *> buttons =
        addButtonRow(layout, this, {QStringLiteral("OK"), QStringLiteral("Annuler")});
    m_ok = buttons.at(0);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, guarded(this, [this] { run(); }));
    connect(buttons.at(1), &QPushButton::clicked, this, &QWidget::close);
    m_from->setFocus();
}

void TFrmcreationannexeVI::run() {
    // The marked company is read on each run, not at construction, so a mark changed while the
    // window is open is the one used.
    const std::optional<ActiveCompany> marked = m_workspace.markedCompany();
    if (!marked) {
        showError(this, QStringLiteral("Aucune société n'est marquée dans la liste des sociétés : "
                                       "aucune ligne n'a été écrite."));
        return;
    }
    AnnexVIFromRebatesResult result;
    try {
        // The busy cursor lives only for the creation call, so it is gone before any error or
        // result message opens.
        const BusyCursor busy;
        result = createAnnexVIFromRebates(m_workspace.dm(), {marked->code, marked->exercice}, m_from->date(),
                                          m_to->date());
    } catch (const AnnexVIFromRebatesError &e) {
        showError(this, e.message());
        return;
    }
    showMessage(this, result.message());
    close();
}
