/*
 * Builds the salary withholding journal: a browse window over iretenuepersonnel with a print, a
 * spreadsheet import and an export, and an entry window for one employee's month. The grid, the
 * print and the entry window show a column NETSERVIS. The export statement computes its own net,
 * NETSERVI, as taxable income + benefits in kind − withholding − 20% withholding − social
 * contribution; for example 1000 + 100 − 150 − 0 − 10 = 940. In the entry window NETSERVIS is
 * read-only, and it is reloaded from the row whenever one of those five amounts is left.
 */
#include "journals/windows/SalaryJournalWindows.h"

#include "data/TDatadeclaration.h"
#include "exchange/windows/ExchangeWindows.h"
#include "exchange/windows/ImportWizardDialog.h"
#include "journals/JournalData.h"
#include "report/TableReport.h"
#include "report/windows/ReportPreview.h"
#include "ui/DatasetGrid.h"
#include "ui/Messages.h"
#include "ui/WindowRegistry.h"
#include "ui/Workspace.h"

namespace {

// The journal's rows of the active company and year with their net, as the workbook receives them.
const char *const kExport =
    "select  CODESOCIETE,EXERCICE,MATRICULE,MOIS,NOMPRENOM,REVENUIMPOSABLE,AVANTAGENATURE,REVENUREINVESTI,"
    "RETENUE,RETENUE20,CONTRIBUTIONSOCIALE,REVENUIMPOSABLE+AVANTAGENATURE-RETENUE-RETENUE20-"
    "CONTRIBUTIONSOCIALE"
    " as NETSERVI  from RETENUEPERSONNEL where codesociete=:code and exercice=:exercice Order by "
    "matricule,mois";

// printRows also builds its report columns from this list, so any column added here appears in the
// print as well.
QList<GridColumn> gridColumns() {
    return {{QStringLiteral("Matricule"), QStringLiteral("MATRICULE")},
            {QStringLiteral("Mois"), QStringLiteral("MOIS")},
            {QStringLiteral("Nom Prénom"), QStringLiteral("NOMPRENOM")},
            {QStringLiteral("Revenu Impos."), QStringLiteral("REVENUIMPOSABLE")},
            {QStringLiteral("Rev. Réinv."), QStringLiteral("REVENUREINVESTI")},
            {QStringLiteral("Ret. Opérées"), QStringLiteral("RETENUE")},
            {QStringLiteral("Retenue 20%"), QStringLiteral("RETENUE20")},
            {QStringLiteral("C.S.S"), QStringLiteral("CONTRIBUTIONSOCIALE")},
            {QStringLiteral("Montant Net Servi"), QStringLiteral("NETSERVIS")}};
}

// Unlike the other journals, the identity fields ("Code Société", "Année") come first here, ahead
// of the employee's fields.
QList<EditField> editFields() {
    QList<EditField> fields =
        journalIdentityFields("Code Société", "Année") +
        QList<EditField>{
            {"Matricule", "MATRICULE"},
            {"Mois", "MOIS", FieldKind::Integer},
            {"Nom  Prénom", "NOMPRENOM", FieldKind::Text, true},
            {"Revenu Imposable", "REVENUIMPOSABLE", FieldKind::Amount},
            {"Valeur des Avantages en Nature ", "AVANTAGENATURE", FieldKind::Amount},
            {"Montant Réinvesti", "REVENUREINVESTI", FieldKind::Amount},
            {"Retenus Opérées Selon le Régime Commun", "RETENUE", FieldKind::Amount},
            {"Retenus 20%", "RETENUE20", FieldKind::Amount},
            {"Contribution Sociale de Solidarité", "CONTRIBUTIONSOCIALE", FieldKind::Amount},
            {"Montant Net Servi", "NETSERVIS", FieldKind::Amount},
        };
    // The flag goes on whichever field was appended last, which is NETSERVIS now. Adding a field
    // after it would move the flag.
    fields.last().skipped = true;
    return fields;
}

// The net depends on five amounts: shown again once any of them is typed.
const QStringList kNetTerms = {QStringLiteral("REVENUIMPOSABLE"), QStringLiteral("AVANTAGENATURE"),
                               QStringLiteral("RETENUE"), QStringLiteral("RETENUE20"),
                               QStringLiteral("CONTRIBUTIONSOCIALE")};

} // namespace

