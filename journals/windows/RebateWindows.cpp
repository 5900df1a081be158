#include "journals/windows/RebateWindows.h"

#include "data/AppError.h"
#include "data/TDatadeclaration.h"
#include "journals/JournalData.h"
#include "journals/JournalReports.h"
#include "journals/windows/JournalPrints.h"
#include "reference/windows/ReferencePickers.h"
#include "ui/CompanyBrowse.h"
#include "ui/DatasetGrid.h"
#include "ui/Guarded.h"
#include "ui/Messages.h"
#include "ui/WindowRegistry.h"
#include "ui/Workspace.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

const QStringList kIdentifierTypes = {
    QStringLiteral("1: Matricule Fiscal"), QStringLiteral("2: N° CIN"), QStringLiteral("3: N° C.Séjour"),
    QStringLiteral("4: Ident des Person. Non Domic. Ni Etablies En Tunisie")};
const QStringList kPersons = {QStringLiteral("1: Personne Physique"), QStringLiteral("2: Personne Morale")};

CompanyBrowse::Statements statements() {
    return {QStringLiteral("select * from ristourne where codesociete=:code and exercice=:exercice Order by "
                           "Numero,Dateristourne"),
            QStringLiteral("select * from ristourne where codesociete=:code and exercice=:exercice"),
            {{QStringLiteral("NUMERO"), QStringLiteral("NUMERO, IDENTIFIANT")},
             {QStringLiteral("DATERISTOURNE"), QStringLiteral("DATERISTOURNE, IDENTIFIANT")},
             {QStringLiteral("CODE"), QStringLiteral("CODE, IDENTIFIANT")}}};
}

std::map<QString, QString> searchCaptions() {
    return {{QStringLiteral("N°Ordre"), QStringLiteral("NUMERO")},
            {QStringLiteral("Date Ristourne"), QStringLiteral("DATERISTOURNE")},
            {QStringLiteral("Code"), QStringLiteral("CODE")},
            {QStringLiteral("Id.Bénéficiaire"), QStringLiteral("IDENTIFIANT")},
            {QStringLiteral("Nom Prénom Ou Raison Sociale"), QStringLiteral("NOMBENEFICIARE")}};
}

} // namespace

QList<GridColumn> Tfrmristourne::columns() {
    return {{"N°Ordre", "NUMERO"},
            {"Date Ristourne", "DATERISTOURNE"},
            {"Code", "CODE"},
            {"Id.Bénéficiaire", "IDENTIFIANT"},
            {"Nom Prénom Ou Raison Sociale", "NOMBENEFICIARE"},
            {"Montant Ristourne", "MONTANTRISTOURNE"},
            {"Montant Espece", "MONTANTESPECE"}};
}

Tfrmristourne::Tfrmristourne(Workspace &workspace, QWidget *parent)
    : BrowseWindow(journalData(workspace.dm()).IRISTOURNE, QStringLiteral("Retenues Quotidiènnes"),
                   QStringLiteral("<<<  Saisie Quotidienne des Ristournes>>>"), columns(), parent),
      m_workspace(workspace), m_printMenu(new QMenu(this)) {
    TDatadeclaration &dm = workspace.dm();
    m_browse = std::make_unique<CompanyBrowse>(*this, statements(), searchCaptions(),
                                               [&dm] { return dm.activeScope(); });
    auto editWindow = [this, &dm]() -> QWidget * { return new TFrmristournemaj(dm, this); };
    auto change = [this, editWindow] { changeRow(editWindow); };
    addButton(QStringLiteral("Ajouter"), QStringLiteral("Ajouter"), [this] { addRebate(); });
    addButton(QStringLiteral("Modifier"), QStringLiteral("Modifier"), change);
    addButton(QStringLiteral("Supprimer"), QStringLiteral("Supprimer"), [this] { deleteRow(); });
    QPushButton *print = addButton(QStringLiteral("Imprimer"), QStringLiteral("Imprimer"), {});
    print->setMenu(m_printMenu);
    for (const JournalReportMember &member : journalReportMembers()) {
        if (member.side != JournalSide::Rebate)
            continue;
        m_printMenu->addAction(QString::fromUtf8(member.menuEntry), this, [this, &member] {
            runGuarded(this, [this, &member] {
                if (QWidget *preview = runJournalReport(m_workspace, member))
                    m_workspace.showWindow(preview);
            });
        });
    }
    addButton(QStringLiteral("Fermer"), QStringLiteral("Fermer"), [this] { close(); });
    connect(grid(), &DatasetGrid::rowDoubleClicked, this, change);
    m_browse->load();
}

