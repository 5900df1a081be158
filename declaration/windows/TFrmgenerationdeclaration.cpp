/*
 * Builds the declaration files window and fills it at once through open(), which recomputes the
 * active company's declaration and records the company code and exercice shown. addSummaries adds
 * one line per extension summary registered for the declaration files place, but only when a
 * workspace is given, each line with a button that opens its subject in that workspace. ok()
 * checks the folder, asks for the confirmations the data layer calls for, runs the generation,
 * then reports the files written and any files removed before closing. Data layer failures arrive
 * as AppError and are shown without closing the window.
 */
#include "declaration/windows/TFrmgenerationdeclaration.h"

#include "data/AppError.h"
#include "data/TDatadeclaration.h"
#include "declaration/DeclarationError.h"
#include "declaration/Generation.h"
#include "declaration/windows/DeclarationWindows.h"
#include "ui/BrowseWindow.h"
#include "ui/BusyCursor.h"
#include "ui/Guarded.h"
#include "ui/Messages.h"
#include "ui/WindowExtensions.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TFrmgenerationdeclaration::TFrmgenerationdeclaration(TDatadeclaration &dm, QWidget *parent,
                                                     Workspace *workspace)
    : QWidget(parent), m_dm(dm), m_workspace(workspace), m_company(new QLabel(this)),
      m_exercice(new QLabel(this)), m_type(new QComboBox(this)),
      m_presence(new AnnexPresencePanel({QStringLiteral("Présence des Annexes"), {}, {}, true}, this)),
      m_folder(new QLineEdit(this)), m_pickFolder(new QToolButton(this)) {
    setWindowTitle(QStringLiteral("Génération des Fichiers de Déclaration"));
    // Wide enough for its title beside the frame's buttons, and for a folder's path.
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 160);
    auto *layout = new QVBoxLayout(this);

    layout->addLayout(newCompanyLine(this, m_company, m_exercice));

    auto *form = new QFormLayout;
    m_type->addItems(
        {QStringLiteral("Spontané"), QStringLiteral("Régularisation"), QStringLiteral("Redressement")});
    // The index chosen here is passed as the declaration type of the request in ok(), so the order
    // of these three items is the order of the types.
    m_type->setCurrentIndex(0);
    form->addRow(QStringLiteral("Type Déclaration"), m_type);
    layout->addLayout(form);

    layout->addWidget(m_presence);

    layout->addWidget(new QLabel(QStringLiteral("Emplacement des Fichiers Résultats"), this));
    auto *folder = new QHBoxLayout;
    folder->addWidget(m_folder, 1);
    m_pickFolder->setText(QStringLiteral("..."));
    m_pickFolder->setToolTip(QStringLiteral("Emplacement des Fichiers Résultats"));
    folder->addWidget(m_pickFolder);
    layout->addLayout(folder);
    connect(m_pickFolder, &QToolButton::clicked, this, &TFrmgenerationdeclaration::pickFolder);
    // Summaries sit between the folder row and the button row.
    addSummaries(layout);

    const QList<QPushButton *> buttons =
        addButtonRow(layout, this, {QStringLiteral("OK"), QStringLiteral("Fermer")});
    m_ok = buttons[0];
    m_close = buttons[1];
    connect(m_ok, &QPushButton::clicked, this, guarded(this, [this] { ok(); }));
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);

    // Running open() in the constructor sets m_shownCode and m_shownExercice before "OK" can be
    // pressed; if open() fails they stay empty.
    open();
}

// What the active company's declaration holds; a failure is said and leaves the window usable, every annex
// shown absent.
void TFrmgenerationdeclaration::open() {
    try {
        // An immediately invoked lambda, so the busy cursor lasts only for the computation and is
        // gone before any error box appears.
        const DeclarationOpening opening = [&] {
            const BusyCursor busy;
            return openDeclarationWindow(m_dm);
        }();
        m_shownCode = opening.company.code;
        m_shownExercice = opening.company.exercice;
        m_company->setText(m_shownCode);
        m_exercice->setText(m_shownExercice);
        m_presence->showRows(opening.annexRows);
        // The company and the annexes are already shown; a recapitulative table error is only
        // reported on top of them.
        if (!opening.recapError.isEmpty())
            showError(this, opening.recapError);
    } catch (const AppError &e) {
        showAppError(this, e);
    }
}

