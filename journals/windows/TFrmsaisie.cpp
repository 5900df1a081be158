/*
 * Runs the supplier withholding journal's browse window over the headers (iretenuerecap), whose
 * lines live in iretenuequotidien. Besides browsing and editing, it deletes a header together with
 * its lines and runs three bulk operations: changing the type of lines, correcting headers' years,
 * and purging other years. Each bulk run first calls settleEntries, which closes open edit windows
 * and posts pending edits, then forgetLines, which closes the lines dataset so that lines are read
 * again with their new keys. The type panel is built hidden into the window's layout and supplies
 * the old and new types to changeTypes. Import and export go through the import wizard and
 * exportQueryRows.
 */
#include "journals/windows/TFrmsaisie.h"

#include "data/AppError.h"
#include "data/TDatadeclaration.h"
#include "exchange/windows/ExchangeWindows.h"
#include "exchange/windows/ImportWizardDialog.h"
#include "journals/JournalData.h"
#include "journals/SupplierJournal.h"
#include "journals/windows/TFrmsaisiemaj.h"
#include "ui/DatasetGrid.h"
#include "ui/EditWindow.h"
#include "ui/Guarded.h"
#include "ui/Messages.h"
#include "ui/Workspace.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Only "Date Dec." carries a colour, red.
QList<GridColumn> headerColumns() {
    return {{QStringLiteral("N°Ordre"), QStringLiteral("NUMERO")},
            {QStringLiteral("Date Retenue"), QStringLiteral("DATERETENUE")},
            {QStringLiteral("Code"), QStringLiteral("CODE")},
            {QStringLiteral("Id.Bénéficiaire"), QStringLiteral("IDENTIFIANT")},
            {QStringLiteral("Nom Prénom Ou Raison Sociale"), QStringLiteral("NOMBENEFICIARE")},
            {QStringLiteral("Phys/Mor."), QStringLiteral("PHYSIQUEMORALE")},
            {QStringLiteral("Type Id."), QStringLiteral("TYPEIDENTIFIANT")},
            {QStringLiteral("Montant Brut"), QStringLiteral("MONTANTBRUT")},
            {QStringLiteral("Montant Ret."), QStringLiteral("MONTANTRETENUE")},
            {QStringLiteral("Date Dec."), QStringLiteral("DATEDECLARATION"), QColor(Qt::red)}};
}

} // namespace

TFrmsaisie::TFrmsaisie(Workspace &workspace, QWidget *parent)
    : JournalBrowseWindow(workspace, journalData(workspace.dm()).iretenuerecap,
                          {QStringLiteral("RTENUEALASOURCERECAP"), QStringLiteral("Retenues Quotidiènnes"),
                           QStringLiteral("<<<  Saisie Quotidienne des Retenues à la Source>>>"),
                           headerColumns(), QStringLiteral("Numero,Dateretenue"), withholdingJournalSearch(),
                           supplierPrintEntries()},
                          parent) {
    // Shows the hidden type panel, with the cursor in the old type box.
    auto showTypes = [this] {
        m_typePanel->show();
        m_oldType->setFocus();
    };
    // Only "Changer Type" has a tooltip; every other entry passes an empty fourth member.
    setUp({{QStringLiteral("Changer Type"), QStringLiteral("Changer Type de +eurs Saisies"), showTypes,
            QStringLiteral("Changer type de plusieurs saisies")},
           {QStringLiteral("Corriger Exercice"),
            QStringLiteral("Corriger Exercice"),
            [this] { correctYears(); },
            {}},
           {QStringLiteral("Nettoyer la base"), QStringLiteral("Nettoyer la base"), [this] { purge(); }, {}},
           {QStringLiteral("Importer"),
            QStringLiteral("Importation des Données à partir d'Excel et Autres"),
            [this] { importRows(); },
            {}},
           {QStringLiteral("Export Excel"), QStringLiteral("Export Excel"), [this] { exportRows(); }, {}}});
    // The panel is inserted into the window's vertical layout, so it is built after setUp.
    buildTypePanel();
}

JournalEditWindow *TFrmsaisie::newEditWindow() {
    return new TFrmsaisiemaj(m_dm, this);
}

void TFrmsaisie::deleteCurrent() {
    Dataset &ds = dataset();
    // Nothing happens for a closed or empty dataset or a refused confirmation.
    if (!ds.isOpen() || ds.isEmpty() || !confirmDeletion(this))
        return;
    try {
        // On failure the dataset is reopened, so the grid shows what is actually stored.
        deleteHeaderWithLines(m_dm, ds);
    } catch (const AppError &e) {
        showAppError(this, e);
        reopenDataset();
    }
}

