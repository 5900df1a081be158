/*
 * Builds the browse and edit windows for withholding types, third parties and personnel, and
 * registers these browse windows by name together with the company windows. Each browse window
 * sits on a dataset taken from referenceData(dm). It sets up its search and adds the entry
 * buttons, whose edit window is created anew for each action over the same dataset, and it reopens
 * the dataset last. The edit windows declare their fields and use ConfirmThenSaveOnClose. The
 * third-party edit window also takes buttons and field notes contributed through
 * WindowExtensions::global().
 */
#include "reference/windows/ReferenceWindows.h"

#include "data/TDatadeclaration.h"
#include "exchange/windows/ImportWizardDialog.h"
#include "reference/IdentifierTypes.h"
#include "reference/ReferenceData.h"
#include "reference/windows/CompanyWindows.h"
#include "ui/DatasetGrid.h"
#include "ui/Guarded.h"
#include "ui/Messages.h"
#include "ui/WindowExtensions.h"
#include "ui/WindowRegistry.h"
#include "ui/Workspace.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QPushButton>

namespace {

// The buttons every reference browse window has; "Modifier" is also a double click on a row.
template <typename EditWindowType> void addEntryButtons(BrowseWindow *w, TDatadeclaration &dm) {
    // `make` builds a new edit window of the given type, parented to the browse window, each time
    // Ajouter or Modifier runs. It holds `dm` by reference, so `dm` must outlive the window.
    auto make = [w, &dm]() -> QWidget * { return new EditWindowType(dm, w); };
    w->addButton(QStringLiteral("Ajouter"), QString(), [w, make] { w->addRow(make); });
    w->addButton(QStringLiteral("Modifier"), QString(), [w, make] { w->changeRow(make); });
    w->addButton(QStringLiteral("Supprimer"), QString(), [w] { w->deleteRow(); });
    w->addButton(QStringLiteral("Imprimer"), QString(), {});
    // A double click runs the same changeRow as Modifier, with a new edit window each time.
    QObject::connect(w->grid(), &DatasetGrid::rowDoubleClicked, w, [w, make] { w->changeRow(make); });
}

void addCloseButton(BrowseWindow *w) {
    w->addButton(QStringLiteral("Fermer"), QString(), [w] { w->close(); });
}

} // namespace

QList<GridColumn> TFrmtyperetenue::columns() {
    return {{"N°Type", "NUMEROTYPE"}, {"Désignation Type", "DESIGNATION"}, {"Taux", "TAUX"}};
}

// The keys are the captions the search offers and the values the columns they filter; as a
// std::map it lists them in key order, not in the order written here.
std::map<QString, QString> TFrmtyperetenue::searchCaptions() {
    return {{"N°Type", "NUMEROTYPE"}, {"Désignation Type", "Designation"}, {"Taux", "Taux"}};
}

TFrmtyperetenue::TFrmtyperetenue(TDatadeclaration &dm, QWidget *parent)
    : BrowseWindow(referenceData(dm).ityperetenue, QStringLiteral("Types des Retenue"),
                   QStringLiteral("<<<  Types des Retenues >>>"), columns(), parent) {
    // The search runs over the plain TYPERETENUE table.
    enableSearch(searchCaptions(), BrowseSearch::plainTable(QStringLiteral("TYPERETENUE")));
    grid()->wrapColumn(1, 70); // the designations whole: types 4, 5 and 6 differ at their end
    addEntryButtons<TFrmtyperetenuemaj>(this, dm);
    addCloseButton(this);
    // The dataset is reopened only once the grid, search and buttons are in place.
    reopenDataset();
}

void TFrmtyperetenue::closing() {
    // The result of releaseDataset is ignored here, whereas TFrmpersonnel::closing resets its
    // statement only when it is true.
    releaseDataset();
}

// NUMEROTYPE is entered as an integer and TAUX as an amount; the designation keeps the default
// field kind.
QList<EditField> TFrmtyperetenuemaj::fields() {
    return {
        {"N°Type", "NUMEROTYPE", FieldKind::Integer},
        {"Désignation Type", "DESIGNATION"},
        {"Taux", "TAUX", FieldKind::Amount},
    };
}

