/*
 * Shows a TejReconciliation of the marked company's year in a window. refresh computes it with
 * reconcileMarkedCompany, and fill pours it into three tabs: the differences into a model read
 * through a sort-and-filter proxy, the per-line and year totals into a second model, and the
 * warnings as text. Each difference row keeps the index of its line in the reconciliation, so
 * lineAt can find the line again after sorting or searching. openSource and the context menu use
 * it to open the annex row or the journal payment in the workspace through openRowIn.
 * tejReconciliationSummary gives the one-sentence verdict.
 */
#include "tej/windows/TejReconciliationWindow.h"

#include "annexes/AnnexDefinitions.h"
#include "annexes/windows/AnnexBrowseDefinitions.h"
#include "data/AppError.h"
#include "data/RowCursor.h"
#include "data/TDatadeclaration.h"
#include "report/windows/ReportPreview.h"
#include "tej/TejReconciliationReport.h"
#include "ui/BrowseWindow.h"
#include "ui/BusyCursor.h"
#include "ui/Guarded.h"
#include "ui/Messages.h"
#include "ui/Workspace.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The line of the reconciliation a grid row shows.
constexpr int kLineRole = Qt::UserRole + 1;
// What the grids sort by: amounts as numbers, not as their text.
constexpr int kSortRole = Qt::UserRole + 2;

// Text cells sort by their own text through kSortRole, the proxy's sort role, and cannot be
// edited.
QStandardItem *textItem(const QString &text) {
    auto *item = new QStandardItem(text);
    item->setData(text, kSortRole);
    item->setEditable(false);
    return item;
}

QStandardItem *amountItem(Millimes millimes) {
    // Shown in dinars by tejDinars but sorted by the raw millime count, so amounts compare as
    // numbers rather than as text.
    auto *item = new QStandardItem(tejDinars(millimes));
    item->setData(static_cast<qlonglong>(millimes), kSortRole);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    item->setEditable(false);
    return item;
}

QString sourcesText(const TejReconciliationLine &l) {
    // Every annex row first, then every certificate, comma-separated; an empty string when the
    // line has neither.
    QStringList parts;
    for (const TejAnnexRowRef &a : l.annexRows)
        parts << annexRowName(a.annex, a.ordre);
    for (const TejCertificateRef &c : l.certificates)
        parts << QStringLiteral("Certificat %1").arg(c.reference);
    return parts.join(QStringLiteral(", "));
}

QTableView *newGrid(QWidget *parent) {
    auto *grid = new QTableView(parent);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setHighlightSections(false);
    return grid;
}

// The browse window of `className` opened in the frame, on the row whose `field` is `value`: its edit window
// opened there. False when the window does not list that row (another company or year is active).
bool openRowIn(Workspace &workspace, const QString &className, const QString &field, const QVariant &value) {
    // A window that is not a BrowseWindow, or whose dataset is closed, counts as the row not being
    // listed.
    QWidget *window = workspace.showRegisteredWindow(className);
    auto *browse = qobject_cast<BrowseWindow *>(window);
    if (!browse || !browse->dataset().isOpen())
        return false;
    // All rows are fetched first so locate can find a row beyond those already loaded.
    browse->dataset().fetchRest();
    if (!browse->dataset().locate(field, value))
        return false;
    // Without a "Modifier" button the row is still located and the call still counts as success.
    if (QPushButton *change = browse->button(QStringLiteral("Modifier")))
        change->click();
    return true;
}

} // namespace

QString tejReconciliationSummary(const TejReconciliation &r) {
    // A year before the certificates, none deposited: nothing to say beside its declaration.
    if (r.certificates == 0 && r.agrees())
        return {};
    if (r.agrees())
        return QStringLiteral(
                   "Rapprochement TEJ : les %1 certificats déposés de %2 et les annexes concordent.")
            .arg(r.certificates)
            .arg(r.exercice);
    // With differences: one line gives "1 différence reste", three give "3 différences restent";
    // the two-argument arg fills %1 and %2 in one pass.
    return QStringLiteral("Rapprochement TEJ : %1 entre les certificats déposés de %2 et les annexes.")
        .arg(r.lines.size() == 1 ? QStringLiteral("1 différence reste")
                                 : QStringLiteral("%1 différences restent").arg(r.lines.size()),
             r.exercice);
}

