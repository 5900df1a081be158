#include "journals/windows/TFrmsaisieclient.h"

#include "data/DbError.h"
#include "data/TDatadeclaration.h"
#include "journals/JournalLineColumns.h"
#include "journals/SupplierJournal.h"
#include "journals/windows/JournalPrintMenu.h"
#include "journals/windows/TFrmsaisie.h"
#include "reference/windows/ReferencePickers.h"
#include "ui/DatasetGrid.h"
#include "ui/Messages.h"
#include "ui/Workspace.h"

#include <QMenu>
#include <QPushButton>

namespace {

const QString kScoped =
    QStringLiteral("select * from retenueclient where codesociete=:code and exercice=:exercice");

QList<GridColumn> clientColumns() {
    return {{QStringLiteral("N°Ordre"), QStringLiteral("NUMERO")},
            {QStringLiteral("Date Retenue"), QStringLiteral("DATERETENUE")},
            {QStringLiteral("Code"), QStringLiteral("CODE")},
            {QStringLiteral("Id.Bénéficiaire"), QStringLiteral("IDENTIFIANT")},
            {QStringLiteral("Nom Prénom Ou Raison Sociale"), QStringLiteral("NOMBENEFICIARE")},
            {QStringLiteral("Montant Brut"), QStringLiteral("MONTANTBRUT")},
            {QStringLiteral("Montant Ret."), QStringLiteral("MONTANTRETENUE")},
            {QStringLiteral("Date Dec."), QStringLiteral("DATEDECLARATION")},
            {QStringLiteral("Type Ret"), QStringLiteral("TYPERETENUE")}};
}

QList<EditField> clientFields() {
    const QStringList identifierTypes = {
        QStringLiteral("1: Matricule Fiscal"), QStringLiteral("2: N° CIN"), QStringLiteral("3: N° C.Séjour"),
        QStringLiteral("4: Ident des Person. Non Domic. Ni Etablies En Tunisie")};
    const QStringList persons = {QStringLiteral("1: Personne Physique"),
                                 QStringLiteral("2: Personne Morale")};
    QList<EditField> fields = {
        {"N°Ordre", "NUMERO", FieldKind::Integer},
        {"Date de la Retenue", "DATERETENUE", FieldKind::Date},
        {"Date de déclaration", "DATEDECLARATION", FieldKind::Date},
        {"Code Tiers", "CODE", FieldKind::Integer},
        {"Type Identifiant", "TYPEIDENTIFIANT", FieldKind::Choice, false, identifierTypes},
        {"Identifiant Tiers", "IDENTIFIANT"},
        {"Nom & Prénom Our Raison Sociale", "NOMBENEFICIARE"},
        {"Dernière Adresse du Bénéficiaire", "ADRESSE"},
        {"Activité", "ACTIVITE"},
        {"Personne Physique/Morale", "PHYSIQUEMORALE", FieldKind::Choice, false, persons},
        {"Type de la Retenue", "TYPERETENUE", FieldKind::Integer},
        {"Libellé", "LIBELLERETENUE"},
        {"Type des Montants", "TYPEMONTANTS", FieldKind::Choice, false, commercialAmountChoices()},
        {"Factures/Objet", "LISTEFACTURE"},
        {"Montant Brut", "MONTANTBRUT", FieldKind::Amount},
        {"Taux de la Retenue", "TAUX", FieldKind::Amount},
        {"Montant de la Retenue", "MONTANTRETENUE", FieldKind::Amount},
        {"Code Déclarant", "CODESOCIETE"},
        {"Exercice", "EXERCICE"},
    };
    for (EditField &f : fields)
        if (f.column == QLatin1String("TAUX"))
            f.mask = QStringLiteral("# ##0.00"); // a rate, in percent
    for (int i = fields.size() - 2; i < fields.size(); ++i) {
        fields[i].group = QStringLiteral("Identité Déclarant");
        fields[i].skipped = true;
    }
    return fields;
}

} // namespace