TFrmtyperetenuemaj::TFrmtyperetenuemaj(TDatadeclaration &dm, QWidget *parent)
    : EditWindow(referenceData(dm).ityperetenue, QStringLiteral("Mise à Jour des Types de Retenues"),
                 fields(), Policy::ConfirmThenSaveOnClose, parent) {}

QList<GridColumn> TFrmtiersgrille::columns() {
    return {{"Code", "CODE"},
            {"Nom Tiers", "NOMBENEFICIAIRE"},
            {"Type Id", "TYPEIDENTIFIANT"},
            {"Identifiant", "IDENTIFIANT"},
            {"Adresse", "ADRESSE"},
            {"Activité", "ACTIVITE"}};
}

std::map<QString, QString> TFrmtiersgrille::searchCaptions() {
    // This search lists only code, name and identifier, although the grid shows six columns.
    return {{"Code", "code"}, {"Nom Tiers", "NOMBENEFICIAIRE"}, {"Identifiant", "Identifiant"}};
}

TFrmtiersgrille::TFrmtiersgrille(TDatadeclaration &dm, QWidget *parent)
    : BrowseWindow(referenceData(dm).Itiers, QStringLiteral("Tiers"),
                   QStringLiteral("<<<  Saisie des Tiers >>>"), columns(), parent) {
    enableSearch(searchCaptions(), BrowseSearch::plainTable(QStringLiteral("TIERS")));
    addEntryButtons<TFrmtiersmaj>(this, dm);
    // The wizard runs modally on the window's dataset with the TIERS preset, starting from the
    // spreadsheet folder; the dataset is reopened after exec returns, whatever the outcome, so
    // imported rows show up.
    addButton(QStringLiteral("importer"),
              QStringLiteral("Importation des Données à partir d'Excel et Autres"), [this, &dm] {
                  ImportWizardDialog dialog(dataset(), &dm, this);
                  dialog.usePreset(QStringLiteral("TIERS"), dm.spreadsheetFolder);
                  dialog.exec();
                  reopenDataset();
              });
    addCloseButton(this);
    // The shared third-party dataset is closed before its statement is replaced. This window
    // orders by code, while the selection dialog's own dataset orders by identifiant.
    dataset().close();
    dataset().setSql(QStringLiteral("select * from tiers Order by code"));
    reopenDataset();
}

QList<EditField> TFrmtiersmaj::fields() {
    return {
        {"Code", "CODE", FieldKind::Integer},
        {"Type Identifiant", "TYPEIDENTIFIANT", FieldKind::Choice, false,
         identifierTypeChoices(IdentifierLabels::ThirdParty)},
        {"Identifiant du Bénéficiaire", "IDENTIFIANT", FieldKind::Text, true},
        {"Physique/Morale", "PHYSIQUEMORALE", FieldKind::Choice, false,
         personChoices(IdentifierLabels::ThirdParty)},
        {"Nom ou Raison Sociale", "NOMBENEFICIAIRE", FieldKind::Text, true},
        {"Activité", "ACTIVITE", FieldKind::Text, true},
        {"Dernière Adresse du Tiers", "ADRESSE", FieldKind::Text, true},
    };
}

TFrmtiersmaj::TFrmtiersmaj(TDatadeclaration &dm, QWidget *parent)
    : EditWindow(referenceData(dm).Itiers, QStringLiteral("Mise à Jour des Tiers"), fields(),
                 Policy::ConfirmThenSaveOnClose, parent) {
    // The buttons other subsystems add for the third party in entry.
    for (const WindowButton &extension : WindowExtensions::global().buttons(place::thirdParty)) {
        auto *b = new QPushButton(extension.caption, this);
        b->setToolTip(extension.hint);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this,
                guarded(this, [this, &dm, run = extension.run] { run(*this, dm, dataset()); }));
        // A contributed button is placed only when the window's layout is a QBoxLayout; otherwise
        // it stays an unplaced child.
        if (auto *box = qobject_cast<QBoxLayout *>(layout()))
            box->addWidget(b);
    }
    // Their warnings about a field just left, which never block the entry.
    setFieldLeftHandler([this](const QString &column) {
        // Column names are compared case-insensitively. Every matching note with a non-empty text
        // shows its own message, so two notes on one field show two messages.
        for (const WindowNote &n : WindowExtensions::global().notes(place::thirdParty))
            if (n.column.compare(column, Qt::CaseInsensitive) == 0)
                if (const QString text = n.note(dataset()); !text.isEmpty())
                    showMessage(this, text);
    });
}

