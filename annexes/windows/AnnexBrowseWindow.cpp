/*
 * Builds the browse windows of the seven annexes from their browse definitions and wires their
 * buttons and menu entries to annex operations: edit windows, verification, reports, clearing,
 * copying the previous year, and spreadsheet import and export. Where the definition asks for it,
 * a panel also prints salary certificates for a range of order numbers. The constructor turns the
 * definition into grid columns, search captions and statements for a CompanyBrowse scoped to the
 * data module's active company. Rows load once at construction or on each non-spontaneous show, as
 * the definition says. registerAnnexWindows ties each definition's class name to a factory so a
 * workspace can open the windows by name.
 */
#include "annexes/windows/AnnexBrowseWindow.h"

#include "annexes/AnnexData.h"
#include "annexes/AnnexDefinitions.h"
#include "annexes/AnnexOperations.h"
#include "annexes/AnnexVerification.h"
#include "annexes/windows/AnnexBrowseDefinitions.h"
#include "annexes/windows/AnnexEditWindow.h"
#include "annexes/windows/AnnexPrints.h"
#include "annexes/windows/TFrmcreationannexeVI.h"
#include "annexes/windows/TFrmcreationannexes.h"
#include "data/AppError.h"
#include "data/TDatadeclaration.h"
#include "exchange/GWGExporterXL.h"
#include "exchange/windows/ExchangeWindows.h"
#include "exchange/windows/ImportWizardDialog.h"
#include "ui/CompanyBrowse.h"
#include "ui/DatasetGrid.h"
#include "ui/Guarded.h"
#include "ui/Messages.h"
#include "ui/WindowRegistry.h"
#include "ui/Workspace.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Definitions hold UTF-8 C strings, and every caption, title and statement passes through here
// before reaching Qt.
QString text(const char *s) {
    return QString::fromUtf8(s);
}

QList<GridColumn> gridOf(const AnnexBrowseDefinition &d) {
    QList<GridColumn> columns;
    for (const AnnexGridColumn &c : d.grid)
        columns << GridColumn{text(c.title), text(c.column)};
    return columns;
}

// Matches the title exactly; a title absent from the grid gives an empty column name.
QString columnOf(const AnnexBrowseDefinition &d, const char *title) {
    for (const AnnexGridColumn &c : d.grid)
        if (qstrcmp(c.title, title) == 0)
            return text(c.column);
    return {};
}

// The titles the search understands, with the column each filters.
std::map<QString, QString> searchCaptions(const AnnexBrowseDefinition &d) {
    // The map is keyed, and so ordered, by title, and emplace keeps the first of two equal titles.
    std::map<QString, QString> captions;
    for (const AnnexSearchTitle &t : d.searchable)
        captions.emplace(text(t.title), columnOf(d, t.title));
    return captions;
}

// The statements of the window: its rows of the active company and year, ordered by the clicked column; a
// search keeps those whose column begins with the text, in the order its title gives.
CompanyBrowse::Statements statementsOf(const AnnexBrowseDefinition &d) {
    // Only titles that carry an order get an entry in searchOrders, keyed by their grid column;
    // the others order by that column.
    CompanyBrowse::Statements statements{text(d.openingStatement), text(d.scopedStatement), {}};
    for (const AnnexSearchTitle &t : d.searchable)
        if (t.order)
            statements.searchOrders.insert(columnOf(d, t.title), text(t.order));
    return statements;
}

} // namespace

