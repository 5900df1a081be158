#include "journals/windows/SalaryJournalWindows.h"

#include "data/AppError.h"
#include "data/TDatadeclaration.h"
#include "exchange/windows/ExchangeWindows.h"
#include "exchange/windows/ImportWizardDialog.h"
#include "journals/JournalData.h"
#include "reference/windows/ReferencePickers.h"
#include "report/TableReport.h"
#include "report/windows/ReportPreview.h"
#include "ui/CompanyBrowse.h"
#include "ui/DatasetGrid.h"
#include "ui/Guarded.h"
#include "ui/Messages.h"
#include "ui/WindowRegistry.h"
#include "ui/Workspace.h"

#include <QEvent>
#include <QScopeGuard>

namespace {

const char *const kSelect = "select * from RETENUEPERSONNEL where codesociete=:code and exercice=:exercice";

// The journal's rows of the active company and year with their net, as the workbook receives them.
const char *const kExport =
    "select  CODESOCIETE,EXERCICE,MATRICULE,MOIS,NOMPRENOM,REVENUIMPOSABLE,AVANTAGENATURE,REVENUREINVESTI,"
    "RETENUE,RETENUE20,CONTRIBUTIONSOCIALE,REVENUIMPOSABLE+AVANTAGENATURE-RETENUE-RETENUE20-"
    "CONTRIBUTIONSOCIALE"
    " as NETSERVI  from RETENUEPERSONNEL where codesociete=:code and exercice=:exercice Order by "
    "matricule,mois";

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

CompanyBrowse::Statements statements() {
    const QString select = QString::fromLatin1(kSelect);
    return {select + QStringLiteral(" Order by matricule,mois"),
            select,
            {{QStringLiteral("MATRICULE"), QStringLiteral("MATRICULE,MOIS")},
             {QStringLiteral("MOIS"), QStringLiteral("MOIS,MATRICULE")},
             {QStringLiteral("NOMPRENOM"), QStringLiteral("NOMPRENOM,MOIS")}}};
}

QList<EditField> editFields() {
    QList<EditField> fields = {
        {"Code Société", "CODESOCIETE"},
        {"Année", "EXERCICE"},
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
    fields[0].group = fields[1].group = QStringLiteral("Identité Déclarant");
    fields[0].skipped = fields[1].skipped = true;
    fields.last().skipped = true;
    return fields;
}

// The net depends on five amounts: shown again once any of them is typed.
const QStringList kNetTerms = {QStringLiteral("REVENUIMPOSABLE"), QStringLiteral("AVANTAGENATURE"),
                               QStringLiteral("RETENUE"), QStringLiteral("RETENUE20"),
                               QStringLiteral("CONTRIBUTIONSOCIALE")};

} // namespace

TFrmretenuespersonnel::TFrmretenuespersonnel(TDatadeclaration &dm, QWidget *parent)
    : BrowseWindow(journalData(dm).iretenuepersonnel, QStringLiteral("Retenues  Personnel"),
                   QStringLiteral("<<<  Saisie de des Retenues Personnel >>>"), gridColumns(), parent),
      m_dm(dm) {
    m_browse = std::make_unique<CompanyBrowse>(
        *this, statements(),
        std::map<QString, QString>{{QStringLiteral("Matricule"), QStringLiteral("MATRICULE")},
                                   {QStringLiteral("Mois"), QStringLiteral("MOIS")},
                                   {QStringLiteral("Nom Prénom"), QStringLiteral("NOMPRENOM")}},
        [this] { return m_dm.activeScope(); });

    auto editWindow = [this]() -> QWidget * { return new TFrmretenuepersonnelmaj(m_dm, this); };
    auto add = [this] { addSalaryRow(); };
    auto change = [this, editWindow] { changeRow(editWindow); };
    auto remove = [this] { deleteRow(); };
    auto close = [this] { this->close(); };
    addButton(QStringLiteral("Ajouter"), QStringLiteral("Ajouter"), add);
    addButton(QStringLiteral("Modifier"), QStringLiteral("Modifier"), change);
    addButton(QStringLiteral("Supprimer"), QStringLiteral("Supprimer"), remove);
    auto print = [this] { printRows(); };
    addButton(QStringLiteral("Imprimer"), QStringLiteral("Imprimer"), print);
    addButton(QStringLiteral("Importer"),
              QStringLiteral("Importation des Données à partir d'Excel et Autres"),
              [this] { importFromSpreadsheet(); });
    addButton(QStringLiteral("Export Excel"), QStringLiteral("Export Excel"),
              [this] { exportToSpreadsheet(); });
    addButton(QStringLiteral("Fermer"), QStringLiteral("Fermer"), close);
    addMenuEntry(QStringLiteral("Ajouter"), add);
    addMenuEntry(QStringLiteral("Modifier"), change);
    addMenuEntry(QStringLiteral("Supprimer"), remove);
    addMenuEntry(QStringLiteral("Imprimer"), print);
    addMenuEntry(QStringLiteral("Fermer"), close);
    connect(grid(), &DatasetGrid::rowDoubleClicked, this, change);
    loadRows();
}

TFrmretenuespersonnel::~TFrmretenuespersonnel() = default;

void TFrmretenuespersonnel::loadRows() {
    m_browse->load();
}

// The rows listed, in the grid's order, with their sums: a preview to print or save.
void TFrmretenuespersonnel::printRows() {
    if (!dataset().isOpen() || dataset().isEmpty()) {
        showMessage(this, QStringLiteral("Aucune retenue sur salaire à imprimer."));
        return;
    }
    using report::CellFormat;
    report::TableReport table;
    table.caption = QStringLiteral("Retenues sur Salaires");
    table.title = QStringLiteral("Etat des Retenues sur Salaires");
    table.subtitles = {QStringLiteral("%1   Exercice %2")
                           .arg(m_dm.activeCompany.name.trimmed(), m_dm.activeCompany.exercice)};
    table.orientation = QPageLayout::Landscape;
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
    dataset().fetchRest();
    showReportPreview(report::buildTableReport(table, report::DatasetRows(dataset())), this);
}

void TFrmretenuespersonnel::closing() {
    releaseDataset();
}

// A new row under the active company and year, then its edit window.
void TFrmretenuespersonnel::addSalaryRow() {
    Dataset &ds = dataset();
    bool appended = false;
    try {
        ds.append();
        appended = true;
        ds.setValue(QStringLiteral("CODESOCIETE"), m_dm.activeCompany.code);
        ds.setValue(QStringLiteral("EXERCICE"), m_dm.activeCompany.exercice);
    } catch (const AppError &e) {
        if (appended)
            ds.cancel();
        showAppError(this, e);
        return;
    }
    (new TFrmretenuepersonnelmaj(m_dm, this))->show();
}

// The company and year of each row come from the file: rows of another year are stored but not listed.
void TFrmretenuespersonnel::importFromSpreadsheet() {
    ImportWizardDialog dialog(dataset(), &m_dm, this);
    dialog.usePreset(QStringLiteral("RETENUEPERSONNEL"), m_dm.spreadsheetFolder);
    dialog.exec();
    loadRows();
}

void TFrmretenuespersonnel::exportToSpreadsheet() {
    auto rows = m_dm.newQuery(QStringLiteral("exportretenuespersonnel"));
    m_exported =
        exportQueryRows(this, grid(), m_exporter, *rows, QString::fromLatin1(kExport), m_dm.activeScope());
}

TFrmretenuepersonnelmaj::TFrmretenuepersonnelmaj(TDatadeclaration &dm, QWidget *parent)
    : EditWindow(journalData(dm).iretenuepersonnel, QStringLiteral("Mise à Jour des Retenues personnel"),
                 editFields(), Policy::ConfirmThenSaveOnClose, parent),
      m_dm(dm) {
    setFieldReadOnly(QStringLiteral("NETSERVIS"), true);
    if (QWidget *matricule = editor(QStringLiteral("Matricule")))
        matricule->installEventFilter(this);
    setFieldLeftHandler([this](const QString &column) {
        if (column == QLatin1String("MATRICULE"))
            chooseEmployee();
        else if (kNetTerms.contains(column))
            loadField(QStringLiteral("NETSERVIS"));
    });
}

bool TFrmretenuepersonnelmaj::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonDblClick && watched == editor(QStringLiteral("Matricule"))) {
        runGuarded(this, [this] { chooseEmployee(); });
        return true;
    }
    return EditWindow::eventFilter(watched, event);
}

// The employee whose number is typed, or else the one picked in the list; its number and name fill the row.
void TFrmretenuepersonnelmaj::chooseEmployee() {
    Dataset &row = dataset();
    // The list takes the focus from "Matricule", which is its leaving again: one choice at a time.
    if (!row.isEditing() || m_choosing)
        return;
    m_choosing = true;
    const auto done = qScopeGuard([this] { m_choosing = false; });
    const auto personnel =
        lookupOrPick(m_dm, ReferenceList::Personnel, row.text(QStringLiteral("MATRICULE")), this);
    if (!personnel || !row.isEditing())
        return;
    row.setValue(QStringLiteral("MATRICULE"), personnel->value(QStringLiteral("MATRICULE")));
    row.setValue(QStringLiteral("NOMPRENOM"), personnel->value(QStringLiteral("NOMPRENOM")));
    loadField(QStringLiteral("MATRICULE"));
    loadField(QStringLiteral("NOMPRENOM"));
}

void registerSalaryJournalWindows(WindowRegistry &registry) {
    registry.add(QStringLiteral("TFrmretenuespersonnel"),
                 [](Workspace &w) -> QWidget * { return new TFrmretenuespersonnel(w.dm()); });
}
