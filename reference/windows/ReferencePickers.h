#pragma once

#include "ui/SelectionDialog.h"

#include <functional>
#include <memory>

class Dataset;
class TDatadeclaration;

// The selection dialogs of the reference data: the third parties, the withholding types and the personnel.
// Each shows a dataset of the caller's own (newReferenceChoice), whose statement it sets when it opens; the
// chosen row is that dataset's current row when it closes. No window's dataset is read again or moved.

class TFrmtiersselect : public SelectionDialog {
    Q_OBJECT
public:
    explicit TFrmtiersselect(Dataset &choice, QWidget *parent = nullptr);
};

class TFrmtyperetenueselect : public SelectionDialog {
    Q_OBJECT
public:
    explicit TFrmtyperetenueselect(Dataset &choice, QWidget *parent = nullptr);
};

class TFrmPERSONNELselect : public SelectionDialog {
    Q_OBJECT
public:
    explicit TFrmPERSONNELselect(Dataset &choice, QWidget *parent = nullptr);
};

// The lists a code field picks from.
enum class ReferenceList { ThirdParties, WithholdingTypes, Personnel };

// A dataset of its own over the rows of a list (the statement of its dialog), for one lookup or choice.
std::unique_ptr<Dataset> newReferenceChoice(TDatadeclaration &dm, ReferenceList list);
// The selection dialog of a list over such a dataset; it frees itself when closed.
SelectionDialog *newReferenceDialog(Dataset &choice, ReferenceList list, QWidget *parent);

// The definitions of the dialogs above: third parties, withholding types, personnel.
std::vector<const SelectionDialog::Definition *> selectionDialogDefinitions();

// The lookup-or-pick of a code field: the reference dataset is read again; a row whose key column equals
// the code (surrounding blanks removed, case ignored) becomes its current row; when the code is empty or
// not found, `pick` shows the selection dialog. Either way the caller then copies from the current row.
// Returns false only when the reference dataset holds no row to copy.
bool lookupOrPick(Dataset &reference, const QString &keyColumn, const QString &code,
                  const std::function<void()> &pick);
// The same over a list, on a dataset of its own: the row of the code or the one chosen in the dialog shown
// over `parent`, as the current row of the dataset returned; null when there is no row to copy.
std::unique_ptr<Dataset> lookupOrPick(TDatadeclaration &dm, ReferenceList list, const QString &code,
                                      QWidget *parent);
