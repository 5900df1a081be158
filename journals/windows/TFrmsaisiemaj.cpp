/*
 * Runs the entry window of a supplier withholding header together with its lines. The header
 * fields edit iretenuerecap. An EditableGrid below edits iretenuequotidien and follows the current
 * header through a MasterDetailLink on company, year and number. Legend tabs follow the grid's
 * current column. The header is posted, then put back in entry, before any line is entered.
 * Leaving a line's type, gross amount or rate recomputes its withheld amount. Whenever a line's
 * entry ends, or a line is removed, refreshTotals stores the header's totals into the read-only
 * MONTANTBRUT and MONTANTRETENUE. Closing saves or drops the current line, then posts the header,
 * and keeps the window open if either save fails.
 */
#include "journals/windows/TFrmsaisiemaj.h"

#include "data/AppError.h"
#include "data/MasterDetail.h"
#include "data/TDatadeclaration.h"
#include "journals/JournalData.h"
#include "journals/JournalLineColumns.h"
#include "journals/SupplierJournal.h"
#include "reference/IdentifierTypes.h"
#include "ui/BrowseWindow.h"
#include "ui/DatasetGrid.h"
#include "ui/EditableGrid.h"
#include "ui/FieldDelegate.h"
#include "ui/Guarded.h"
#include "ui/Messages.h"
#include "ui/WindowExtensions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// N°Ordre comes third here, after the two dates.
QList<EditField> headerFields() {
    QList<EditField> fields = {
        {"Date de la Retenue", "DATERETENUE", FieldKind::Date},
        {"Date déclaration", "DATEDECLARATION", FieldKind::Date},
        {"N°Ordre", "NUMERO", FieldKind::Integer},
        {"Code Tiers", "CODE", FieldKind::Integer},
        {"Type Identifiant", "TYPEIDENTIFIANT", FieldKind::Choice, false,
         identifierTypeChoices(IdentifierLabels::Journal)},
        {"Identifiant Tiers", "IDENTIFIANT"},
        {"Nom et Prénom Ou Raison Sociale", "NOMBENEFICIARE"},
        {"Physique/Morale", "PHYSIQUEMORALE", FieldKind::Choice, false,
         personChoices(IdentifierLabels::Journal)},
        {"Activité", "ACTIVITE"},
        {"Dernière Adresse du Bénéficiaire", "ADRESSE"},
        {"Montant Brut", "MONTANTBRUT", FieldKind::Amount},
        {"Montant Retenue", "MONTANTRETENUE", FieldKind::Amount},
    };
    // The loop flags the last two fields, MONTANTBRUT and MONTANTRETENUE. Adding a field after
    // them would move the flags.
    for (int i = fields.size() - 2; i < fields.size(); ++i)
        fields[i].skipped = true;
    return fields + journalIdentityFields("Code Déclarant", "Exercice");
}

QString legendText(const QStringList &items) {
    return items.join(QLatin1Char('\n'));
}

QLabel *legend(const QString &heading, const QStringList &items, QWidget *parent) {
    // The heading is separated by a blank line, so heading "H" with items {"a","b"} gives
    // "H\n\na\nb". An empty heading gives the items alone.
    auto *label = new QLabel(
        heading.isEmpty() ? legendText(items) : heading + QStringLiteral("\n\n") + legendText(items), parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return label;
}

} // namespace

TFrmsaisiemaj::TFrmsaisiemaj(TDatadeclaration &dm, QWidget *parent)
    : JournalEditWindow(dm, journalData(dm).iretenuerecap, QStringLiteral("Saisie Quotidienne"),
                        headerFields(), kThirdPartyBeneficiary, parent),
      m_types(dm.newQuery(QStringLiteral("typesretenue"))) {
    // Both totals are filled only by refreshTotals.
    for (const char *column : {"MONTANTBRUT", "MONTANTRETENUE"})
        setFieldReadOnly(QLatin1String(column), true);
    arrangeInColumns(2);
    buildLines();
}

TFrmsaisiemaj::~TFrmsaisiemaj() {
    // m_types is destroyed with this object's members, before the QWidget base deletes the
    // remaining children, so the tabs must be deleted here first.
    delete m_tabs; // its grid of the types goes before the types
}

