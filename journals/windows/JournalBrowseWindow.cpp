/*
 * Builds a journal's browse window from its definition. The constructor derives the
 * company-and-year query, a map from search captions to fields and the search orders per field,
 * and hands them to a CompanyBrowse that asks for the active scope when it needs it. The journal's
 * subclass must then call setUp to add buttons, menu entries and the print menu and to load the
 * rows. Adding, changing and deleting go through the subclass's newEditWindow and deleteCurrent.
 */
#include "journals/windows/JournalBrowseWindow.h"

#include "data/TDatadeclaration.h"
#include "journals/windows/JournalEditWindow.h"
#include "ui/DatasetGrid.h"
#include "ui/Workspace.h"

#include <QMenu>
#include <QPushButton>

// The first three titles sort by their column with IDENTIFIANT as tie-break; the last three give
// no order, so they sort on their own column.
std::vector<JournalSearch> withholdingJournalSearch() {
    return {{"N°Ordre", "NUMERO, IDENTIFIANT"}, {"Date Retenue", "DATERETENUE, IDENTIFIANT"},
            {"Code", "CODE, IDENTIFIANT"},      {"Id.Bénéficiaire"},
            {"Nom Prénom Ou Raison Sociale"},   {"Date Dec."}};
}

namespace {

// A linear scan by caption; a search title with no matching column gets an empty field.
QString fieldOf(const QList<GridColumn> &columns, const QString &title) {
    for (const GridColumn &c : columns)
        if (c.caption == title)
            return c.field;
    return {};
}

} // namespace

JournalBrowseWindow::JournalBrowseWindow(Workspace &workspace, Dataset &dataset,
                                         JournalBrowseDefinition definition, QWidget *parent)
    : BrowseWindow(dataset, definition.caption, definition.title, definition.columns, parent),
      m_workspace(workspace), m_dm(workspace.dm()), m_definition(std::move(definition)) {
    // Both statements bind :code and :exercice; the first adds the definition's order for opening,
    // the second is the same filter with no ordering.
    const QString scoped = QStringLiteral("select * from %1 where codesociete=:code and exercice=:exercice")
                               .arg(m_definition.table);
    CompanyBrowse::Statements statements{
        scoped + QStringLiteral(" Order by ") + m_definition.order, scoped, {}};
    std::map<QString, QString> captions;
    for (const JournalSearch &s : m_definition.searched) {
        const QString title = QString::fromUtf8(s.title);
        const QString field = fieldOf(m_definition.columns, title);
        captions[title] = field;
        if (s.order)
            statements.searchOrders.insert(field, QString::fromLatin1(s.order));
    }
    m_browse = std::make_unique<CompanyBrowse>(*this, std::move(statements), std::move(captions),
                                               [this] { return m_dm.activeScope(); });
    new WheelRowNavigator(grid(), this->dataset());
}

void JournalBrowseWindow::setUp(const std::vector<JournalAction> &ownActions) {
    auto add = [this] { addEntry(); };
    auto change = [this] { changeRow([this] { return newEditWindow(); }); };
    auto remove = [this] { deleteCurrent(); };
    auto close = [this] { this->close(); };
    m_printMenu = newJournalPrintMenu(m_definition.prints, m_workspace, this);

    addButton(QStringLiteral("Ajouter"), QStringLiteral("Ajouter"), add);
    addButton(QStringLiteral("Modifier"), QStringLiteral("Modifier"), change);
    addButton(QStringLiteral("Supprimer"), QStringLiteral("Supprimer"), remove);
    // Passed no action: the click is connected just below to pop the print menu under the button's
    // bottom edge.
    QPushButton *print = addButton(QStringLiteral("Imprimer"), QStringLiteral("Imprimer"), {});
    connect(print, &QPushButton::clicked, this,
            [this, print] { m_printMenu->popup(print->mapToGlobal(QPoint(0, print->height()))); });
    if (m_definition.printMenuOnRightClick) {
        print->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(print, &QWidget::customContextMenuRequested, this,
                [this, print](const QPoint &at) { m_printMenu->popup(print->mapToGlobal(at)); });
    }
    for (const JournalAction &action : ownActions)
        addButton(action.caption, action.hint, action.run);
    addButton(QStringLiteral("Fermer"), QStringLiteral("Fermer"), close);

    addMenuEntry(QStringLiteral("Ajouter"), add);
    addMenuEntry(QStringLiteral("Modifier"), change);
    addMenuEntry(QStringLiteral("Supprimer"), remove);
    contextMenu()->addMenu(m_printMenu);
    for (const JournalAction &action : ownActions)
        if (!action.menuEntry.isEmpty())
            addMenuEntry(action.menuEntry, action.run);
    addMenuEntry(QStringLiteral("Fermer"), close);
    // A double click on a row does the same as "Modifier".
    connect(grid(), &DatasetGrid::rowDoubleClicked, this, change);
    // Rows load only after every button and menu entry is in place.
    loadRows();
}

void JournalBrowseWindow::loadRows() {
    m_browse->load();
}

void JournalBrowseWindow::closing() {
    releaseDataset();
}

// A new row under the active company and year, then its edit window.
void JournalBrowseWindow::addEntry() {
    JournalEditWindow *window = newEditWindow();
    // On refusal startNewRow has already shown the message, so the unused window is deleted rather
    // than shown.
    if (window->startNewRow())
        window->show();
    else
        delete window;
}
