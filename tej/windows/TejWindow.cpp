/*
 * Shows one month's TEJ headers of the marked company's declarant and drives that month's file.
 * refresh reads a TejMonthView for the chosen year and month, then fills the grid and a status
 * summary. generate writes the file, and mark records what became of the file awaiting its
 * deposit. Each action calls refresh before showing its own message, so the message replaces the
 * summary that refresh wrote. Any change of month or year rereads at once. registerTejWindows adds
 * this window and the codes window to a registry, and links a codes window opened from here back
 * to refresh.
 */
#include "tej/windows/TejWindow.h"
#include "tej/windows/TejReconciliationWindow.h"

#include "data/AppError.h"
#include "data/NumberFormat.h"
#include "data/TDatadeclaration.h"
#include "tej/TejGeneration.h"
#include "tej/windows/TejTypeCodesWindow.h"
#include "ui/WindowRegistry.h"
#include "ui/Workspace.h"

#include <QDate>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

TFrmtej::TFrmtej(TDatadeclaration &dm, QWidget *parent) : QWidget(parent), m_dm(dm) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Certificats électroniques (TEJ)"));

    // The month due: certificates are deposited in the month after the payments.
    const QDate previous = QDate::currentDate().addMonths(-1);
    m_month = new QSpinBox(this);
    m_month->setRange(1, 12);
    // Opened in January, the window shows December and the year before, since addMonths carries
    // the year.
    m_month->setValue(previous.month());
    m_year = new QSpinBox(this);
    m_year->setRange(2000, 2099);
    m_year->setValue(previous.year());
    // The window opens on its first field.
    setFocusProxy(m_month);
    m_folder = new QLineEdit(this);
    auto *pick = new QToolButton(this);
    pick->setText(QStringLiteral("..."));
    // The button is kept off the tab chain, so Tab goes from the folder to "Générer".
    pick->setFocusPolicy(Qt::NoFocus);
    connect(pick, &QToolButton::clicked, this, [this] {
        // The chooser starts in the folder already typed. A cancelled choice returns an empty
        // string and leaves the field unchanged.
        const QString folder =
            QFileDialog::getExistingDirectory(this, QStringLiteral("Dossier"), m_folder->text());
        if (!folder.isEmpty())
            m_folder->setText(folder);
    });

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Mois :"), this));
    top->addWidget(m_month);
    top->addWidget(new QLabel(QStringLiteral("Année :"), this));
    top->addWidget(m_year);
    top->addWidget(new QLabel(QStringLiteral("Dossier :"), this));
    top->addWidget(m_folder, 1);
    top->addWidget(pick);

    m_grid = new QTableWidget(0, 6, this);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("N°Ordre"), QStringLiteral("Date Retenue"),
                                       QStringLiteral("Bénéficiaire"), QStringLiteral("Montant Brut"),
                                       QStringLiteral("Montant Ret."), QStringLiteral("État")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->horizontalHeader()->setStretchLastSection(true);

    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_generate = new QPushButton(QStringLiteral("Générer"), this);
    m_deposited = new QPushButton(QStringLiteral("Déposé"), this);
    m_deposited->setToolTip(QStringLiteral("Le fichier du mois qui attend son dépôt a été déposé sur TEJ"));
    m_rejected = new QPushButton(QStringLiteral("Rejeté"), this);
    m_rejected->setToolTip(QStringLiteral("Le fichier du mois qui attend son dépôt a été refusé par TEJ : "
                                          "ses certificats seront produits de nouveau"));
    m_codes = new QPushButton(QStringLiteral("Codes d'opération"), this);
    auto *close = new QPushButton(QStringLiteral("Fermer"), this);
    connect(m_generate, &QPushButton::clicked, this, [this] { generate(); });
    connect(m_deposited, &QPushButton::clicked, this, [this] { mark(true); });
    connect(m_rejected, &QPushButton::clicked, this, [this] { mark(false); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_generate);
    buttons->addWidget(m_deposited);
    buttons->addWidget(m_rejected);
    buttons->addWidget(m_codes);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    // Keyboard order: month, year, folder, then "Générer".
    setTabOrder(m_month, m_year);
    setTabOrder(m_year, m_folder);
    setTabOrder(m_folder, m_generate);

    // Every step of either box reads the month again at once.
    connect(m_month, &QSpinBox::valueChanged, this, [this] { refresh(); });
    connect(m_year, &QSpinBox::valueChanged, this, [this] { refresh(); });
    refresh();
}

void TFrmtej::showStatus(const QString &text, bool error) {
    m_status->setText(text);
    // Errors are shown in dark red. An empty style sheet restores the default colour.
    m_status->setStyleSheet(error ? QStringLiteral("color: #b00000;") : QString());
}

