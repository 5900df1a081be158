/*
 * Builds the three reference selection dialogs and the lookup of a typed code against their lists.
 * A ReferenceList value indexes a static table that pairs each dialog definition with the column a
 * code is searched in and the name of the dataset to create. newReferenceChoice makes a fresh
 * dataset carrying the dialog's statement, and newReferenceDialog wraps it in the matching window.
 * lookupOrPick ties them together: it locates the code, shows the dialog when that fails, and then
 * reports whether a current row remains.
 */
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

// Unlike kThirdParties, this list and kPersonnel leave their second caption list empty.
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

// Each list: its dialog, the column a code is looked up in, the name of its datasets.
struct ListDefinition {
    const SelectionDialog::Definition *dialog;
    const char *keyColumn;
    const char *datasetName;
};

const ListDefinition &definitionOf(ReferenceList list) {
    static const ListDefinition lists[] = {
        {&kThirdParties, "CODE", "choixtiers"},
        {&kWithholdingTypes, "NUMEROTYPE", "choixtyperetenue"},
        {&kPersonnel, "MATRICULE", "choixpersonnel"},
    };
    // The table is indexed by the enum's underlying value, so its rows must stay in the order
    // ThirdParties, WithholdingTypes, Personnel, and `list` must be one of those three.
    return lists[static_cast<int>(list)];
}

} // namespace

TFrmtiersselect::TFrmtiersselect(Dataset &choice, QWidget *parent)
    : SelectionDialog(choice, kThirdParties, parent) {}

TFrmtyperetenueselect::TFrmtyperetenueselect(Dataset &choice, QWidget *parent)
    : SelectionDialog(choice, kWithholdingTypes, parent) {
    grid()->wrapColumn(1, 70); // the designations whole: types 4, 5 and 6 differ at their end
    // Widens the dialog to the grid's preferred width plus 40 pixels and makes it at least 560
    // tall, never making it smaller than it already is.
    resize(qMax(width(), grid()->sizeHint().width() + 40), qMax(height(), 560));
}

TFrmPERSONNELselect::TFrmPERSONNELselect(Dataset &choice, QWidget *parent)
    : SelectionDialog(choice, kPersonnel, parent) {}

std::unique_ptr<Dataset> newReferenceChoice(TDatadeclaration &dm, ReferenceList list) {
    const ListDefinition &d = definitionOf(list);
    // Each call creates a new dataset under the list's own name, such as "choixtiers" for
    // ThirdParties. Its statement is the dialog's own, so the lookup and the dialog read the same
    // rows.
    auto choice = dm.newQuery(QLatin1String(d.datasetName));
    choice->setSql(QString::fromUtf8(d.dialog->statement));
    return choice;
}

SelectionDialog *newReferenceDialog(Dataset &choice, ReferenceList list, QWidget *parent) {
    // Personnel leaves the switch and reaches the final return, which builds the personnel dialog.
    switch (list) {
    case ReferenceList::ThirdParties: return new TFrmtiersselect(choice, parent);
    case ReferenceList::WithholdingTypes: return new TFrmtyperetenueselect(choice, parent);
    case ReferenceList::Personnel: break;
    }
    return new TFrmPERSONNELselect(choice, parent);
}

std::vector<const SelectionDialog::Definition *> selectionDialogDefinitions() {
    return {&kThirdParties, &kWithholdingTypes, &kPersonnel};
}

bool lookupOrPick(Dataset &reference, const QString &keyColumn, const QString &code,
                  const std::function<void()> &pick) {
    // The rows are read again before the search, so a code added since the last read can be found.
    reference.reopen();
    const QString key = code.trimmed();
    // A code that is blank once trimmed skips the search, and a failed search also falls through
    // to `pick`.
    if (key.isEmpty() || !reference.locate(keyColumn, key, Qt::CaseInsensitive))
        pick();
    // The result is read after `pick` returns: it is true whenever the dataset is open with a
    // current row, whether that row came from locate or from the dialog.
    return reference.isOpen() && reference.currentRow() >= 0;
}

std::unique_ptr<Dataset> lookupOrPick(TDatadeclaration &dm, ReferenceList list, const QString &code,
                                      QWidget *parent) {
    auto choice = newReferenceChoice(dm, list);
    // `rows` refers into the dataset owned by `choice`; that dataset is returned on success and
    // destroyed on return when no row was found.
    Dataset &rows = *choice;
    if (!lookupOrPick(rows, QLatin1String(definitionOf(list).keyColumn), code,
                      [&] { runSelectionDialog(newReferenceDialog(rows, list, parent)); }))
        return nullptr;
    return choice;
}