void TFrmsaisiemaj::buildLines() {
    Dataset &lines = journalData(m_dm).iretenuequotidien;
    QStringList typeNumbers;
    try {
        // If the query fails, the error is shown and the grid is still built, with whatever type
        // numbers were read (possibly none).
        m_types->setSql(QStringLiteral("select  * from TYPERETENUE order by numerotype"));
        m_types->open();
        for (int row = 0; row < m_types->rowCount(); ++row)
            typeNumbers << m_types->valueAt(row, QStringLiteral("NUMEROTYPE")).toString();
    } catch (const AppError &e) {
        showAppError(this, e);
    }

    // The type numbers read above go to lineFields along with the supplier line columns.
    m_grid = new EditableGrid(lines, lineFields(supplierLineColumns(), typeNumbers), this);
    m_grid->setObjectName(QStringLiteral("lines"));
    // Each pair joins a header column to a lowercase name; the lines follow the header's current
    // row through them.
    m_link =
        new MasterDetailLink(journalData(m_dm).iretenuerecap, lines,
                             {{"CODESOCIETE", "code"}, {"EXERCICE", "exercice"}, {"NUMERO", "numero"}}, this);
    m_grid->setCellLeftHandler([this](const QString &column) { lineCellLeft(column); });
    // Restricts the double click to cells of the TYPERETENUE column.
    const auto typeCell = [this](QPoint at) {
        const QModelIndex index = m_grid->indexAt(at);
        return index.isValid() && index.column() == m_grid->columnOf(QStringLiteral("TYPERETENUE"));
    };
    listOnDoubleClick(
        m_grid->viewport(), [this](QPoint at) { pickLineType(m_grid->indexAt(at).row()); }, typeCell);

    // The three legend tabs are added first. The types grid is then inserted at index 0 and made
    // current, so it is what shows at the start.
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("legends"));
    m_tabs->addTab(legend({}, annexCategoryChoices(), m_tabs), QLatin1String(kAnnexesTab));
    m_tabs->addTab(
        legend(QStringLiteral("Type des Montants Servis au titre de Hon., comm., court., loyers et "
                              "rémunérations \ndes activités non commerciales"),
               commercialAmountChoices(), m_tabs),
        QLatin1String(kCommercialTab));
    m_tabs->addTab(
        legend(QStringLiteral("Type des Montants Servis au titre des Hon.,comm.,  court., loyers et "
                              "rémunérations \ndes activités non com provenant des opérations "
                              "d'exportation."),
               exportAmountChoices(), m_tabs),
        QLatin1String(kExportTab));
    auto *types = new DatasetGrid(*m_types,
                                  {{QStringLiteral("N°Type"), QStringLiteral("NUMEROTYPE")},
                                   {QStringLiteral("Désignation"), QStringLiteral("DESIGNATION")},
                                   {QStringLiteral("Taux%"), QStringLiteral("TAUX")}},
                                  m_tabs);
    m_tabs->insertTab(0, types, QLatin1String(kTypesTab));
    m_tabs->setCurrentIndex(0);

    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    // The last layout item is treated as the standard button row. The grid and the tabs go just
    // above it, stretched 2 to 1.
    const int buttonsAt = layout->count() - 1;
    // Room for a header's usual lines without scrolling.
    m_grid->setMinimumHeight(m_grid->horizontalHeader()->sizeHint().height() +
                             6 * m_grid->verticalHeader()->defaultSectionSize() + 2 * m_grid->frameWidth());
    layout->insertWidget(buttonsAt, m_grid, 2);
    layout->insertWidget(buttonsAt + 1, m_tabs, 1);

    // The standard buttons give way to the journal's own; "Valider" and "Fermer" both save and close.
    for (const char *caption : {"OK", "Annuler", "fermer"})
        button(QLatin1String(caption))->hide();
    // Between the lines' own buttons and the closing ones, those other subsystems add for a stored line.
    const std::vector<WindowButton> &extensions = WindowExtensions::global().buttons(place::supplierLine);
    QStringList captions{QStringLiteral("Ajouter Ligne Détail"), QStringLiteral("Effacer Ligne")};
    for (const WindowButton &extension : extensions)
        captions << extension.caption;
    captions << QStringLiteral("Valider") << QStringLiteral("Fermer");
    const QList<QPushButton *> buttons = addButtonRow(layout, this, captions);
    // The header is saved first. No row is appended while a new line is already being inserted, so
    // a second click adds nothing.
    connect(buttons[0], &QPushButton::clicked, this, guarded(this, [this] {
                if (saveHeaderForLines() &&
                    journalData(m_dm).iretenuequotidien.state() != Dataset::State::Insert)
                    m_grid->appendRow();
            }));
    connect(buttons[1], &QPushButton::clicked, this, guarded(this, [this] { deleteLine(); }));
    for (std::size_t i = 0; i < extensions.size(); ++i) {
        QPushButton *b = buttons[static_cast<int>(i) + 2];
        b->setToolTip(extensions[i].hint);
        connect(b, &QPushButton::clicked, this,
                guarded(this, [this, run = extensions[i].run] { runOnStoredLine(run); }));
    }
    // Both only close; the saving happens in closeEvent.
    for (QPushButton *b : buttons.mid(buttons.size() - 2))
        connect(b, &QPushButton::clicked, this, &QWidget::close);

    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { followColumn(current.column()); });
    // Fires only when focus moves into the grid from another widget of this window. Focus coming
    // from another window, or from nowhere, starts no entry.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        const auto inGrid = [this](QWidget *w) { return w && (w == m_grid || m_grid->isAncestorOf(w)); };
        if (inGrid(now) && !inGrid(old) && old && isAncestorOf(old))
            runGuarded(this, [this] { enterLines(); });
    });
    // m_lineInEntry remembers the previous state, so the totals refresh once when a line's entry
    // ends, whether it was saved or cancelled.
    connect(&lines, &Dataset::stateChanged, this, [this, &lines] {
        const bool inEntry = lines.isEditing();
        const bool ended = m_lineInEntry && !inEntry;
        m_lineInEntry = inEntry;
        if (ended && lines.isOpen())
            runGuarded(this, [this] { refreshTotals(); });
    });
    // Up or Down on a line whose "Annexe" is empty abandons its entry (a new line disappears).
    m_grid->setAbandonColumn(QStringLiteral("CATEGORIERETENUE"));
    // A removed line refreshes the totals too, since no entry ends then.
    connect(&lines, &Dataset::rowRemoved, this, [this] { runGuarded(this, [this] { refreshTotals(); }); });
}