// The base class is built before m_definition, so its arguments look the definition up again
// instead of reading the member.
AnnexBrowseWindow::AnnexBrowseWindow(TDatadeclaration &dm, int annex, QWidget *parent)
    : BrowseWindow(annexData(dm).annex(annex), text(annexBrowseDefinition(annex).caption),
                   text(annexBrowseDefinition(annex).banner), gridOf(annexBrowseDefinition(annex)), parent),
      m_dm(dm), m_definition(annexBrowseDefinition(annex)) {
    m_dm.verificationMessage = true;
    // The scope is obtained through the lambda each time CompanyBrowse calls it, rather than being
    // fixed here.
    m_browse =
        std::make_unique<CompanyBrowse>(*this, statementsOf(m_definition), searchCaptions(m_definition),
                                        [this] { return m_dm.activeScope(); });
    new WheelRowNavigator(grid(), dataset());

    // A fresh edit window, parented to this one, is made for each change. The same lambdas back
    // both the buttons and the menu entries, so the two act alike.
    auto editWindow = [this]() -> QWidget * { return newAnnexEditWindow(m_dm, this->annex(), this); };
    auto change = [this, editWindow] { changeRow(editWindow); };
    auto add = [this] { addAnnexRow(); };
    auto remove = [this] { deleteRow(); };
    auto check = [this] { verify(); };
    auto print = [this] { showAnnexReport(m_dm, this->annex(), this); };
    auto close = [this] { this->close(); };

    addButton(QStringLiteral("Ajouter"), QStringLiteral("Ajouter"), add);
    addButton(QStringLiteral("Modifier"), QStringLiteral("Modifier"), change);
    addButton(QStringLiteral("Supprimer"), QStringLiteral("Supprimer"), remove);
    addButton(QStringLiteral("Vérifier"), QStringLiteral("Vérifier"), check);
    addButton(QStringLiteral("Imprimer"), QStringLiteral("Imprimer etat Global des Retenues"), print);
    // m_certificates is created by buildCertificatePanel at the end of this constructor, before
    // any click can reach this lambda.
    if (m_definition.certificates)
        addButton(QStringLiteral("Certificats"), QStringLiteral("Imprimer Certificat de Retenue à la source"),
                  [this] {
                      m_certificates->show();
                      m_fromNumber->setFocus();
                  });
    addButton(QStringLiteral("Effacer"), QStringLiteral("Effacer Toutes  les données de l'annexe"),
              [this] { clearAnnex(); });
    addButton(QStringLiteral("Année N-1"), QStringLiteral("Importation des Données de l'année N-1"),
              [this] { copyPreviousYear(); });
    addButton(QStringLiteral("Importer"),
              QStringLiteral("Importation des Données à partir d'Excel et Autres"),
              [this] { importFromSpreadsheet(); });
    addButton(QStringLiteral("Export Excel"), QStringLiteral("Export Excel"),
              [this] { exportToSpreadsheet(); });
    addButton(QStringLiteral("Fermer"), QStringLiteral("Fermer"), close);

    addMenuEntry(QStringLiteral("Ajouter"), add);
    addMenuEntry(QStringLiteral("Modifier"), change);
    addMenuEntry(QStringLiteral("Supprimer"), remove);
    addMenuEntry(QStringLiteral("Vérification"), check);
    addMenuEntry(QStringLiteral("Imprimer"), print);
    addMenuEntry(QStringLiteral("Fermer"), close);
    // A double click on a row does what Modifier does.
    connect(grid(), &DatasetGrid::rowDoubleClicked, this, change);

    if (m_definition.certificates)
        buildCertificatePanel();
    // Windows that load on show read their rows in showEvent instead, so they are not read twice
    // on opening.
    if (!m_definition.loadWhenShown)
        loadRows();
}

int AnnexBrowseWindow::annex() const {
    return m_definition.annex;
}

void AnnexBrowseWindow::showEvent(QShowEvent *event) {
    BrowseWindow::showEvent(event);
    // Spontaneous shows come from the window system, for example a restore from minimized. Only
    // shows the application asks for maximize the frame and read the rows again.
    if (event->spontaneous())
        return;
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()); frame && !frame->isMaximized())
        frame->showMaximized();
    // An entry under way in an edit window is not to be dropped by reading the rows again.
    if (m_definition.loadWhenShown && !dataset().isEditing())
        loadRows();
}

void AnnexBrowseWindow::closing() {
    releaseDataset();
}

// Each load sets the flag again, so verify shows its report after any reload.
void AnnexBrowseWindow::loadRows() {
    m_dm.verificationMessage = true;
    m_browse->load();
}

// A new row numbered by the data module, under the active company and year, then its edit window.
void AnnexBrowseWindow::addAnnexRow() {
    // The window is made before the row. If append fails there is nothing to cancel; if setting
    // the company or year fails, the appended row is cancelled. In both cases the window is
    // deleted without being shown.
    QWidget *window = newAnnexEditWindow(m_dm, annex(), this);
    Dataset &ds = dataset();
    bool appended = false;
    try {
        ds.append();
        appended = true;
        // The name of the company column differs by annex and comes from the annex definition.
        ds.setValue(text(annexDefinition(annex()).companyColumn), m_dm.activeCompany.code);
        ds.setValue(QStringLiteral("EXERCICE"), m_dm.activeCompany.exercice);
    } catch (const AppError &e) {
        if (appended)
            ds.cancel();
        delete window;
        showAppError(this, e);
        return;
    }
    window->show();
}

void AnnexBrowseWindow::verify() {
    Dataset &ds = dataset();
    // Records whether an entry was already under way, so that after a failure only an entry begun
    // by the verification itself is cancelled.
    const bool entryBefore = ds.isEditing();
    VerificationResult result;
    try {
        result = verifyAnnex(m_dm, annex());
    } catch (const AppError &e) {
        // The refused row keeps what is stored; an entry of an edit window stays with it.
        if (!entryBefore && ds.isEditing())
            ds.cancel();
        showAppError(this, e);
        return;
    }
    // The report appears only while the data module's flag is set.
    if (m_dm.verificationMessage) {
        const VerificationReport report = verificationReport(result);
        showMessage(this, report.text, report.lines);
    }
}

