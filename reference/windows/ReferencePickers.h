#pragma once

#include "ui/SelectionDialog.h"

#include <functional>

class Dataset;
class TDatadeclaration;

// The selection dialogs of the reference data, over the data module's shared datasets: the third parties,
// the withholding types and the personnel. The chosen row is the dataset's current row when they close.

class TFrmtiersselect : public SelectionDialog {
    Q_OBJECT
public:
    explicit TFrmtiersselect(TDatadeclaration &dm, QWidget *parent = nullptr);
};

class TFrmtyperetenueselect : public SelectionDialog {
    Q_OBJECT
public:
    explicit TFrmtyperetenueselect(TDatadeclaration &dm, QWidget *parent = nullptr);
};

class TFrmPERSONNELselect : public SelectionDialog {
    Q_OBJECT
public:
    explicit TFrmPERSONNELselect(TDatadeclaration &dm, QWidget *parent = nullptr);
};

// The definitions of the dialogs above: third parties, withholding types, personnel.
std::vector<const SelectionDialog::Definition *> selectionDialogDefinitions();

// The lookup-or-pick of a code field: the reference dataset is read again; a row whose key column equals
// the code (surrounding blanks removed, case ignored) becomes its current row; when the code is empty or
// not found, `pick` shows the selection dialog. Either way the caller then copies from the current row.
// Returns false only when the reference dataset holds no row to copy.
bool lookupOrPick(Dataset &reference, const QString &keyColumn, const QString &code,
                  const std::function<void()> &pick);