TejReconciliationWindow::TejReconciliationWindow(Workspace &workspace, QWidget *parent)
    : QWidget(parent), m_workspace(workspace), m_summary(new QLabel(this)), m_search(new QLineEdit(this)),
      m_tabs(new QTabWidget(this)), m_differences(newGrid(this)), m_totals(newGrid(this)),
      m_warnings(new QPlainTextEdit(this)), m_lines(new QStandardItemModel(this)),
      m_filter(new QSortFilterProxyModel(this)), m_lineTotals(new QStandardItemModel(this)) {
    setWindowTitle(QStringLiteral("Rapprochement TEJ / Déclaration annuelle"));
    auto *layout = new QVBoxLayout(this);
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);

    auto *search = new QHBoxLayout;
    auto *searchLabel = new QLabel(QStringLiteral("&Rechercher :"), this);
    searchLabel->setBuddy(m_search);
    m_search->setPlaceholderText(QStringLiteral("identifiant, nom, ligne, code TEJ, pièce…"));
    m_search->setClearButtonEnabled(true);
    search->addWidget(searchLabel);
    search->addWidget(m_search, 1);
    layout->addLayout(search);

    m_filter->setSourceModel(m_lines);
    // Column -1 makes the search match any column of a row, so a name, an identifier or a code all
    // find it.
    m_filter->setFilterKeyColumn(-1);
    m_filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_filter->setSortRole(kSortRole);
    m_differences->setModel(m_filter);
    m_differences->setSortingEnabled(true);
    m_totals->setModel(m_lineTotals);
    m_warnings->setReadOnly(true);
    // Tabs 0 and 2 get their titles, with counts, from fill.
    m_tabs->addTab(m_differences, QString());
    m_tabs->addTab(m_totals, QStringLiteral("Totaux par ligne"));
    m_tabs->addTab(m_warnings, QString());
    layout->addWidget(m_tabs, 1);

    // The indexes below take the buttons in the order of these captions.
    const QList<QPushButton *> buttons = addButtonRow(
        layout, this, {QStringLiteral("Actualiser"), QStringLiteral("Imprimer"), QStringLiteral("Fermer")});
    m_refresh = buttons[0];
    m_print = buttons[1];
    connect(m_refresh, &QPushButton::clicked, this, guarded(this, [this] { refresh(); }));
    connect(m_print, &QPushButton::clicked, this, guarded(this, [this] { print(); }));
    connect(buttons[2], &QPushButton::clicked, this, &QWidget::close);
    // Each keystroke refilters; the proxy keeps every source row and only hides those that do not
    // contain the text in any column.
    connect(m_search, &QLineEdit::textChanged, m_filter, &QSortFilterProxyModel::setFilterFixedString);
    // A double click, or Enter on the row the keys chose.
    connect(m_differences, &QTableView::activated, this, [this](const QModelIndex &index) {
        // index is a row of the proxy's view; openSource maps it back to its line through lineAt.
        guarded(this, [this, index] { openSource(index.row()); })();
    });
    m_differences->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_differences, &QWidget::customContextMenuRequested, this,
            &TejReconciliationWindow::showContextMenu);
    // The window opens already reconciled, with the search box focused so typing filters at once.
    refresh();
    m_search->setFocus();
}

void TejReconciliationWindow::refresh() {
    try {
        // The busy cursor lasts only while reconciling, not while the grids are filled.
        const BusyCursor busy;
        m_reconciliation = reconcileMarkedCompany(m_workspace.dm());
    } catch (const AppError &e) {
        // On failure the previous result is dropped: the grids empty, print finds nothing, and the
        // summary fill sets is then replaced by the error text.
        m_reconciliation = TejReconciliation{};
        fill();
        m_summary->setText(e.message());
        showAppError(this, e);
        return;
    }
    fill();
}