TFrmsaisieclient::TFrmsaisieclient(Workspace &workspace, QWidget *parent)
    : BrowseWindow(workspace.dm().iretenueclient, QStringLiteral("Retenues Clients"),
                   QStringLiteral("<<<  Saisie des Retenues à la Source effectuées par les Clients>>>"),
                   clientColumns(), parent),
      m_workspace(workspace), m_dm(workspace.dm()) {
    m_browse = std::make_unique<CompanyBrowse>(
        *this,
        CompanyBrowse::Statements{kScoped + QStringLiteral(" Order by Numero,Dateretenue"), kScoped,
                                  journalSearchOrders()},
        journalSearchCaptions(), [this] { return m_dm.activeScope(); });
    new WheelRowNavigator(grid(), dataset());

    auto editWindow = [this]() -> QWidget * { return new Tfrmsaisieclientmaj(m_dm, this); };
    auto add = [this] { addWithholding(); };
    auto change = [this, editWindow] { changeRow(editWindow); };
    auto remove = [this] { deleteRow(); };
    m_printMenu = newJournalPrintMenu(clientPrintEntries(), m_workspace, this);

    addButton(QStringLiteral("Ajouter"), QStringLiteral("Ajouter"), add);
    addButton(QStringLiteral("Modifier"), QStringLiteral("Modifier"), change);
    addButton(QStringLiteral("Supprimer"), QStringLiteral("Supprimer"), remove);
    QPushButton *print = addButton(QStringLiteral("Imprimer"), QStringLiteral("Imprimer"), {});
    connect(print, &QPushButton::clicked, this,
            [this, print] { m_printMenu->popup(print->mapToGlobal(QPoint(0, print->height()))); });
    print->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(print, &QWidget::customContextMenuRequested, this,
            [this, print](const QPoint &at) { m_printMenu->popup(print->mapToGlobal(at)); });
    addButton(QStringLiteral("Fermer"), QStringLiteral("Fermer"), [this] { close(); });

    addMenuEntry(QStringLiteral("Ajouter"), add);
    addMenuEntry(QStringLiteral("Modifier"), change);
    addMenuEntry(QStringLiteral("Supprimer"), remove);
    addMenuEntry(QStringLiteral("Fermer"), [this] { close(); });
    connect(grid(), &DatasetGrid::rowDoubleClicked, this, change);
    loadRows();
}

void TFrmsaisieclient::loadRows() {
    m_browse->load();
}

void TFrmsaisieclient::closing() {
    dataset().close();
}

void TFrmsaisieclient::addWithholding() {
    auto *window = new Tfrmsaisieclientmaj(m_dm, this);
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

Tfrmsaisieclientmaj::Tfrmsaisieclientmaj(TDatadeclaration &dm, QWidget *parent)
    : EditWindow(dm.iretenueclient, QStringLiteral("Saisie des Retenues Clients"), clientFields(),
                 Policy::ConfirmThenSaveOnClose, parent),
      m_dm(dm) {
    setFieldReadOnly(QStringLiteral("CODESOCIETE"), true);
    setFieldReadOnly(QStringLiteral("EXERCICE"), true);
    arrangeInColumns(2);
    setFieldLeftHandler([this](const QString &column) { fieldLeft(column); });
}

void Tfrmsaisieclientmaj::fieldLeft(const QString &column) {
    Dataset &row = dataset();
    if (column == QLatin1String("CODE")) {
        if (lookupOrPick(m_dm.Itiers, QStringLiteral("CODE"), row.text(column),
                         [this] { runSelectionDialog(new TFrmtiersselect(m_dm, this)); }) &&
            row.isEditing()) {
            copyBeneficiary(m_dm.Itiers, row);
            loadFields();
        }
    } else if (column == QLatin1String("TYPERETENUE")) {
        if (lookupOrPick(m_dm.ityperetenue, QStringLiteral("NUMEROTYPE"), row.text(column),
                         [this] { runSelectionDialog(new TFrmtyperetenueselect(m_dm, this)); }) &&
            row.isEditing()) {
            copyWithholdingType(m_dm.ityperetenue, row, true);
            loadFields();
        }
    } else if (column == QLatin1String("MONTANTBRUT")) {
        row.setValue(QStringLiteral("MONTANTRETENUE"), withheldAmount(row));
        loadField(QStringLiteral("MONTANTRETENUE"));
    }
}
