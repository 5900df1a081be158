#include "journals/windows/PayrollWindows.h"

#include "data/TDatadeclaration.h"
#include "journals/AnnexIFromSalaries.h"
#include "journals/PayrollImport.h"
#include "reference/Companies.h"
#include "ui/BrowseWindow.h"
#include "ui/Guarded.h"
#include "ui/Messages.h"
#include "ui/WindowRegistry.h"
#include "ui/Workspace.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The refused employees, said all at once: nothing was changed.
void showRefusals(QWidget *parent, const AnnexIReplacement &outcome) {
    // For example, two refusals give the count 2 followed by the two refusal lines joined with
    // newlines.
    showError(parent, QStringLiteral("Annexe I inchangée : %1 salarié(s) refusé(s).\n\n%2")
                          .arg(outcome.refusals.size())
                          .arg(outcome.refusals.join(QLatin1Char('\n'))));
}

} // namespace

TFrmimportationpaie::TFrmimportationpaie(TDatadeclaration &dm, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_company(new QLabel(this)), m_code(new QLabel(this)),
      m_exercice(new QLabel(this)), m_payroll(new QLineEdit(this)), m_pick(new QToolButton(this)) {
    setWindowTitle(QStringLiteral("Importation des Données de la Paie"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Société"), m_company);
    form->addRow(QStringLiteral("Identifiant Fiscal"), m_code);
    form->addRow(QStringLiteral("Exercice"), m_exercice);
    layout->addLayout(form);

    layout->addWidget(new QLabel(QStringLiteral("Base de Données de la Paie du Personnel"), this));
    auto *file = new QHBoxLayout;
    file->addWidget(m_payroll, 1);
    m_pick->setText(QStringLiteral("..."));
    // The picker takes no focus, so tabbing moves between the path box and the buttons only.
    m_pick->setFocusPolicy(Qt::NoFocus);
    file->addWidget(m_pick);
    layout->addLayout(file);
    connect(m_pick, &QToolButton::clicked, this, guarded(this, [this] { pickFile(); }));

    layout->addWidget(
        new QLabel(QStringLiteral("L'importation concerne uniquement les mois déclarés"), this));
    layout->addWidget(new QLabel(QStringLiteral(" à la CNSS dont la zone mois de déclaration est >0"), this));

    const QList<QPushButton *> buttons =
        addButtonRow(layout, this, {QStringLiteral("OK"), QStringLiteral("fermer")});
    m_ok = buttons[0];
    m_close = buttons[1];
    connect(m_ok, &QPushButton::clicked, this, guarded(this, [this] { ok(); }));
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);

    // The year comes from the active company, the rest from its company row. That row is read
    // inside runGuarded, so a database error is shown over the window instead of escaping the
    // constructor.
    m_exercice->setText(dm.activeCompany.exercice);
    runGuarded(this, [this] {
        const auto societe = newCompanyLookup(m_dm);
        // When no company row is found, the labels and the path stay empty.
        if (!findActiveCompanyRow(m_dm.activeCompany, *societe))
            return;
        m_company->setText(societe->text(QStringLiteral("RAISON_SOCIALE")).trimmed());
        m_code->setText(declarantCode(*societe));
        // LIENPAIE gives the starting payroll database path, which the user may then change.
        m_payroll->setText(societe->text(QStringLiteral("LIENPAIE")));
    });
}

// The file picked fills the box, which is what the import reads.
void TFrmimportationpaie::pickFile() {
    // The dialog opens at the current path; a cancelled dialog returns an empty string, which
    // leaves the box as it was.
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("Selection de la base de donnee"),
                                     m_payroll->text(), QStringLiteral("Fichiers de base de donnee (*.gdb)"));
    if (!file.isEmpty())
        m_payroll->setText(file);
}

void TFrmimportationpaie::ok() {
    // The path is read as it stands in the box, whether it was picked or typed.
    const AnnexIReplacement outcome = importPayroll(m_dm, m_dm.activeScope(), m_payroll->text());
    if (!outcome.done()) {
        showRefusals(this, outcome);
        return;
    }
    showMessage(this, QStringLiteral("Importation Terminée"));
}

TFrmcreationannexeI::TFrmcreationannexeI(TDatadeclaration &dm, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_company(new QLabel(this)), m_exercice(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Création de l'annexe I à partir des retenues sur salaires"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Société"), m_company);
    form->addRow(QStringLiteral("Exercice"), m_exercice);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Une ligne de l'annexe I par salarié : les mois des retenues "
                                                "sur salaires additionnés,\nl'identité prise du personnel."),
                                 this));
    const QList<QPushButton *> buttons =
        addButtonRow(layout, this, {QStringLiteral("OK"), QStringLiteral("fermer")});
    m_ok = buttons[0];
    m_close = buttons[1];
    connect(m_ok, &QPushButton::clicked, this, guarded(this, [this] { ok(); }));
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    // Unlike the import window, the name comes from the active company directly, with no database
    // read.
    m_company->setText(dm.activeCompany.name.trimmed());
    m_exercice->setText(dm.activeCompany.exercice);
}

void TFrmcreationannexeI::ok() {
    const QString question =
        QStringLiteral("Les lignes de l'annexe I de l'exercice %1 de %2 seront remplacées par celles des "
                       "retenues sur salaires.\nVoulez-vous continuer ?")
            .arg(m_dm.activeCompany.exercice, m_dm.activeCompany.name.trimmed());
    // No is the default; any answer but Yes, including closing the box, cancels.
    if (QMessageBox::question(this, QStringLiteral("Confirmation"), question,
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    const AnnexIReplacement outcome = annexIFromSalaries(m_dm, m_dm.activeScope());
    if (!outcome.done()) {
        showRefusals(this, outcome);
        return;
    }
    showMessage(this,
                QStringLiteral("Création Terminée : %1 ligne(s) dans l'annexe I.").arg(outcome.rowsWritten));
}

void registerPayrollWindows(WindowRegistry &registry) {
    // Both factories build their window over the workspace's data module, with no parent given.
    registry.add(QStringLiteral("TFrmimportationpaie"),
                 [](Workspace &w) { return new TFrmimportationpaie(w.dm()); });
    registry.add(QStringLiteral("TFrmcreationannexeI"),
                 [](Workspace &w) { return new TFrmcreationannexeI(w.dm()); });
}
