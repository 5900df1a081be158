/*
 * Builds the journal of withholdings made by clients: a browse window over iretenueclient, with
 * the client columns, the shared withholding search and the client print entries, and its entry
 * window Tfrmsaisieclientmaj. The entry window lays its fields out in two columns. Leaving
 * TYPERETENUE, or double-clicking it, fills the type's label and rate from the withholding type
 * list. Leaving MONTANTBRUT sets MONTANTRETENUE from withheldAmount. Leaving TAUX or
 * MONTANTRETENUE recomputes nothing, so an amount typed afterwards stays as typed.
 */
#include "journals/windows/TFrmsaisieclient.h"

#include "data/TDatadeclaration.h"
#include "journals/JournalData.h"
#include "journals/JournalLineColumns.h"
#include "journals/SupplierJournal.h"
#include "reference/IdentifierTypes.h"
#include "ui/Workspace.h"

namespace {

// No column is coloured here, unlike the supplier journal's "Date Dec.".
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

// The beneficiary's text fields give no fourth value, unlike the rebate entry.
QList<EditField> clientFields() {
    QList<EditField> fields = {
        {"N°Ordre", "NUMERO", FieldKind::Integer},
        {"Date de la Retenue", "DATERETENUE", FieldKind::Date},
        {"Date de déclaration", "DATEDECLARATION", FieldKind::Date},
        {"Code Tiers", "CODE", FieldKind::Integer},
        {"Type Identifiant", "TYPEIDENTIFIANT", FieldKind::Choice, false,
         identifierTypeChoices(IdentifierLabels::Journal)},
        {"Identifiant Tiers", "IDENTIFIANT"},
        {"Nom & Prénom Our Raison Sociale", "NOMBENEFICIARE"},
        {"Dernière Adresse du Bénéficiaire", "ADRESSE"},
        {"Activité", "ACTIVITE"},
        {"Personne Physique/Morale", "PHYSIQUEMORALE", FieldKind::Choice, false,
         personChoices(IdentifierLabels::Journal)},
        {"Type de la Retenue", "TYPERETENUE", FieldKind::Integer},
        {"Libellé", "LIBELLERETENUE"},
        {"Type des Montants", "TYPEMONTANTS", FieldKind::Choice, false, commercialAmountChoices()},
        {"Factures/Objet", "LISTEFACTURE"},
        {"Montant Brut", "MONTANTBRUT", FieldKind::Amount},
        {"Taux de la Retenue", "TAUX", FieldKind::Amount},
        {"Montant de la Retenue", "MONTANTRETENUE", FieldKind::Amount},
    };
    // The mask is set after the list is built and is found by column name, so renaming TAUX would
    // silently drop the mask.
    for (EditField &f : fields)
        if (f.column == QLatin1String("TAUX"))
            f.mask = QStringLiteral("# ##0.00"); // a rate, in percent
    // The identity fields, captioned "Code Déclarant" and "Exercice", follow the client fields.
    return fields + journalIdentityFields("Code Déclarant", "Exercice");
}

} // namespace

TFrmsaisieclient::TFrmsaisieclient(Workspace &workspace, QWidget *parent)
    : JournalBrowseWindow(
          workspace, journalData(workspace.dm()).iretenueclient,
          {QStringLiteral("retenueclient"), QStringLiteral("Retenues Clients"),
           QStringLiteral("<<<  Saisie des Retenues à la Source effectuées par les Clients>>>"),
           clientColumns(), QStringLiteral("Numero,Dateretenue"), withholdingJournalSearch(),
           clientPrintEntries(), true},
          parent) {
    setUp();
}

JournalEditWindow *TFrmsaisieclient::newEditWindow() {
    return new Tfrmsaisieclientmaj(m_dm, this);
}

Tfrmsaisieclientmaj::Tfrmsaisieclientmaj(TDatadeclaration &dm, QWidget *parent)
    : JournalEditWindow(dm, journalData(dm).iretenueclient, QStringLiteral("Saisie des Retenues Clients"),
                        clientFields(), kThirdPartyBeneficiary, parent) {
    // The fields are laid out in two columns.
    arrangeInColumns(2);
    // A double click passes an empty number, so the choice always comes from the list.
    listOnDoubleClick(editorOf(QStringLiteral("TYPERETENUE")), [this](QPoint) { chooseType({}); });
}

void Tfrmsaisieclientmaj::otherFieldLeft(const QString &column) {
    Dataset &row = dataset();
    if (column == QLatin1String("TYPERETENUE")) {
        // The typed number is looked up; the list is used as the existing comment on chooseType
        // describes.
        chooseType(row.text(column));
    } else if (column == QLatin1String("MONTANTBRUT")) {
        // The value is set on the row, then its editor is reloaded so the window shows it.
        row.setValue(QStringLiteral("MONTANTRETENUE"), withheldAmount(row));
        loadField(QStringLiteral("MONTANTRETENUE"));
    }
}

// The withholding type of the number, or the one chosen in the list, with its label and rate.
void Tfrmsaisieclientmaj::chooseType(const QString &type) {
    Dataset &row = dataset();
    const auto chosen = lookupOrPick(m_dm, ReferenceList::WithholdingTypes, type, this);
    // Nothing is copied when no type comes back or when the row has left entry meanwhile. On
    // success every field is reloaded, since the type fills more than one.
    if (chosen && row.isEditing()) {
        copyWithholdingType(*chosen, row, true);
        loadFields();
    }
}
