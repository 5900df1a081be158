/*
 * Builds the rebate journal's browse window and its entry window over the IRISTOURNE dataset, and
 * registers the browse window. The browse window shows the columns() grid, ordered by number and
 * date, with its search keys and the rebate print entries. newEditWindow hands it a
 * TFrmristournemaj, whose fields are fields() followed by the journal identity fields. Each window
 * takes the dataset from journalData: the browse window through workspace.dm(), the entry window
 * through the TDatadeclaration it is given.
 */
#include "journals/windows/RebateWindows.h"

#include "data/TDatadeclaration.h"
#include "journals/JournalData.h"
#include "reference/IdentifierTypes.h"
#include "ui/WindowRegistry.h"
#include "ui/Workspace.h"

// Static, so the constructor can call it in its base initializer before the object exists; each
// pair is a caption and its column, from left to right.
QList<GridColumn> Tfrmristourne::columns() {
    return {{"N°Ordre", "NUMERO"},
            {"Date Ristourne", "DATERISTOURNE"},
            {"Code", "CODE"},
            {"Id.Bénéficiaire", "IDENTIFIANT"},
            {"Nom Prénom Ou Raison Sociale", "NOMBENEFICIARE"},
            {"Montant Ristourne", "MONTANTRISTOURNE"},
            {"Montant Espece", "MONTANTESPECE"}};
}

// The first three search captions order by their own column and then by IDENTIFIANT. The last two
// give a caption alone.
Tfrmristourne::Tfrmristourne(Workspace &workspace, QWidget *parent)
    : JournalBrowseWindow(workspace, journalData(workspace.dm()).IRISTOURNE,
                          {QStringLiteral("ristourne"),
                           QStringLiteral("Retenues Quotidiènnes"),
                           QStringLiteral("<<<  Saisie Quotidienne des Ristournes>>>"),
                           columns(),
                           QStringLiteral("Numero,Dateristourne"),
                           {{"N°Ordre", "NUMERO, IDENTIFIANT"},
                            {"Date Ristourne", "DATERISTOURNE, IDENTIFIANT"},
                            {"Code", "CODE, IDENTIFIANT"},
                            {"Id.Bénéficiaire"},
                            {"Nom Prénom Ou Raison Sociale"}},
                           rebatePrintEntries()},
                          parent) {
    // Called with no extra buttons, once the base window is built.
    setUp();
}

// Parented to the browse window, so Qt deletes it along with the browse window.
JournalEditWindow *Tfrmristourne::newEditWindow() {
    return new TFrmristournemaj(m_dm, this);
}

// The journal identity fields, captioned "Identité Déclarant" and "Exercice", come after the
// rebate fields. Both choice lists use the journal's labels.
QList<EditField> TFrmristournemaj::fields() {
    return QList<EditField>{
               {"N°Ordre", "NUMERO", FieldKind::Integer},
               {"Date de la Retenue", "DATERISTOURNE", FieldKind::Date},
               {"Code Tiers", "CODE", FieldKind::Integer},
               {"Type Identifiant", "TYPEIDENTIFIANT", FieldKind::Choice, false,
                identifierTypeChoices(IdentifierLabels::Journal)},
               {"Identifiant Tiers", "IDENTIFIANT", FieldKind::Text, true},
               {"Nom & Prénom Our Raison Sociale", "NOMBENEFICIARE", FieldKind::Text, true},
               {"Dernière Adresse du Bénéficiaire", "ADRESSE", FieldKind::Text, true},
               {"Activité", "ACTIVITE", FieldKind::Text, true},
               {"Personne Physique/Morale", "PHYSIQUEMORALE", FieldKind::Choice, false,
                personChoices(IdentifierLabels::Journal)},
               {"Montant Ristourne", "MONTANTRISTOURNE", FieldKind::Amount},
               {"Montant des ventes aux P.P \nsoumises au régime forfaitaire", "VENTEPERSONNEPHYSIQUE",
                FieldKind::Amount},
               {"Avance d'impôt sur les ventes aux P.P \nsoumises au régime forfaitaire", "AVANCEIMPOTPP",
                FieldKind::Amount},
               {"Montant Recouvrés en Espèce en \ncontrepartie de biens, services ou propriétés",
                "MONTANTESPECE", FieldKind::Amount},
           } +
           journalIdentityFields("Identité Déclarant", "Exercice");
}

// kThirdPartyBeneficiary is the same beneficiary kind the client and supplier headers use.
TFrmristournemaj::TFrmristournemaj(TDatadeclaration &dm, QWidget *parent)
    : JournalEditWindow(dm, journalData(dm).IRISTOURNE, QStringLiteral("Saisie des Ristournes Commerciales"),
                        fields(), kThirdPartyBeneficiary, parent) {}

void registerRebateWindows(WindowRegistry &registry) {
    // The key is the class name, and each call of the factory creates a new window on the
    // workspace it is given.
    registry.add(QStringLiteral("Tfrmristourne"), [](Workspace &w) { return new Tfrmristourne(w); });
}
