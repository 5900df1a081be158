/*
 * Provides the company list, the company edit window, the password dialog and the initialisation
 * window. The list and the edit window share Isociete, so adding or changing a company works on
 * the list's own rows. When the list closes, its current row becomes the workspace's active
 * company. Deleting a company and wiping the data both require kAdministrationPassword.
 */
#include "reference/windows/CompanyWindows.h"

#include "data/AppError.h"
#include "data/StoredProcedure.h"
#include "data/TDatadeclaration.h"
#include "reference/Companies.h"
#include "reference/ReferenceData.h"
#include "ui/DatasetGrid.h"
#include "ui/Guarded.h"
#include "ui/Messages.h"
#include "ui/Workspace.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmsocietes::Tfrmsocietes(Workspace &workspace, QWidget *parent)
    : BrowseWindow(referenceData(workspace.dm()).Isociete, QStringLiteral("Liste des Sociétés"),
                   QStringLiteral("<<<  Liste des Sociétés >>>"), columns(), parent),
      m_workspace(workspace) {
    // The buttons and the menu entries call the same four actions.
    addButton(QStringLiteral("Ajouter"), QString(), [this] { ajouter(); });
    addButton(QStringLiteral("Modifier"), QString(), [this] { modifier(); });
    addButton(QStringLiteral("Supprimer"), QString(), [this] { supprimer(); });
    addButton(QStringLiteral("Fermer"), QString(), [this] { close(); });
    addMenuEntry(QStringLiteral("Ajouter"), [this] { ajouter(); });
    addMenuEntry(QStringLiteral("Modifier"), [this] { modifier(); });
    addMenuEntry(QStringLiteral("Supprimer"), [this] { supprimer(); });
    addMenuEntry(QStringLiteral("Fermer"), [this] { close(); });
    // A double-click only closes the window; taking the chosen row is left to closing().
    connect(grid(), &DatasetGrid::rowDoubleClicked, this, &QWidget::close);
}

QList<GridColumn> Tfrmsocietes::columns() {
    return {{"Code", "IDENTIFIANT"}, {"Exercice", "EXERCICE"}, {"Raison Sociale", "RAISON_SOCIALE"}};
}

void Tfrmsocietes::ajouter() {
    // The edit window is built on each call and parented to the list.
    addRow([this] { return new Tfrmparamsociete(m_workspace.dm(), this); });
}

void Tfrmsocietes::modifier() {
    changeRow([this] { return new Tfrmparamsociete(m_workspace.dm(), this); });
}

void Tfrmsocietes::supprimer() {
    // A closed or empty dataset has nothing to delete.
    if (!dataset().isOpen() || dataset().isEmpty())
        return;
    TFrmMotPasse dialog(this);
    // The typed text is trimmed before the comparison. A refusal or a wrong password returns
    // silently, with no message, unlike the initialisation window.
    if (dialog.exec() != QDialog::Accepted ||
        dialog.password().trimmed() != QLatin1String(kAdministrationPassword))
        return;
    try {
        dataset().remove();
    } catch (const AppError &e) {
        showAppError(this, e);
    }
}

void Tfrmsocietes::showEvent(QShowEvent *event) {
    BrowseWindow::showEvent(event);
    // Shows started by the program reopen the data. Spontaneous ones from the window system, such
    // as restoring a minimised window, keep the current row and its data.
    if (!event->spontaneous())
        reopenDataset();
}

void Tfrmsocietes::closing() {
    // With no current row, companyOfRow yields empty texts and the year "0", and these become the
    // active company.
    m_workspace.setActiveCompany(companyOfRow(dataset()));
}

QList<EditField> Tfrmparamsociete::fields() {
    return {
        {"Matricule Fiscal", "IDENTIFIANT"},
        {"Clé", "CLE"},
        {"Catégorie", "CATEGORIE"},
        {"N°Etablissement Secondaire", "ETABSECONDAIRE"},
        {"Exercice Par Défaut:", "EXERCICE", FieldKind::Integer},
        {"Raison Sociale :", "RAISON_SOCIALE", FieldKind::Text, true},
        {"Activité :", "ACTIVITE", FieldKind::Text, true},
        {"Ville:", "VILLE", FieldKind::Text, true},
        {"Rue:", "RUE", FieldKind::Text, true},
        {"Numero:", "NUMERO", FieldKind::Text, true},
        {"Code Postal:", "CODEPOSTAL", FieldKind::Text, true},
        {"Lien avec la Paie du Personnel:",
         "LIENPAIE",
         FieldKind::File,
         false,
         {},
         "Fichiers de base de donnee|*.gdb"},
        {"Active O/N", "ACTIVEON", FieldKind::Check},
    };
}

Tfrmparamsociete::Tfrmparamsociete(TDatadeclaration &dm, QWidget *parent)
    : EditWindow(referenceData(dm).Isociete, QStringLiteral("Paramètre de la société"), fields(),
                 Policy::SaveAndClose, parent) {}

TFrmMotPasse::TFrmMotPasse(QWidget *parent) : QDialog(parent), m_password(new QLineEdit(this)) {
    setWindowTitle(QString());
    m_password->setEchoMode(QLineEdit::Password);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Mot de Passe"), this));
    layout->addWidget(m_password);
    const QList<QPushButton *> buttons =
        addButtonRow(layout, this, {QStringLiteral("OK"), QStringLiteral("Annuler")});
    // OK is the default button, so Enter accepts the dialog.
    buttons[0]->setDefault(true);
    connect(buttons[0], &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons[1], &QPushButton::clicked, this, &QDialog::reject);
}

QString TFrmMotPasse::password() const {
    return m_password->text();
}

TFrminitialisation::TFrminitialisation(TDatadeclaration &dm, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_password(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Initialisation"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Cette Procedure efface toutes les données saisie, "), this));
    layout->addWidget(new QLabel(QStringLiteral("les données ne seront plus récupérables."), this));
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Mot de Passe"), this));
    m_password->setEchoMode(QLineEdit::Password);
    row->addWidget(m_password, 1);
    layout->addLayout(row);
    const QList<QPushButton *> buttons =
        addButtonRow(layout, this, {QStringLiteral("OK"), QStringLiteral("Annuler")});
    // OK goes through guarded(), while Annuler just closes the window.
    connect(buttons[0], &QPushButton::clicked, this, guarded(this, [this] { ok(); }));
    connect(buttons[1], &QPushButton::clicked, this, &QWidget::close);
}

void TFrminitialisation::ok() {
    // The password is compared exactly, without the trimming used for deletion.
    if (m_password->text() != QLatin1String(kAdministrationPassword)) {
        showMessage(this, QStringLiteral("Mot de Passe Incorrect"));
        return;
    }
    try {
        // The stored procedure runs on IBTransaction1. On failure the error is shown and the
        // window stays open for another try.
        StoredProcedure(QStringLiteral("INITIALISATION"), m_dm.IBTransaction1).execute();
    } catch (const AppError &e) {
        showAppError(this, e);
        return;
    }
    showMessage(this, QStringLiteral("Initialisation efféctuée"));
    close();
}