// Entering the lines: the header saved when it is being created or changed, then the current line in entry
// (a new one when the header has none), the cursor in "Annexe".
void TFrmsaisiemaj::enterLines() {
    Dataset &header = journalData(m_dm).iretenuerecap;
    Dataset &lines = journalData(m_dm).iretenuequotidien;
    if (!saveHeaderForLines())
        return;
    // Nothing is started when a line is already in entry or when no header row is current.
    if (lines.isEditing() || !header.isOpen() || header.currentRow() < 0)
        return;
    if (!lines.isOpen() || lines.isEmpty()) {
        m_grid->appendRow();
        return;
    }
    try {
        lines.edit();
    } catch (const AppError &e) {
        showAppError(this, e);
        return;
    }
    // An existing line goes in entry at its first column.
    m_grid->editCell(lines.currentRow(), 0);
}

// The header saved before its lines are entered; its fields stay open to changes.
bool TFrmsaisiemaj::saveHeaderForLines() {
    Dataset &header = journalData(m_dm).iretenuerecap;
    // Nothing to do when the header is not in entry. A failed post skips edit(), and the caller
    // gets false.
    if (!header.isEditing())
        return true;
    try {
        header.post();
        // Put back in entry straight away, so the header fields stay editable after the save.
        header.edit();
    } catch (const AppError &e) {
        showAppError(this, e);
        return false;
    }
    return true;
}

void TFrmsaisiemaj::lineCellLeft(const QString &column) {
    // Ignored while a pick list is open, so the list's own choice is not overwritten.
    if (isPicking())
        return;
    Dataset &lines = journalData(m_dm).iretenuequotidien;
    if (column == QLatin1String("TYPERETENUE")) {
        const QVariant type = lines.value(column);
        Dataset &types = *m_types;
        // The types are reopened if closed. A null or unknown number copies nothing.
        if (!types.isOpen())
            types.open();
        if (!type.isNull() && types.locate(QStringLiteral("NUMEROTYPE"), type.toInt()))
            copyWithholdingType(types, lines, false);
    }
    // Leaving any of these three columns recomputes the withheld amount.
    if (column == QLatin1String("MONTANTBRUT") || column == QLatin1String("TAUX") ||
        column == QLatin1String("TYPERETENUE"))
        lines.setValue(QStringLiteral("MONTANTRETENUE"), withheldAmount(lines));
}

void TFrmsaisiemaj::followColumn(int column) {
    // Columns outside supplierLineColumns, or without a legend tab, leave the current tab as it
    // is.
    if (column < 0 || column >= static_cast<int>(supplierLineColumns().size()))
        return;
    const char *tab = supplierLineColumns()[column].legendTab;
    if (!tab)
        return;
    for (int i = 0; i < m_tabs->count(); ++i)
        if (m_tabs->tabText(i) == QLatin1String(tab))
            m_tabs->setCurrentIndex(i);
}

