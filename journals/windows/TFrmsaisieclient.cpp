#include "journals/windows/TFrmsaisieclient.h"

#include "data/TDatadeclaration.h"
#include "journals/JournalData.h"
#include "journals/JournalLineColumns.h"
#include "journals/SupplierJournal.h"
#include "journals/windows/DoubleClickPick.h"
#include "reference/windows/ReferencePickers.h"
#include "ui/Workspace.h"

#include <QScopedValueRollback>

namespace {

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
    : JournalBrowseWindow(
          workspace, journalData(workspace.dm()).iretenueclient,
          {QStringLiteral("retenueclient"), QStringLiteral("Retenues Clients"),
           QStringLiteral("<<<  Saisie des Retenues à la Source effectuées par les Clients>>>"),
           clientColumns(), clientPrintEntries(), true},
          parent) {
    setUp({});
}

QWidget *TFrmsaisieclient::newEditWindow() {
    return new Tfrmsaisieclientmaj(m_dm, this);
}

Tfrmsaisieclientmaj::Tfrmsaisieclientmaj(TDatadeclaration &dm, QWidget *parent)
    : EditWindow(journalData(dm).iretenueclient, QStringLiteral("Saisie des Retenues Clients"),
                 clientFields(), Policy::ConfirmThenSaveOnClose, parent),
      m_dm(dm) {
    setFieldReadOnly(QStringLiteral("CODESOCIETE"), true);
    setFieldReadOnly(QStringLiteral("EXERCICE"), true);
    arrangeInColumns(2);
    setFieldLeftHandler([this](const QString &column) { fieldLeft(column); });
    pickOnDoubleClick(editor(QStringLiteral("Code Tiers")), [this](QPoint) {
        const QScopedValueRollback picking(m_picking, true);
        chooseThirdParty({});
    });
    pickOnDoubleClick(editor(QStringLiteral("Type de la Retenue")), [this](QPoint) {
        const QScopedValueRollback picking(m_picking, true);
        chooseType({});
    });
}

void Tfrmsaisieclientmaj::fieldLeft(const QString &column) {
    if (m_picking)
        return;
    Dataset &row = dataset();
    if (column == QLatin1String("CODE")) {
        chooseThirdParty(row.text(column));
    } else if (column == QLatin1String("TYPERETENUE")) {
        chooseType(row.text(column));
    } else if (column == QLatin1String("MONTANTBRUT")) {
        row.setValue(QStringLiteral("MONTANTRETENUE"), withheldAmount(row));
        loadField(QStringLiteral("MONTANTRETENUE"));
    }
}

// The client of the code, or the one chosen in the list when the code is unknown or empty, copied into the
// row.
void Tfrmsaisieclientmaj::chooseThirdParty(const QString &code) {
    Dataset &row = dataset();
    const auto tiers = lookupOrPick(m_dm, ReferenceList::ThirdParties, code, this);
    if (tiers && row.isEditing()) {
        copyBeneficiary(*tiers, row);
        loadFields();
    }
}

// The withholding type of the number, or the one chosen in the list, with its label and rate.
void Tfrmsaisieclientmaj::chooseType(const QString &type) {
    Dataset &row = dataset();
    const auto chosen = lookupOrPick(m_dm, ReferenceList::WithholdingTypes, type, this);
    if (chosen && row.isEditing()) {
        copyWithholdingType(*chosen, row, true);
        loadFields();
    }
}
