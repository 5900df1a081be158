#include "reference/windows/ReferencePickers.h"

#include "data/Dataset.h"
#include "data/TDatadeclaration.h"
#include "ui/DatasetGrid.h"

namespace {

const SelectionDialog::Definition kThirdParties = {
    "Tiers",
    "<<<  Liste des Tiers >>>",
    "select * from tiers Order by identifiant ",
    {{"Code", "CODE"},
     {"Identifiant", "IDENTIFIANT"},
     {"Nom ou Raison Sociale", "NOMBENEFICIAIRE"},
     {"Activité", "ACTIVITE"}},
    {{"Code", "Code"},
     {"Identifiant", "Identifiant"},
     {"Nom ou Raison Sociale", "Nombeneficiaire"},
     {"Activité", "Activite"}},
    "TIERS",
};

const SelectionDialog::Definition kWithholdingTypes = {
    "Sélection Type de Retenue",
    "<<<  Types de Retenues >>>",
    "select * from typeretenue Order by numerotype ",
    {{"N°", "NUMEROTYPE"}, {"Désignation de la Retenue", "DESIGNATION"}, {"Taux", "TAUX"}},
    {},
    "TYPERETENUE",
};

const SelectionDialog::Definition kPersonnel = {
    "Selection Personnel",
    "<<<  Personnel>>>",
    "select * from personnel Order by matricule ",
    {{"Matricule", "MATRICULE"}, {"Nom Prénom", "NOMPRENOM"}, {"Identifiant", "IDENTIFIANT"}},
    {},
    "PERSONNEL",
};

} // namespace

TFrmtiersselect::TFrmtiersselect(TDatadeclaration &dm, QWidget *parent)
    : SelectionDialog(dm.Itiers, kThirdParties, parent) {}

TFrmtyperetenueselect::TFrmtyperetenueselect(TDatadeclaration &dm, QWidget *parent)
    : SelectionDialog(dm.ityperetenue, kWithholdingTypes, parent) {
    grid()->wrapColumn(1, 70); // the designations whole: types 4, 5 and 6 differ at their end
    resize(qMax(width(), grid()->sizeHint().width() + 40), qMax(height(), 560));
}

TFrmPERSONNELselect::TFrmPERSONNELselect(TDatadeclaration &dm, QWidget *parent)
    : SelectionDialog(dm.ipersonnel, kPersonnel, parent) {}

std::vector<const SelectionDialog::Definition *> selectionDialogDefinitions() {
    return {&kThirdParties, &kWithholdingTypes, &kPersonnel};
}

bool lookupOrPick(Dataset &reference, const QString &keyColumn, const QString &code,
                  const std::function<void()> &pick) {
    reference.reopen();
    const QString key = code.trimmed();
    if (key.isEmpty() || !reference.locate(keyColumn, key, Qt::CaseInsensitive))
        pick();
    return reference.isOpen() && reference.currentRow() >= 0;
}