// Each line says its state when the window opens; its button opens what it is about. A line that cannot
// be made says why, and the files can be written all the same.
void TFrmgenerationdeclaration::addSummaries(QVBoxLayout *layout) {
    // Without a workspace the buttons would have nothing to open in, so no summary line is added.
    if (!m_workspace)
        return;
    for (const WindowSummary &s : WindowExtensions::global().summaries(place::declarationFiles)) {
        QString text;
        try {
            const BusyCursor busy;
            text = s.summary(m_dm);
        } catch (const AppError &e) {
            text = e.message();
        }
        // An empty text means the extension has nothing to say: no row is added, so summaryLabels
        // and summaryButtons stay aligned index by index.
        if (text.isEmpty())
            continue;
        auto *row = new QHBoxLayout;
        auto *label = new QLabel(text, this);
        label->setWordWrap(true);
        row->addWidget(label, 1);
        auto *button = new QPushButton(s.caption, this);
        row->addWidget(button, 0, Qt::AlignTop);
        layout->addLayout(row);
        m_summaryLabels << label;
        m_summaryButtons << button;
        connect(button, &QPushButton::clicked, this,
                guarded(this, [this, open = s.open] { open(*this, *m_workspace); }));
    }
}

void TFrmgenerationdeclaration::pickFolder() {
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Emplacement des Fichiers Résultats"), m_folder->text());
    // A cancelled dialog returns an empty path and leaves the field as it was; the native
    // separators shown here are turned back by fromNativeSeparators in ok().
    if (!folder.isEmpty())
        m_folder->setText(QDir::toNativeSeparators(folder));
}

void TFrmgenerationdeclaration::ok() {
    const QString folder = m_folder->text().trimmed();
    if (folder.isEmpty()) {
        showError(this, QStringLiteral("Choisissez le dossier où écrire les fichiers de déclaration "
                                       "(Emplacement des Fichiers Résultats). Aucun fichier n'a été écrit."));
        m_folder->setFocus();
        return;
    }
    try {
        // An empty question means the marked company needs no confirmation; the box defaults to
        // No, so anything but an explicit Yes writes nothing.
        const QString question = markedCompanyQuestion(m_dm, m_shownCode, m_shownExercice);
        if (!question.isEmpty() &&
            QMessageBox::question(this, QStringLiteral("Confirmation"), question,
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
        // Lines corrected by hand that the annexes have overtaken are written only once the user says so.
        const QStringList stale = [&] {
            const BusyCursor busy;
            // Computed once: the same list decides the question below and the keepStaleCorrections
            // flag of the request.
            return staleCorrectionsOfMarkedCompany(m_dm);
        }();
        if (!stale.isEmpty() &&
            QMessageBox::question(
                this, QStringLiteral("Confirmation"),
                QStringLiteral(
                    "Des lignes du tableau récapitulatif corrigées à la main ne correspondent plus "
                    "aux annexes, qui ont changé depuis la correction :\n\n%1\n\nÉcrire les "
                    "fichiers avec ces corrections ? (Non : revoyez-les dans le tableau "
                    "récapitulatif.)")
                    .arg(stale.join(QLatin1Char('\n'))),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
        GenerationRequest request{QDir::fromNativeSeparators(folder), m_type->currentIndex()};
        // Reaching this line with a non-empty list means the user answered Yes, so the generation
        // is told to keep those corrections.
        request.keepStaleCorrections = !stale.isEmpty();
        const GenerationResult result = [&] {
            const BusyCursor busy;
            return runGeneration(m_dm, request);
        }();
        // Where and which: the accountant sends these very files.
        QStringList names;
        // Only the file names are listed, under the folder's absolute path, which is resolved from
        // the text typed when it is relative.
        for (const QString &path : result.files)
            names << QFileInfo(path).fileName();
        QMessageBox done(QMessageBox::Information, QStringLiteral("Talvane"),
                         QStringLiteral("Fichiers de déclaration Crées"), QMessageBox::Ok, this);
        done.setInformativeText(
            QStringLiteral("Dossier : %1\n%2")
                .arg(QDir::toNativeSeparators(QDir(folder).absolutePath()), names.join(QLatin1Char('\n'))));
        done.exec();
        // The second box appears only when the generation removed something.
        if (!result.removedAnnexFiles.isEmpty() || !result.removedTemporaries.isEmpty()) {
            QStringList names;
            for (const QString &path : result.removedAnnexFiles + result.removedTemporaries)
                names << QDir::toNativeSeparators(path);
            QMessageBox::information(
                this, QStringLiteral("Talvane"),
                QStringLiteral("Ces fichiers ont été supprimés du dossier : fichiers d'annexes sans lignes "
                               "d'une génération précédente, ou fichiers temporaires d'une génération "
                               "interrompue ; ils ne font pas partie de cette déclaration :\n") +
                    names.join(QLatin1Char('\n')));
        }
        // The window closes only after a successful run; on an error it stays open with the folder
        // and type as entered.
        close();
    } catch (const AppError &e) {
        showAppError(this, e);
    }
}
