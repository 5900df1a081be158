#include "journals/windows/JournalBrowseWindow.h"

#include "data/AppError.h"
#include "data/TDatadeclaration.h"
#include "ui/DatasetGrid.h"
#include "ui/Messages.h"
#include "ui/Workspace.h"

#include <QMenu>
#include <QPushButton>

std::map<QString, QString> journalSearchCaptions() {
    return {{QStringLiteral("N°Ordre"), QStringLiteral("NUMERO")},
            {QStringLiteral("Date Retenue"), QStringLiteral("DATERETENUE")},
            {QStringLiteral("Code"), QStringLiteral("CODE")},
            {QStringLiteral("Id.Bénéficiaire"), QStringLiteral("IDENTIFIANT")},
            {QStringLiteral("Nom Prénom Ou Raison Sociale"), QStringLiteral("NOMBENEFICIARE")},
            {QStringLiteral("Date Dec."), QStringLiteral("DATEDECLARATION")}};
}

QHash<QString, QString> journalSearchOrders() {
    return {{QStringLiteral("NUMERO"), QStringLiteral("NUMERO, IDENTIFIANT")},
            {QStringLiteral("DATERETENUE"), QStringLiteral("DATERETENUE, IDENTIFIANT")},
            {QStringLiteral("CODE"), QStringLiteral("CODE, IDENTIFIANT")}};
}

JournalBrowseWindow::JournalBrowseWindow(Workspace &workspace, Dataset &dataset,
                                         JournalBrowseDefinition definition, QWidget *parent)
    : BrowseWindow(dataset, definition.caption, definition.title, definition.columns, parent),
      m_workspace(workspace), m_dm(workspace.dm()), m_definition(std::move(definition)) {
    const QString scoped = QStringLiteral("select * from %1 where codesociete=:code and exercice=:exercice")
                               .arg(m_definition.table);
    m_browse = std::make_unique<CompanyBrowse>(
        *this,
        CompanyBrowse::Statements{scoped + QStringLiteral(" Order by Numero,Dateretenue"), scoped,
                                  journalSearchOrders()},
        journalSearchCaptions(), [this] { return m_dm.activeScope(); });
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
    for (const JournalAction &action : ownActions)
        if (!action.menuEntry.isEmpty())
            addMenuEntry(action.menuEntry, action.run);
    addMenuEntry(QStringLiteral("Fermer"), close);
    connect(grid(), &DatasetGrid::rowDoubleClicked, this, change);
    loadRows();
}

void JournalBrowseWindow::loadRows() {
    m_browse->load();
}

void JournalBrowseWindow::closing() {
    releaseDataset();
}

// A row numbered by the data module under the active company and year, then its edit window.
void JournalBrowseWindow::addEntry() {
    QWidget *window = newEditWindow();
    Dataset &ds = dataset();
    try {
        ds.append();
        ds.setValue(QStringLiteral("CODESOCIETE"), m_dm.activeCompany.code);
        ds.setValue(QStringLiteral("EXERCICE"), m_dm.activeCompany.exercice);
    } catch (const AppError &e) {
        ds.cancel();
        delete window;
        showAppError(this, e);
        return;
    }
    window->show();
}