void AnnexBrowseWindow::clearAnnex() {
    // No is the default button, and any answer other than Yes leaves the rows untouched.
    if (QMessageBox::question(
            this, QStringLiteral("Confirmation"),
            QStringLiteral("Voulez-vous la suppression de toutes les données de l'annexe ?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    try {
        clearListedRows(m_dm, annex());
    } catch (const AppError &e) {
        showAppError(this, e);
    }
}

void AnnexBrowseWindow::copyPreviousYear() {
    // The leading :: calls the free function of that name; without it, the call would reach this
    // member and recurse.
    try {
        ::copyPreviousYear(m_dm, annex());
    } catch (const AppError &e) {
        showAppError(this, e);
    }
}

void AnnexBrowseWindow::importFromSpreadsheet() {
    ImportWizardDialog dialog(dataset(), &m_dm, this);
    dialog.usePreset(text(annexDefinition(annex()).table), m_dm.spreadsheetFolder);
    dialog.exec();
    // The rows are read again however the dialog ended.
    loadRows();
}

// The listed rows, 1 to N, sent to a workbook.
void AnnexBrowseWindow::exportToSpreadsheet() {
    m_exported = exportDatasetRows(this, grid(), m_exporter, dataset());
}

void AnnexBrowseWindow::buildCertificatePanel() {
    m_certificates = new QGroupBox(QStringLiteral("Impression Certificats"), this);
    auto *form = new QFormLayout;
    m_fromNumber = new QLineEdit(m_certificates);
    m_toNumber = new QLineEdit(m_certificates);
    // The validators accept only digits from 0 to 999999999 but still allow an empty field, which
    // printCertificates refuses. Each validator is parented to its field and is destroyed with it.
    for (QLineEdit *number : {m_fromNumber, m_toNumber})
        number->setValidator(new QIntValidator(0, 999999999, number));
    form->addRow(QStringLiteral("Du N°:"), m_fromNumber);
    form->addRow(QStringLiteral("Au N°:"), m_toNumber);
    auto *layout = new QVBoxLayout(m_certificates);
    layout->addLayout(form);
    const QList<QPushButton *> buttons =
        addButtonRow(layout, m_certificates, {QStringLiteral("Valider"), QStringLiteral("Fermer")});
    connect(buttons[0], &QPushButton::clicked, this, guarded(this, [this] { printCertificates(); }));
    connect(buttons[1], &QPushButton::clicked, m_certificates, &QWidget::hide);
    // Between the buttons and the search row.
    static_cast<QVBoxLayout *>(this->layout())->insertWidget(2, m_certificates);
    m_certificates->hide();
}

void AnnexBrowseWindow::printCertificates() {
    // Each bound must parse as an integer. The first that does not gets a message naming its label
    // and takes the focus, and nothing prints: "5" and "" stop at « Au N°: ». Once both bounds
    // parse, the panel hides before printing.
    int range[2] = {};
    const std::pair<QLineEdit *, const char *> fields[] = {{m_fromNumber, "Du N°:"}, {m_toNumber, "Au N°:"}};
    for (int i = 0; i < 2; ++i) {
        bool isNumber = false;
        range[i] = fields[i].first->text().trimmed().toInt(&isNumber);
        if (!isNumber) {
            showMessage(this,
                        QStringLiteral("« %1 » : indiquez un numéro d'ordre.").arg(text(fields[i].second)));
            fields[i].first->setFocus();
            return;
        }
    }
    m_certificates->hide();
    showSalaryCertificates(m_dm, range[0], range[1], this);
}

namespace {

// Registers, under the definition's class name, a factory that builds Window over the workspace's
// data module.
template <typename Window> void add(WindowRegistry &registry, int annex) {
    registry.add(QLatin1String(annexBrowseDefinition(annex).className),
                 [](Workspace &w) -> QWidget * { return new Window(w.dm()); });
}

} // namespace

// Besides the seven browse windows, the two annex creation windows are registered under fixed
// names. The Annex VI creation window is handed the whole workspace rather than its data module.
void registerAnnexWindows(WindowRegistry &registry) {
    add<TFrmAnnexeI>(registry, 1);
    add<TFrmAnnexeII>(registry, 2);
    add<TFrmAnnexeIII>(registry, 3);
    add<TFrmannexeIV>(registry, 4);
    add<TFrmAnnexeV>(registry, 5);
    add<TFrmAnnexevI>(registry, 6);
    add<TFrmAnnexeVII>(registry, 7);
    registry.add(QStringLiteral("TFrmcreationannexes"),
                 [](Workspace &w) -> QWidget * { return new TFrmcreationannexes(w.dm()); });
    registry.add(QStringLiteral("TFrmcreationannexeVI"),
                 [](Workspace &w) -> QWidget * { return new TFrmcreationannexeVI(w); });
}