void TejReconciliationWindow::fill() {
    const TejReconciliation &r = m_reconciliation;
    m_summary->setText(
        QStringLiteral("Société %1, exercice %2 : %3 certificat(s) déposé(s), %4 ligne(s) d'annexes. %5")
            .arg(r.code, r.exercice)
            .arg(r.certificates)
            .arg(r.annexRows)
            .arg(r.agrees() ? QStringLiteral("Aucune différence.")
                            : QStringLiteral("%1 différence(s) : double-cliquez une ligne pour ouvrir la "
                                             "ligne d'annexe ou le paiement du journal.")
                                  .arg(r.lines.size())));

    // clear() drops the headers too, so they are set again on each fill.
    m_lines->clear();
    m_lines->setHorizontalHeaderLabels(
        {QStringLiteral("Constat"), QStringLiteral("Ligne"), QStringLiteral("Identifiant"),
         QStringLiteral("Nom"), QStringLiteral("Codes TEJ"), QStringLiteral("Brut annexes"),
         QStringLiteral("Retenue annexes"), QStringLiteral("Brut certificats"),
         QStringLiteral("Retenue certificats"), QStringLiteral("Écart retenue"), QStringLiteral("Pièces")});
    for (std::size_t i = 0; i < r.lines.size(); ++i) {
        const TejReconciliationLine &l = r.lines[i];
        // One row per difference, with the gap as annex withholding minus certificate withholding:
        // 150 000 against 120 000 millimes shows 30 000, positive when the annexes withhold more.
        QList<QStandardItem *> row{textItem(l.findingText()),
                                   textItem(l.lineCode),
                                   textItem(l.identifier),
                                   textItem(l.name),
                                   textItem(l.codes.join(QStringLiteral(", "))),
                                   amountItem(l.annexGross),
                                   amountItem(l.annexWithheld),
                                   amountItem(l.certificateGross),
                                   amountItem(l.certificateWithheld),
                                   amountItem(l.annexWithheld - l.certificateWithheld),
                                   textItem(sourcesText(l))};
        // The index into r.lines goes on the first cell only; lineAt reads it from column 0 of the
        // source row.
        row.front()->setData(static_cast<int>(i), kLineRole);
        m_lines->appendRow(row);
    }
    // Column -1 drops any sort the user chose, so a refreshed grid starts in the order of r.lines.
    m_differences->sortByColumn(-1, Qt::AscendingOrder);
    m_differences->resizeColumnsToContents();
    m_differences->horizontalHeader()->setStretchLastSection(true);
    m_tabs->setTabText(0, QStringLiteral("Différences (%1)").arg(r.lines.size()));

    m_lineTotals->clear();
    m_lineTotals->setHorizontalHeaderLabels(
        {QStringLiteral("Ligne"), QStringLiteral("Brut annexes"), QStringLiteral("Retenue annexes"),
         QStringLiteral("Brut certificats"), QStringLiteral("Retenue certificats"),
         QStringLiteral("Écart retenue"), QStringLiteral("Différences")});
    // A line with no certificate still shows its amounts, but is marked as not compared instead of
    // giving a count of differences.
    auto totalRow = [this](const QString &line, const TejReconciliationTotal &t) {
        m_lineTotals->appendRow(
            {textItem(line), amountItem(t.annexGross), amountItem(t.annexWithheld),
             amountItem(t.certificateGross), amountItem(t.certificateWithheld),
             amountItem(t.annexWithheld - t.certificateWithheld),
             textItem(t.compared ? QString::number(t.differences)
                                 : QStringLiteral("non comparée : aucun certificat TEJ pour cette ligne"))});
    };
    for (const TejReconciliationTotal &t : r.totals)
        totalRow(t.lineCode, t);
    // The year row is added only when a reconciliation exists; after a failed refresh the code is
    // empty and this grid stays empty.
    if (!r.code.isEmpty())
        totalRow(QStringLiteral("Année (lignes comparées)"), r.year);
    m_totals->resizeColumnsToContents();
    m_totals->horizontalHeader()->setStretchLastSection(true);

    // One warning per text line; the tab title shows their count.
    m_warnings->setPlainText(r.warnings.join(QLatin1Char('\n')));
    m_tabs->setTabText(2, QStringLiteral("Avertissements (%1)").arg(r.warnings.size()));
}

const TejReconciliationLine *TejReconciliationWindow::lineAt(int viewRow) const {
    // The view row goes through the proxy to its source row; a row outside the view gives an
    // invalid index, and so null.
    const QModelIndex index = m_filter->mapToSource(m_filter->index(viewRow, 0));
    if (!index.isValid())
        return nullptr;
    const int i = m_lines->item(index.row(), 0)->data(kLineRole).toInt();
    // The stored index is checked against r.lines; one outside it gives null rather than a bad
    // reference.
    return i >= 0 && static_cast<std::size_t>(i) < m_reconciliation.lines.size() ? &m_reconciliation.lines[i]
                                                                                 : nullptr;
}