QList<GridColumn> TFrmpersonnel::columns() {
    return {{"Matricule", "MATRICULE"},       {"Nom Prénom", "NOMPRENOM"}, {"Adresse", "ADRESSE"},
            {"Identifiant", "IDENTIFIANT"},   {"Nb Enf", "ENFANT"},        {"Etat Civil", "ETATCIVIL"},
            {"Emploi Occupé", "EMPLOIOCCUPE"}};
}

std::map<QString, QString> TFrmpersonnel::searchCaptions() {
    return {{"Matricule", "Matricule"},
            {"Nom Prénom", "Nomprenom"},
            {"Adresse", "Adresse"},
            {"Identifiant", "Identifiant"},
            {"Emploi Occupé", "EmploiOccupe"}};
}

TFrmpersonnel::TFrmpersonnel(TDatadeclaration &dm, QWidget *parent)
    : BrowseWindow(referenceData(dm).ipersonnel, QStringLiteral("Personnel"),
                   QStringLiteral("<<<  Saisie de des Identités du Personnel >>>"), columns(), parent) {
    enableSearch(searchCaptions(), BrowseSearch::plainTable(QStringLiteral("PERSONNEL")));
    addEntryButtons<TFrmpersonnelmaj>(this, dm);
    addCloseButton(this);
    reopenDataset();
}

void TFrmpersonnel::closing() {
    // The personnel statement, ordered by matricule, is set back only when releaseDataset returns
    // true.
    if (releaseDataset())
        dataset().setSql(QStringLiteral("select * from personnel Order by matricule "));
}

QList<EditField> TFrmpersonnelmaj::fields() {
    return {
        {"Matricule", "MATRICULE"},
        {"Nom Prénom", "NOMPRENOM", FieldKind::Text, true},
        {"Emploi Occupé", "EMPLOIOCCUPE", FieldKind::Text, true},
        {"Dernière Adresse du Bénéficiaire", "ADRESSE", FieldKind::Text, true},
        {"Situation Familiale",
         "ETATCIVIL",
         FieldKind::Choice,
         false,
         {QStringLiteral("1: Célibataire"), QStringLiteral("2: Marié"), QStringLiteral("3:Divorcé"),
          QStringLiteral("4:Veuf")}},
        {"Nombre d'Enfant à Charge", "ENFANT", FieldKind::Integer},
        {"Type Identifiant", "TYPEIDENTIFIANT", FieldKind::Choice, false,
         identifierTypeChoices(IdentifierLabels::Journal, "23")},
        {"Identifiant", "IDENTIFIANT"},
        {"Date début de la Période de Travail", "DATEDEBUT", FieldKind::Date},
        {"Date fin de la Période de Travail", "DATEFIN", FieldKind::Date},
    };
}

TFrmpersonnelmaj::TFrmpersonnelmaj(TDatadeclaration &dm, QWidget *parent)
    : EditWindow(referenceData(dm).ipersonnel, QStringLiteral("Mise à Jour du Personnel"), fields(),
                 Policy::ConfirmThenSaveOnClose, parent) {}

// Each window is registered under its class name as a string, and each factory builds a new window
// on every call. Tfrmsocietes receives the whole workspace, and the others only its data module,
// through w.dm().
void registerReferenceWindows(WindowRegistry &registry) {
    registry.add(QStringLiteral("Tfrmsocietes"), [](Workspace &w) { return new Tfrmsocietes(w); });
    registry.add(QStringLiteral("TFrminitialisation"),
                 [](Workspace &w) { return new TFrminitialisation(w.dm()); });
    registry.add(QStringLiteral("TFrmtyperetenue"), [](Workspace &w) { return new TFrmtyperetenue(w.dm()); });
    registry.add(QStringLiteral("TFrmtiersgrille"), [](Workspace &w) { return new TFrmtiersgrille(w.dm()); });
    registry.add(QStringLiteral("TFrmpersonnel"), [](Workspace &w) { return new TFrmpersonnel(w.dm()); });
}