// The totals saved into the header, which goes back in entry for the fields of this window.
void TFrmsaisiemaj::refreshTotals() {
    Dataset &header = journalData(m_dm).iretenuerecap;
    try {
        // The header goes back in entry only when it has a current row and is not already in
        // entry. The two fields are reloaded even after an error.
        storeHeaderTotals(m_dm, header);
        if (header.isOpen() && header.currentRow() >= 0 && !header.isEditing())
            header.edit();
    } catch (const AppError &e) {
        showAppError(this, e);
    }
    loadField(QStringLiteral("MONTANTBRUT"));
    loadField(QStringLiteral("MONTANTRETENUE"));
}

void TFrmsaisiemaj::deleteLine() {
    Dataset &lines = journalData(m_dm).iretenuequotidien;
    // Nothing is removed without an open dataset, a current line and a confirmation. The totals
    // are refreshed in every case.
    if (lines.isOpen() && lines.currentRow() >= 0 && confirmDeletion(this)) {
        try {
            lines.remove();
        } catch (const AppError &e) {
            showAppError(this, e);
        }
    }
    refreshTotals();
}

// However the window closes, the header's entry is saved: nothing typed is lost. A refused save keeps the
// window open with the data layer's message.
void TFrmsaisiemaj::closeEvent(QCloseEvent *event) {
    Dataset &lines = journalData(m_dm).iretenuequotidien;
    // A type still in the cell editor, not yet in the row, counts as typed, so such a line is
    // saved rather than dropped.
    const bool typeBeingTyped =
        m_grid->cellEditor() &&
        m_grid->currentIndex().column() == m_grid->columnOf(QStringLiteral("TYPERETENUE")) &&
        !FieldDelegate::editorText(m_grid->cellEditor()).trimmed().isEmpty();
    if (lines.state() == Dataset::State::Insert && lines.isNull(QStringLiteral("TYPERETENUE")) &&
        !typeBeingTyped) {
        m_grid->cancelRow(); // a new line left without a type: nothing to keep
    } else if (lines.isEditing() && !m_grid->saveRow()) {
        event->ignore();
        return;
    }
    // A failed header post keeps the window open as well.
    if (!saveHeaderEntry()) {
        event->ignore();
        return;
    }
    // The base close runs only after both saves have succeeded.
    EditWindow::closeEvent(event);
}

bool TFrmsaisiemaj::saveHeaderEntry() {
    // Like saveHeaderForLines, but the header is not put back in entry, since the window is
    // closing.
    Dataset &header = journalData(m_dm).iretenuerecap;
    if (!header.isEditing())
        return true;
    try {
        header.post();
    } catch (const AppError &e) {
        showAppError(this, e);
        return false;
    }
    return true;
}

// The type chosen in the list given to a line, with its label and rate, and the withheld amount computed
// again; the line goes in entry first.
void TFrmsaisiemaj::pickLineType(int row) {
    Dataset &lines = journalData(m_dm).iretenuequotidien;
    // Only the current line is handled; a double click on another row does nothing.
    if (!lines.isOpen() || row < 0 || row != lines.currentRow())
        return;
    if (!lines.isEditing())
        lines.edit();
    const auto type = lookupOrPick(m_dm, ReferenceList::WithholdingTypes, {}, this);
    // A cancelled pick, or a line that left entry meanwhile, changes nothing.
    if (!type || !lines.isEditing())
        return;
    copyWithholdingType(*type, lines, true);
    lines.setValue(QStringLiteral("MONTANTRETENUE"), withheldAmount(lines));
}

// The data of the electronic certificate of the current line, once the line is saved.
void TFrmsaisiemaj::runOnStoredLine(
    const std::function<void(QWidget &, TDatadeclaration &, Dataset &)> &run) {
    Dataset &lines = journalData(m_dm).iretenuequotidien;
    // A pending line is saved first; a refused save stops here.
    if (lines.isEditing() && !m_grid->saveRow())
        return;
    if (!lines.isOpen() || lines.currentRow() < 0 || lines.isEmpty()) {
        showMessage(this, QStringLiteral("Choisissez d'abord une ligne de retenue enregistrée."));
        return;
    }
    // The extension receives the window, the data module and the lines, positioned on the saved
    // line.
    run(*this, m_dm, lines);
}