Tfrmristourne::~Tfrmristourne() = default;

void Tfrmristourne::addRebate() {
    auto *window = new TFrmristournemaj(m_workspace.dm(), this);
    try {
        dataset().append();
        dataset().setValue(QStringLiteral("CODESOCIETE"), m_workspace.dm().activeCompany.code);
        dataset().setValue(QStringLiteral("EXERCICE"), m_workspace.dm().activeCompany.exercice);
    } catch (const AppError &e) {
        delete window;
        if (dataset().isEditing())
            dataset().cancel();
        showAppError(this, e);
        return;
    }
    window->show();
}

void Tfrmristourne::closing() {
    releaseDataset();
}

QList<EditField> TFrmristournemaj::fields() {
    QList<EditField> fields{
        {"N°Ordre", "NUMERO", FieldKind::Integer},
        {"Date de la Retenue", "DATERISTOURNE", FieldKind::Date},
        {"Code Tiers", "CODE", FieldKind::Integer},
        {"Type Identifiant", "TYPEIDENTIFIANT", FieldKind::Choice, false, kIdentifierTypes},
        {"Identifiant Tiers", "IDENTIFIANT", FieldKind::Text, true},
        {"Nom & Prénom Our Raison Sociale", "NOMBENEFICIARE", FieldKind::Text, true},
        {"Dernière Adresse du Bénéficiaire", "ADRESSE", FieldKind::Text, true},
        {"Activité", "ACTIVITE", FieldKind::Text, true},
        {"Personne Physique/Morale", "PHYSIQUEMORALE", FieldKind::Choice, false, kPersons},
        {"Montant Ristourne", "MONTANTRISTOURNE", FieldKind::Amount},
        {"Montant des ventes aux P.P \nsoumises au régime forfaitaire", "VENTEPERSONNEPHYSIQUE",
         FieldKind::Amount},
        {"Avance d'impôt sur les ventes aux P.P \nsoumises au régime forfaitaire", "AVANCEIMPOTPP",
         FieldKind::Amount},
        {"Montant Recouvrés en Espèce en \ncontrepartie de biens, services ou propriétés", "MONTANTESPECE",
         FieldKind::Amount},
        {"Identité Déclarant", "CODESOCIETE"},
        {"Exercice", "EXERCICE"},
    };
    for (EditField &f : fields)
        if (f.column == QLatin1String("CODESOCIETE") || f.column == QLatin1String("EXERCICE"))
            f.group = QStringLiteral("Identité Déclarant");
    return fields;
}

TFrmristournemaj::TFrmristournemaj(TDatadeclaration &dm, QWidget *parent)
    : EditWindow(journalData(dm).IRISTOURNE, QStringLiteral("Saisie des Ristournes Commerciales"), fields(),
                 Policy::ConfirmThenSaveOnClose, parent),
      m_dm(dm) {
    setFieldReadOnly(QStringLiteral("CODESOCIETE"), true);
    setFieldReadOnly(QStringLiteral("EXERCICE"), true);
    setFieldLeftHandler([this](const QString &column) {
        if (column == QLatin1String("CODE"))
            chooseThirdParty();
    });
}

void TFrmristournemaj::chooseThirdParty() {
    const auto tiers =
        lookupOrPick(m_dm, ReferenceList::ThirdParties, dataset().text(QStringLiteral("CODE")), this);
    if (!tiers)
        return;
    const std::pair<const char *, const char *> copies[] = {{"CODE", "CODE"},
                                                            {"TYPEIDENTIFIANT", "TYPEIDENTIFIANT"},
                                                            {"IDENTIFIANT", "IDENTIFIANT"},
                                                            {"NOMBENEFICIAIRE", "NOMBENEFICIARE"},
                                                            {"ADRESSE", "ADRESSE"},
                                                            {"ACTIVITE", "ACTIVITE"},
                                                            {"PHYSIQUEMORALE", "PHYSIQUEMORALE"}};
    for (const auto &[from, to] : copies)
        dataset().setValue(QLatin1String(to), tiers->value(QLatin1String(from)));
    loadFields();
}

void registerRebateWindows(WindowRegistry &registry) {
    registry.add(QStringLiteral("Tfrmristourne"), [](Workspace &w) { return new Tfrmristourne(w); });
}