void TFrmtej::refresh() {
    // The grid is emptied first, so a failed read leaves no rows of the previous month.
    m_grid->setRowCount(0);
    TejMonthView view;
    try {
        view = tejMonthOfMarkedCompany(m_dm, m_year->value(), m_month->value());
    } catch (const AppError &e) {
        showStatus(e.message(), true);
        return;
    }
    // A header lacking data counts as incomplete. A complete header counts as ready unless its
    // certificate was sent and deposited, in which case it counts in neither. With one incomplete
    // header, one deposited and one never sent, the summary reads 3 headers, 1 ready, 1
    // incomplete.
    int ready = 0, lacking = 0;
    m_grid->setRowCount(static_cast<int>(view.headers.size()));
    for (int r = 0; r < static_cast<int>(view.headers.size()); ++r) {
        const TejHeader &h = view.headers[static_cast<std::size_t>(r)];
        if (!h.missing.isEmpty())
            ++lacking;
        else if (!h.sent || !h.sent->deposited)
            ++ready;
        // states.value(r) gives an empty string for a row that has no state.
        const QStringList cells = {QString::number(h.numero),
                                   h.date.toString(QStringLiteral("dd/MM/yyyy")),
                                   h.name,
                                   formatNumber(h.gross, QStringLiteral("# ##0.000")),
                                   formatNumber(h.withheld, QStringLiteral("# ##0.000")),
                                   view.states.value(r)};
        for (int c = 0; c < cells.size(); ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }
    // The view's own lines come first, followed by the counts, the cancellations, the awaiting
    // file and the kind of the next file.
    QStringList lines = view.settled;
    lines << QStringLiteral("%1 en-tête(s) du mois : %2 prêt(s) à envoyer, %3 incomplet(s).")
                 .arg(view.headers.size())
                 .arg(ready)
                 .arg(lacking);
    // The count covers every certificate to cancel, but only the first 20 are named.
    if (!view.gone.isEmpty())
        lines << QStringLiteral("Le prochain fichier annulera %1 certificat(s) déposé(s) dont le paiement a "
                                "été supprimé ou déplacé dans un autre mois : %2.")
                     .arg(view.gone.size())
                     .arg(view.gone.mid(0, 20).join(QStringLiteral(", ")));
    if (view.awaiting)
        lines << QStringLiteral(
                     "Le fichier %1 (envoi %2) attend son dépôt (%3) : une fois déposé, marquez-le "
                     "« Déposé » ; refusé, « Rejeté ». Générer de nouveau le remplace par un "
                     "fichier qui porte aussi ses certificats.")
                     .arg(view.awaiting->name)
                     .arg(view.awaiting->number)
                     .arg(view.awaiting->path);
    lines << (view.deposited
                  ? QStringLiteral("Un fichier du mois est déposé : le prochain sera rectificatif.")
                  : QStringLiteral("Aucun fichier du mois n'est déposé : le prochain sera initial."));
    // "Déposé" and "Rejeté" act on the awaiting file, so they are enabled only while one exists.
    m_deposited->setEnabled(view.awaiting.has_value());
    m_rejected->setEnabled(view.awaiting.has_value());
    showStatus(lines.join(QLatin1Char('\n')), false);
}

void TFrmtej::generate() {
    TejResult result;
    try {
        // The folder is passed without surrounding spaces.
        result = generateTejFile(m_dm, {m_year->value(), m_month->value(), m_folder->text().trimmed()});
    } catch (const AppError &e) {
        showStatus(e.message(), true);
        return;
    }
    // refresh runs before the result is shown, since refresh writes its own summary into the
    // status.
    refresh();
    QString text = (result.settled + QStringList{result.message}).join(QLatin1Char('\n'));
    for (const TejHeader &h : result.leftOut)
        text += QStringLiteral("\n%1 : %2").arg(h.label(), h.missing.join(QLatin1Char(' ')));
    // The result is shown as an error when no file path came back. Each header left out is listed
    // with its label and what it lacks.
    showStatus(text, result.file.isEmpty());
}

void TFrmtej::mark(bool deposited) {
    QString text;
    try {
        // The declarant's tax number and the month key name the file being marked.
        const QString declarant = tejMarkedDeclarant(m_dm).taxNumber;
        text = markTejFile(m_dm, declarant, tejMonthKey(m_year->value(), m_month->value()), deposited);
    } catch (const AppError &e) {
        showStatus(e.message(), true);
        return;
    }
    refresh();
    showStatus(text, false);
}

void registerTejWindows(WindowRegistry &registry) {
    // Each click on "Codes d'opération" opens a new codes window whose codesChanged refreshes this
    // window. Using window as the context drops that connection once this window is deleted. The
    // lambdas hold the workspace by reference.
    registry.add(QStringLiteral("TFrmtej"), [](Workspace &w) {
        auto *window = new TFrmtej(w.dm());
        QObject::connect(window->codesButton(), &QPushButton::clicked, window, [&w, window] {
            auto *codes = new TFrmtejcodes(w.dm());
            QObject::connect(codes, &TFrmtejcodes::codesChanged, window, [window] { window->refresh(); });
            w.showWindow(codes);
        });
        return window;
    });
    // Opened from the registry, the codes window is linked to no certificates window.
    registry.add(QStringLiteral("TFrmtejcodes"), [](Workspace &w) { return new TFrmtejcodes(w.dm()); });
    registry.add(QStringLiteral("TFrmrapprochementtej"),
                 [](Workspace &w) { return new TejReconciliationWindow(w); });
}