void TFrmsaisie::buildTypePanel() {
    m_typePanel = new QGroupBox(this);
    auto *form = new QFormLayout;
    m_oldType = new QLineEdit(m_typePanel);
    m_newType = new QLineEdit(m_typePanel);
    m_oldType->setObjectName(QStringLiteral("ancienType"));
    m_newType->setObjectName(QStringLiteral("nouveauType"));
    form->addRow(QStringLiteral("Ancien Type"), m_oldType);
    form->addRow(QStringLiteral("Nouveau Type"), m_newType);
    auto *layout = new QVBoxLayout(m_typePanel);
    layout->addLayout(form);
    const QList<QPushButton *> buttons =
        addButtonRow(layout, m_typePanel, {QStringLiteral("Ok"), QStringLiteral("Annuler")});
    // "Ok" runs the change through guarded; "Annuler" only hides the panel.
    connect(buttons[0], &QPushButton::clicked, this, guarded(this, [this] { changeTypes(); }));
    connect(buttons[1], &QPushButton::clicked, m_typePanel, &QWidget::hide);
    // Inserted at position 2 of the layout, which is cast to QVBoxLayout.
    static_cast<QVBoxLayout *>(this->layout())->insertWidget(2, m_typePanel);
    m_typePanel->hide();
}

// Before a run that rewrites the keys of headers or lines: the edit windows still open close first (saving
// their entries, or saying why not), so that no entry waits on a row whose key the run changes, which
// every later save would find gone.
bool TFrmsaisie::settleEntries() {
    // A visible edit window whose close is refused (for instance a save that fails) stops the
    // whole run.
    for (EditWindow *edit : findChildren<EditWindow *>())
        if (edit->isVisible() && !edit->close())
            return false;
    // A pending line is posted before the header, so no entry is left open on either dataset.
    if (journalData(m_dm).iretenuequotidien.isEditing())
        journalData(m_dm).iretenuequotidien.post();
    if (dataset().isEditing())
        dataset().post();
    return true;
}

// After such a run the lines read before hold the old keys: they are read again when a header is opened.
void TFrmsaisie::forgetLines() {
    // Closing is enough; the link from the header reads the lines again later.
    journalData(m_dm).iretenuequotidien.close();
}

void TFrmsaisie::changeTypes() {
    if (!settleEntries())
        return;
    forgetLines();
    // The two boxes are passed untrimmed, while the message shows them trimmed. The count goes
    // first, so 3 changed lines reads "3 ligne(s)…".
    const int changed = changeLineType(m_dm, m_oldType->text(), m_newType->text());
    reopenDataset();
    m_typePanel->hide();
    showMessage(this,
                QStringLiteral("%1 ligne(s) de retenue passée(s) du type %2 au type %3, toutes sociétés "
                               "et tous exercices confondus.")
                    .arg(changed)
                    .arg(m_oldType->text().trimmed(), m_newType->text().trimmed()));
}

void TFrmsaisie::correctYears() {
    if (!settleEntries())
        return;
    forgetLines();
    // Limited to the active company and year. The moved count is always reported; when some
    // headers are refused, the count and the reasons appear together as an error.
    const YearCorrection result = correctHeaderYears(m_dm, m_dm.activeScope());
    loadRows();
    const QString moved =
        QStringLiteral("%1 saisie(s) déplacée(s) vers l'exercice de leur date, avec leurs lignes.")
            .arg(result.moved);
    if (result.refused.isEmpty())
        showMessage(this, moved);
    else
        showError(this, moved + QStringLiteral("\n\n") + result.message());
}

void TFrmsaisie::purge() {
    // No is the default button, so Enter or Escape leaves the data untouched.
    if (QMessageBox::question(
            this, QStringLiteral("Confirmation"),
            QStringLiteral("Voulez-vous effacer les enregistrements des autres exercices ?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    if (!settleEntries())
        return;
    forgetLines();
    // Everything outside the active year is removed, and the rows are then reloaded.
    purgeOtherYears(m_dm, m_dm.activeCompany.exercice);
    loadRows();
}

// The import wizard over the headers, with no target preset.
void TFrmsaisie::importRows() {
    // Unlike the salary journal's import, no preset or folder is given.
    ImportWizardDialog dialog(dataset(), &m_dm, this);
    dialog.exec();
    loadRows();
}

// The headers of the active company and year with the net paid, 1 to N, to a workbook; the grid is hidden
// and the window disabled meanwhile.
void TFrmsaisie::exportRows() {
    // The query is owned here and freed on return, once exportQueryRows has read it.
    std::unique_ptr<Dataset> rows = m_dm.newQuery(QStringLiteral("exportsaisie"));
    m_exported =
        exportQueryRows(this, grid(), m_exporter, *rows, journalExportStatement(), m_dm.activeScope());
}
