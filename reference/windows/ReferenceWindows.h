#pragma once

#include "ui/BrowseWindow.h"
#include "ui/EditWindow.h"

class TDatadeclaration;
class WindowRegistry;

// The windows of the withholding types, the third parties and the personnel: a browse window over the
// shared dataset with "Ajouter", "Modifier", "Supprimer", "Imprimer" and "Fermer", and an edit window whose
// F10 and "OK" confirm the entry.

class TFrmtyperetenue : public BrowseWindow {
    Q_OBJECT
public:
    explicit TFrmtyperetenue(TDatadeclaration &dm, QWidget *parent = nullptr);
    // The grid, and the titles the search understands with the column each filters.
    static QList<GridColumn> columns();
    static std::map<QString, QString> searchCaptions();

protected:
    void closing() override;
};

class TFrmtyperetenuemaj : public EditWindow {
    Q_OBJECT
public:
    explicit TFrmtyperetenuemaj(TDatadeclaration &dm, QWidget *parent = nullptr);
    static QList<EditField> fields();
};

class TFrmtiersgrille : public BrowseWindow {
    Q_OBJECT
public:
    explicit TFrmtiersgrille(TDatadeclaration &dm, QWidget *parent = nullptr);
    // The grid, and the titles the search understands with the column each filters.
    static QList<GridColumn> columns();
    static std::map<QString, QString> searchCaptions();
};

class TFrmtiersmaj : public EditWindow {
    Q_OBJECT
public:
    explicit TFrmtiersmaj(TDatadeclaration &dm, QWidget *parent = nullptr);
    static QList<EditField> fields();
};

class TFrmpersonnel : public BrowseWindow {
    Q_OBJECT
public:
    explicit TFrmpersonnel(TDatadeclaration &dm, QWidget *parent = nullptr);
    // The grid, and the titles the search understands with the column each filters.
    static QList<GridColumn> columns();
    static std::map<QString, QString> searchCaptions();

protected:
    void closing() override;
};

class TFrmpersonnelmaj : public EditWindow {
    Q_OBJECT
public:
    explicit TFrmpersonnelmaj(TDatadeclaration &dm, QWidget *parent = nullptr);
    static QList<EditField> fields();
};

// Adds the windows of companies, withholding types, third parties and personnel to a registry.
void registerReferenceWindows(WindowRegistry &registry);