void TejReconciliationWindow::openSource(int viewRow, bool annex) {
    const TejReconciliationLine *l = lineAt(viewRow);
    if (!l)
        return;
    TDatadeclaration &dm = m_workspace.dm();
    // The active company's code and year are compared trimmed; the reconciliation's are compared
    // as stored.
    const bool otherCompany = dm.activeCompany.code.trimmed() != m_reconciliation.code ||
                              dm.activeCompany.exercice.trimmed() != m_reconciliation.exercice;
    // Built every time but used only in messages where the windows show another company or year.
    const QString activate =
        QStringLiteral(" Les fenêtres montrent la société active (%1, %2) : rendez active la "
                       "société %3, exercice %4.")
            .arg(dm.activeCompany.code.trimmed(), dm.activeCompany.exercice.trimmed(), m_reconciliation.code,
                 m_reconciliation.exercice);
    // With annex set and an annex row present, only the first annex row is tried and the method
    // ends there, opened or not; the certificate is reached only when annex is false or the line
    // has no annex row.
    if (annex && !l->annexRows.empty()) {
        const TejAnnexRowRef &a = l->annexRows.front();
        const QString where = annexRowName(a.annex, a.ordre);
        // Not found means another company is active, else the row was removed since the
        // reconciliation; the message says which.
        if (!openRowIn(m_workspace, QLatin1String(annexBrowseDefinition(a.annex).className),
                       QStringLiteral("NUMEROORDRE"), a.ordre))
            showError(this,
                      QStringLiteral("La ligne %1 n'est pas parmi celles de l'annexe ouverte.%2")
                          .arg(where, otherCompany ? activate
                                                   : QStringLiteral(" Elle a été supprimée depuis "
                                                                    "le rapprochement : actualisez-le.")));
        return;
    }
    if (l->certificates.empty())
        return;
    // The payment by its permanent key: its number or date may have changed since the certificate.
    const TejCertificateRef &c = l->certificates.front();
    RowCursor q(dm.IBTransaction1,
                QStringLiteral("select NUMERO, CODESOCIETE, EXERCICE from RTENUEALASOURCERECAP "
                               "where CLEPAIEMENT = :cle"));
    q.setParameter(QStringLiteral("cle"), c.paymentKey);
    q.open();
    if (!q.next()) {
        showError(this, QStringLiteral(
                            "Le paiement du certificat %1 (N°Ordre %2, %3) n'est plus dans le journal : il "
                            "a été supprimé depuis son dépôt. Le prochain fichier TEJ du mois annule ce "
                            "certificat.")
                            .arg(c.reference)
                            .arg(c.numero)
                            .arg(c.exercice));
        return;
    }
    const int numero = static_cast<int>(q.integer(0));
    // The payment lies elsewhere when either its company code or its year differs from the active
    // one, compared trimmed on both sides.
    const bool elsewhere = q.text(1).trimmed() != dm.activeCompany.code.trimmed() ||
                           q.text(2).trimmed() != dm.activeCompany.exercice.trimmed();
    // Any further rows with the same key are read and ignored; only the first decides the number
    // and the company.
    while (q.next()) {
    }
    // When the payment lies elsewhere, openRowIn is not called, and the message tells which
    // company to make active; a failed locate in the active company gives the message without that
    // hint.
    if (elsewhere || !openRowIn(m_workspace, QStringLiteral("TFrmsaisie"), QStringLiteral("NUMERO"), numero))
        showError(this,
                  QStringLiteral(
                      "Le paiement N°Ordre %1 du certificat %2 n'est pas parmi ceux du journal ouvert.%3")
                      .arg(numero)
                      .arg(c.reference)
                      .arg(elsewhere ? activate : QString()));
}

void TejReconciliationWindow::showContextMenu(const QPoint &at) {
    const QModelIndex index = m_differences->indexAt(at);
    // A right click outside any row, or on a row whose line is not found, shows no menu.
    const TejReconciliationLine *l = index.isValid() ? lineAt(index.row()) : nullptr;
    if (!l)
        return;
    QMenu menu(this);
    // The view row under the mouse is captured, so the action works on that row even when another
    // one is selected.
    const int row = index.row();
    if (!l->annexRows.empty())
        menu.addAction(QStringLiteral("Ouvrir la ligne d'annexe"), this,
                       guarded(this, [this, row] { openSource(row, true); }));
    if (!l->certificates.empty())
        menu.addAction(QStringLiteral("Ouvrir le paiement du journal"), this,
                       guarded(this, [this, row] { openSource(row, false); }));
    // exec blocks until an action is chosen or the menu is dismissed; the point is mapped from the
    // viewport because indexAt took viewport coordinates.
    menu.exec(m_differences->viewport()->mapToGlobal(at));
}

QWidget *TejReconciliationWindow::print() {
    // An empty code means no reconciliation, as after a failed refresh; nothing is previewed and
    // null is returned.
    if (m_reconciliation.code.isEmpty()) {
        showMessage(this, QStringLiteral("Aucun rapprochement à imprimer."));
        return nullptr;
    }
    // The report is built from the result the window holds, not computed again, so it matches the
    // grids until the next refresh.
    return showReportPreview(tejReconciliationReport(m_reconciliation), this);
}