// The print entry's factory ignores the workspace it receives and returns printRows() of this
// window. Its second string matches the object name the preview is given.
TFrmretenuespersonnel::TFrmretenuespersonnel(Workspace &workspace, QWidget *parent)
    : JournalBrowseWindow(
          workspace, journalData(workspace.dm()).iretenuepersonnel,
          {QStringLiteral("RETENUEPERSONNEL"),
           QStringLiteral("Retenues  Personnel"),
           QStringLiteral("<<<  Saisie de des Retenues Personnel >>>"),
           gridColumns(),
           QStringLiteral("matricule,mois"),
           {{"Matricule", "MATRICULE,MOIS"}, {"Mois", "MOIS,MATRICULE"}, {"Nom Prénom", "NOMPRENOM,MOIS"}},
           {{QStringLiteral("Etat des Retenues sur Salaires"), QStringLiteral("TFrmetatretenuespersonnel"),
             [this](Workspace &) { return printRows(); }}}},
          parent) {
    // Two buttons are added beside the standard ones. Their lambdas capture this, so they live and
    // die with the window.
    setUp({{QStringLiteral("Importer"), QStringLiteral("Importation des Données à partir d'Excel et Autres"),
            [this] { importFromSpreadsheet(); }},
           {QStringLiteral("Export Excel"), QStringLiteral("Export Excel"),
            [this] { exportToSpreadsheet(); }}});
}

JournalEditWindow *TFrmretenuespersonnel::newEditWindow() {
    return new TFrmretenuepersonnelmaj(m_dm, this);
}

// The rows listed, in the grid's order, with their sums: a preview to print or save; none, after saying
// so, when no row is listed.
QWidget *TFrmretenuespersonnel::printRows() {
    // A closed or empty dataset gives a message and a null preview instead of an empty report.
    if (!dataset().isOpen() || dataset().isEmpty()) {
        showMessage(this, QStringLiteral("Aucune retenue sur salaire à imprimer."));
        return nullptr;
    }
    using report::CellFormat;
    report::TableReport table;
    table.caption = QStringLiteral("Retenues sur Salaires");
    table.title = QStringLiteral("Etat des Retenues sur Salaires");
    table.subtitles = {QStringLiteral("%1   Exercice %2")
                           .arg(m_dm.activeCompany.name.trimmed(), m_dm.activeCompany.exercice)};
    table.orientation = QPageLayout::Landscape;
    // Every column except MATRICULE, MOIS and NOMPRENOM counts as an amount. MOIS prints as a
    // number and NOMPRENOM as text 2.5 times wider. The amount flag is passed again as the last
    // member.
    for (const GridColumn &c : gridColumns()) {
        const bool amount = c.field != QLatin1String("MATRICULE") && c.field != QLatin1String("MOIS") &&
                            c.field != QLatin1String("NOMPRENOM");
        table.columns.push_back(
            {c.caption,
             {c.field},
             amount ? CellFormat::Amount
                    : (c.field == QLatin1String("MOIS") ? CellFormat::Number : CellFormat::Text),
             c.field == QLatin1String("NOMPRENOM") ? 2.5 : 1.0,
             amount});
    }
    table.totals = {{QStringLiteral("Totaux")}};
    // The rows not yet fetched are read first, so the report covers every listed row and not only
    // those fetched so far.
    dataset().fetchRest();
    auto *preview = new ReportPreview(report::buildTableReport(table, report::DatasetRows(dataset())));
    preview->setObjectName(QStringLiteral("TFrmetatretenuespersonnel"));
    return preview;
}

// The company and year of each row come from the file: rows of another year are stored but not listed.
void TFrmretenuespersonnel::importFromSpreadsheet() {
    ImportWizardDialog dialog(dataset(), &m_dm, this);
    // The wizard starts on the RETENUEPERSONNEL preset in the configured spreadsheet folder. The
    // rows are reloaded whatever the dialog's outcome.
    dialog.usePreset(QStringLiteral("RETENUEPERSONNEL"), m_dm.spreadsheetFolder);
    dialog.exec();
    loadRows();
}

void TFrmretenuespersonnel::exportToSpreadsheet() {
    // The statement runs with the active scope for its :code and :exercice. The result of
    // exportQueryRows is kept in m_exported, which exportedFile() returns.
    auto rows = m_dm.newQuery(QStringLiteral("exportretenuespersonnel"));
    m_exported =
        exportQueryRows(this, grid(), m_exporter, *rows, QString::fromLatin1(kExport), m_dm.activeScope());
}

TFrmretenuepersonnelmaj::TFrmretenuepersonnelmaj(TDatadeclaration &dm, QWidget *parent)
    : JournalEditWindow(dm, journalData(dm).iretenuepersonnel,
                        QStringLiteral("Mise à Jour des Retenues personnel"), editFields(),
                        kEmployeeBeneficiary, parent) {
    // NETSERVIS can only be shown, never typed, and otherFieldLeft refreshes it.
    setFieldReadOnly(QStringLiteral("NETSERVIS"), true);
}

// Leaving any column outside the five terms does nothing here.
void TFrmretenuepersonnelmaj::otherFieldLeft(const QString &column) {
    if (kNetTerms.contains(column))
        loadField(QStringLiteral("NETSERVIS"));
}

void registerSalaryJournalWindows(WindowRegistry &registry) {
    // The key is the class name. The factory returns a QWidget pointer, as the registry expects.
    registry.add(QStringLiteral("TFrmretenuespersonnel"),
                 [](Workspace &w) -> QWidget * { return new TFrmretenuespersonnel(w); });
}
