#include "journals/windows/TFrmsaisie.h"

#include "data/DbError.h"
#include "data/TDatadeclaration.h"
#include "exchange/windows/ExchangeWindows.h"
#include "exchange/windows/ImportWizardDialog.h"
#include "journals/SupplierJournal.h"
#include "journals/windows/JournalPrintMenu.h"
#include "journals/windows/TFrmsaisiemaj.h"
#include "ui/DatasetGrid.h"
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

const QString kScoped =
    QStringLiteral("select * from RTENUEALASOURCERECAP where codesociete=:code and exercice=:exercice");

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
            {QStringLiteral("Date Dec."), QStringLiteral("DATEDECLARATION")}};
}

} // namespace

// The searchable titles and the order of a search, shared with the client journal.
std::map<QString, QString> journalSearchCaptions() {
    return {{QStringLiteral("N°Ordre"), QStringLiteral("NUMERO")},
            {QStringLiteral("Date Retenue"), QStringLiteral("DATERETENUE")},
            {QStringLiteral("Code"), QStringLiteral("CODE")},
            {QStringLiteral("Id.Bénéficiaire"), QStringLiteral("IDENTIFIANT")},
            {QStringLiteral("Nom Prénom Ou Raison Sociale"), QStringLiteral("NOMBENEFICIARE")},
            {QStringLiteral("Date Dec."), QStringLiteral("DATEDECLARATION")}};
}

QHash<QString, QString> journalSearchOrders() {
    return {{QStringLiteral("NUMERO"), QStringLiteral("NUMERO, IDENTIFIANT")},
            {QStringLiteral("DATERETENUE"), QStringLiteral("DATERETENUE, IDENTIFIANT")},
            {QStringLiteral("CODE"), QStringLiteral("CODE, IDENTIFIANT")}};
}

TFrmsaisie::TFrmsaisie(Workspace &workspace, QWidget *parent)
    : BrowseWindow(workspace.dm().iretenuerecap, QStringLiteral("Retenues Quotidiènnes"),
                   QStringLiteral("<<<  Saisie Quotidienne des Retenues à la Source>>>"), headerColumns(),
                   parent),
      m_workspace(workspace), m_dm(workspace.dm()) {
    m_browse = std::make_unique<CompanyBrowse>(
        *this,
        CompanyBrowse::Statements{kScoped + QStringLiteral(" Order by Numero,Dateretenue"), kScoped,
                                  journalSearchOrders()},
        journalSearchCaptions(), [this] { return m_dm.activeScope(); });
    new WheelRowNavigator(grid(), dataset());

    auto editWindow = [this]() -> QWidget * { return new TFrmsaisiemaj(m_dm, this); };
    auto add = [this] { addHeader(); };
    auto change = [this, editWindow] { changeRow(editWindow); };
    auto remove = [this] { deleteHeader(); };
    auto showTypes = [this] {
        m_typePanel->show();
        m_oldType->setFocus();
    };
    m_printMenu = newJournalPrintMenu(supplierPrintEntries(), m_workspace, this);

    addButton(QStringLiteral("Ajouter"), QStringLiteral("Ajouter"), add);
    addButton(QStringLiteral("Modifier"), QStringLiteral("Modifier"), change);
    addButton(QStringLiteral("Supprimer"), QStringLiteral("Supprimer"), remove);
    QPushButton *print = addButton(QStringLiteral("Imprimer"), QStringLiteral("Imprimer"), {});
    connect(print, &QPushButton::clicked, this,
            [this, print] { m_printMenu->popup(print->mapToGlobal(QPoint(0, print->height()))); });
    addButton(QStringLiteral("Changer Type"), QStringLiteral("Changer Type de +eurs Saisies"), showTypes);
    addButton(QStringLiteral("Corriger Exercice"), QStringLiteral("Corriger Exercice"),
              [this] { correctYears(); });
    addButton(QStringLiteral("Nettoyer la base"), QStringLiteral("Nettoyer la base"), [this] { purge(); });
    addButton(QStringLiteral("Importer"),
              QStringLiteral("Importation des Données à partir d'Excel et Autres"), [this] { importRows(); });
    addButton(QStringLiteral("Export Excel"), QStringLiteral("Export Excel"), [this] { exportRows(); });
    addButton(QStringLiteral("Fermer"), QStringLiteral("Fermer"), [this] { close(); });

    addMenuEntry(QStringLiteral("Ajouter"), add);
    addMenuEntry(QStringLiteral("Modifier"), change);
    addMenuEntry(QStringLiteral("Supprimer"), remove);
    addMenuEntry(QStringLiteral("Changer type de plusieurs saisies"), showTypes);
    addMenuEntry(QStringLiteral("Fermer"), [this] { close(); });
    connect(grid(), &DatasetGrid::rowDoubleClicked, this, change);

    buildTypePanel();
    loadRows();
}

void TFrmsaisie::loadRows() {
    m_browse->load();
}

void TFrmsaisie::closing() {
    dataset().close();
}

// A header numbered by the data module under the active company and year, then its edit window.
void TFrmsaisie::addHeader() {
    auto *window = new TFrmsaisiemaj(m_dm, this);
    Dataset &ds = dataset();
    try {
        ds.append();
        ds.setValue(QStringLiteral("CODESOCIETE"), m_dm.activeCompany.code);
        ds.setValue(QStringLiteral("EXERCICE"), m_dm.activeCompany.exercice);
    } catch (const DbError &e) {
        ds.cancel();
        delete window;
        showDbError(this, e);
        return;
    }
    window->show();
}

void TFrmsaisie::deleteHeader() {
    Dataset &ds = dataset();
    if (!ds.isOpen() || ds.isEmpty() || !confirmDeletion(this))
        return;
    try {
        deleteHeaderWithLines(m_dm, ds);
    } catch (const DbError &e) {
        showDbError(this, e);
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
    connect(buttons[0], &QPushButton::clicked, this, guarded(this, [this] { changeTypes(); }));
    connect(buttons[1], &QPushButton::clicked, m_typePanel, &QWidget::hide);
    static_cast<QVBoxLayout *>(this->layout())->insertWidget(2, m_typePanel);
    m_typePanel->hide();
}

void TFrmsaisie::changeTypes() {
    if (dataset().isEditing())
        dataset().post();
    changeLineType(m_dm, m_oldType->text(), m_newType->text());
    reopenDataset();
    m_typePanel->hide();
}

void TFrmsaisie::correctYears() {
    if (dataset().isEditing())
        dataset().post();
    const YearCorrection result = correctHeaderYears(m_dm, m_dm.activeScope());
    loadRows();
    if (!result.refused.isEmpty())
        showError(this, result.message());
}

void TFrmsaisie::purge() {
    if (QMessageBox::question(
            this, QStringLiteral("Confirmation"),
            QStringLiteral("Voulez-vous effacer les enregistrements des autres exercices ?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    purgeOtherYears(m_dm, m_dm.activeCompany.exercice);
    loadRows();
}

// The import wizard over the headers, with no target preset.
void TFrmsaisie::importRows() {
    ImportWizardDialog dialog(dataset(), &m_dm, this);
    dialog.exec();
    loadRows();
}

// The headers of the active company and year with the net paid, 1 to N, to a workbook; the grid is hidden
// and the window disabled meanwhile.
void TFrmsaisie::exportRows() {
    std::unique_ptr<Dataset> rows = m_dm.newQuery(QStringLiteral("exportsaisie"));
    m_exported = exportQueryRows(this, grid(), m_exporter, *rows, journalExportStatement(), m_dm.activeScope());
}
