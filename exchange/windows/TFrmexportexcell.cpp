/*
 * A workspace window that exports rows to an Excel workbook through the GWGExporterXL held in
 * m_exporter. The source is either one of the fixed statements in the "Tables De base" list,
 * opened in the reused query m_table and shown in a DatasetGrid built for each choice, or a table
 * file opened as a DbfTable and shown through ExportSourceModel; a QStackedWidget switches between
 * the two grids. Row boxes, check boxes and file boxes write into m_exporter as they are edited,
 * and refreshBoxes copies the exporter's values back after each change. When the program shows the
 * window, it takes the company marked in SOCIETE and re-reads the chosen table.
 */
#include "exchange/windows/TFrmexportexcell.h"

#include "annexes/AnnexData.h"
#include "data/AppError.h"
#include "data/TDatadeclaration.h"
#include "exchange/DbfTable.h"
#include "exchange/windows/ExchangeWindows.h"
#include "ui/DatasetGrid.h"
#include "ui/Guarded.h"
#include "ui/Messages.h"
#include "ui/WindowRegistry.h"
#include "ui/Workspace.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <limits>

// A read-only grid model over an export source: the table read from a file.
class ExportSourceModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The reset brackets the swap, so attached views drop their rows and columns before the model
    // lets go of the old source.
    void setSource(std::shared_ptr<ExportSource> source) {
        beginResetModel();
        m_source = std::move(source);
        endResetModel();
    }
    // A null source gives an empty grid, and a valid parent gives no children, which keeps the
    // model flat.
    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() || !m_source ? 0 : m_source->rowCount();
    }
    int columnCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() || !m_source ? 0 : m_source->fieldCount();
    }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || !m_source)
            return {};
        // Alignment is chosen per column from the field type: numbers go right, every other type
        // goes left.
        if (role == Qt::TextAlignmentRole)
            return QVariant(m_source->fieldType(index.column()) == ExportSource::FieldType::Number
                                ? Qt::AlignRight | Qt::AlignVCenter
                                : Qt::AlignLeft | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        // Dates show as day/month/year and booleans as Oui/Non. Doubles show with up to 15
        // significant digits, so 0.1 shows as 0.1 rather than a long binary expansion. Any other
        // type uses QVariant's own text.
        const QVariant v = m_source->value(index.row(), index.column());
        switch (v.typeId()) {
        case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
        case QMetaType::Bool: return v.toBool() ? QStringLiteral("Oui") : QStringLiteral("Non");
        default: return v.toString();
        }
    }
    // Column titles are the source's field names; row headers and out-of-range sections fall back
    // to the base class.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && m_source && section >= 0 &&
            section < m_source->fieldCount())
            return m_source->fieldName(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    // Shared with m_exporter, which showFileTable gives the same table.
    std::shared_ptr<ExportSource> m_source;
};

namespace {

// The entries of "Tables De base": the statement of each, on the active company and year but for the
// third parties. Annexes I to VI take their table and company column from the data module.
struct TableEntry {
    const char *caption;
    // Statements that use :code get the active scope bound in chooseTable.
    QString statement;
};

// number is 1-based, so annex 3 reads kAnnexTables[2] for its table and company column. Only 1 to
// 6 are passed, from tableEntries.
QString annexStatement(int number) {
    const AnnexTable &a = kAnnexTables[static_cast<std::size_t>(number - 1)];
    return QStringLiteral("select * from %1 where %2=:code and EXERCICE=:exercice order by NUMEROORDRE")
        .arg(QLatin1String(a.table), QLatin1String(a.companyColumn));
}

const std::vector<TableEntry> &tableEntries() {
    // Built on the first call. The order matches the rows of m_tables, and chooseTable picks an
    // entry by that row index.
    static const std::vector<TableEntry> entries = {
        {"Annexe I", annexStatement(1)},
        {"Annexe II", annexStatement(2)},
        {"Annexe III", annexStatement(3)},
        {"Annexe IV", annexStatement(4)},
        {"Annexe V", annexStatement(5)},
        {"Annexe VI", annexStatement(6)},
        {"Retenue à la Source Quotidienne",
         QStringLiteral("select * from RTENUEALASOURCE where CODESOCIETE=:code and EXERCICE=:exercice "
                        "order by NUMERO, TYPERETENUE")},
        {"Tiers", QStringLiteral("select * from TIERS order by CODE")},
        {"Ristournes Commerciales",
         QStringLiteral("select * from RISTOURNE where CODESOCIETE=:code and EXERCICE=:exercice order by "
                        "NUMERO")},
    };
    return entries;
}

// A row box holds digits only; anything else leaves the exporter as it is.
bool rowNumber(const QString &text, int &value) {
    // Empty text, or any character other than an ASCII digit, returns false. Digits past int range
    // clamp: "99999999999" gives INT_MAX, and a number too long even for qlonglong fails
    // toLongLong and gives INT_MAX as well.
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    value =
        ok && n <= std::numeric_limits<int>::max() ? static_cast<int>(n) : std::numeric_limits<int>::max();
    return true;
}

struct CheckSetting {
    const char *caption;
    bool GWGExporterXL::*setting;
};
// Each check box writes through a pointer to a bool member of GWGExporterXL, so refreshBoxes can
// read the same member back by index; m_checks is filled in this order.
const CheckSetting kChecks[] = {
    {"Afficher le classeur pendant l'export", &GWGExporterXL::exportVisible},
    {"Afficher le classeur après l'export", &GWGExporterXL::visibleAfterExport},
    {"Enregistrer le classeur après l'export", &GWGExporterXL::saveAfterExport},
    {"Enregistrer au format Excel 97", &GWGExporterXL::saveIn97Format},
    {"Enregistrer sans poser de question", &GWGExporterXL::silentSave},
};

// An existing file chosen in the program's own dialog (the same on every desktop), starting in the folder
// of the current file when there is one, else in the program's folder.
QString askFile(QWidget *parent, const QString &title, const QString &filter, const QString &current) {
    const QFileInfo info(current);
    const QString folder =
        !current.isEmpty() && info.exists() ? info.absolutePath() : QCoreApplication::applicationDirPath();
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // A cancelled dialog returns an empty string, which every caller treats as no choice.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

// Builds the toolbar, table list, settings panel, grids and status bar, then selects the first
// list entry, which opens it through chooseTable.
TFrmexportexcell::TFrmexportexcell(Workspace &workspace, QWidget *parent)
    : QWidget(parent), m_workspace(workspace), m_dm(workspace.dm()),
      m_table(m_dm.newQuery(QStringLiteral("TFrmexportexcell"))) {
    setWindowTitle(QStringLiteral("Export Excel"));
    auto *layout = new QVBoxLayout(this);

    m_toolBar = new QToolBar(this);
    // Each action calls a member through a pointer to it; the null entry closes the window
    // instead.
    const std::pair<const char *, void (TFrmexportexcell::*)()> actions[] = {
        {"Export vers Excel", &TFrmexportexcell::exportRows},
        {"Actualiser", &TFrmexportexcell::refreshBoxes},
        {"Réinitialiser", &TFrmexportexcell::resetExporter},
        {"Ouvrir une table", &TFrmexportexcell::openFileTable},
        {"Fermer la table", &TFrmexportexcell::closeTable},
        {"Fermer", nullptr},
    };
    for (const auto &[caption, action] : actions) {
        QAction *a = m_toolBar->addAction(QString::fromUtf8(caption));
        if (action)
            connect(a, &QAction::triggered, this, guarded(this, [this, action] { (this->*action)(); }));
        else
            connect(a, &QAction::triggered, this, &QWidget::close);
        // Toolbar buttons join the panel's choose buttons in m_buttons, so button() can find any
        // of them by caption.
        if (auto *b = qobject_cast<QAbstractButton *>(m_toolBar->widgetForAction(a)))
            m_buttons << b;
    }
    m_toolBar->setMinimumWidth(m_toolBar->sizeHint().width()); // every button in sight, none in a menu
    layout->addWidget(m_toolBar);

    auto *top = new QHBoxLayout;
    auto *list = new QVBoxLayout;
    m_tables = new QListWidget(this);
    auto *listLabel = new QLabel(QStringLiteral("Tables De base"), this);
    listLabel->setBuddy(m_tables);
    for (const TableEntry &e : tableEntries())
        m_tables->addItem(QString::fromUtf8(e.caption));
    list->addWidget(listLabel);
    list->addWidget(m_tables);
    top->addLayout(list);
    top->addWidget(buildSettings(), 1);
    layout->addLayout(top);

    m_grids = new QStackedWidget(this);
    m_fileGrid = new QTableView(m_grids);
    m_fileModel = new ExportSourceModel(m_fileGrid);
    m_fileGrid->setModel(m_fileModel);
    m_fileGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fileGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grids->addWidget(m_fileGrid);
    layout->addWidget(m_grids, 1);

    auto *status = new QStatusBar(this);
    m_progress = new QProgressBar(status);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_status = new QLabel(status);
    status->addWidget(m_progress);
    status->addWidget(m_status, 1);
    layout->addWidget(status);

    // Connected before setCurrentRow(0), so that call runs chooseTable for the first entry.
    connect(m_tables, &QListWidget::currentRowChanged, this, &TFrmexportexcell::chooseTable);
    // The default file names are set before the first refreshBoxes, which shows them in their
    // boxes.
    m_exporter.columnFile = QStringLiteral("Export.ini");
    m_exporter.titlesFile = QStringLiteral("DATA.TXT");
    m_tables->setCurrentRow(0); // Annexe I of the active company and year
    refreshBoxes();
}

// The grid goes before the table it shows.
TFrmexportexcell::~TFrmexportexcell() {
    // m_tableGrid is null when no statement is open, and deleting a null pointer does nothing.
    delete m_tableGrid;
}

QLineEdit *TFrmexportexcell::addRowBox(QGridLayout *grid, int row, const QString &caption,
                                       void (GWGExporterXL::*set)(int)) {
    auto *box = new QLineEdit(this);
    auto *label = new QLabel(caption, this);
    label->setBuddy(box);
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
    // Applied as typed; the other boxes follow at once, the box typed in when the typing ends, so that
    // the text being typed is not replaced under the cursor.
    connect(box, &QLineEdit::textEdited, this, [this, box, set](const QString &text) {
        // Text that is not a plain number, such as "12a" or an empty box, is left as typed and
        // does not touch the exporter. The setter runs first so that showRows writes the
        // exporter's resulting values into the other two boxes only.
        int value = 0;
        if (!rowNumber(text, value))
            return;
        (m_exporter.*set)(value);
        showRows(box);
    });
    // When typing ends, refreshBoxes also rewrites this box with the exporter's value, so text
    // that was not accepted is replaced.
    connect(box, &QLineEdit::editingFinished, this, &TFrmexportexcell::refreshBoxes);
    return box;
}

QWidget *TFrmexportexcell::buildSettings() {
    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    m_firstRow = addRowBox(grid, 0, QStringLiteral("1ère Ligne de Transfert"), &GWGExporterXL::setFirstRow);
    m_lastRow = addRowBox(grid, 1, QStringLiteral("Ligne Fin de Transfert"), &GWGExporterXL::setLastRow);
    m_rows = addRowBox(grid, 2, QStringLiteral("Nbr de Ligne à Transférer"), &GWGExporterXL::setRows);

    // Check boxes fill rows from 3 on in kChecks order, so m_checks[i] matches kChecks[i] as
    // refreshBoxes requires.
    int row = 3;
    for (const CheckSetting &c : kChecks) {
        auto *check = new QCheckBox(QString::fromUtf8(c.caption), panel);
        const auto setting = c.setting;
        // Each toggle writes straight into its member; refreshBoxes blocks these signals while it
        // sets the boxes, so reading back writes nothing.
        connect(check, &QCheckBox::toggled, this, [this, setting](bool on) { m_exporter.*setting = on; });
        grid->addWidget(check, row, 0, 1, 2);
        if (setting == &GWGExporterXL::saveIn97Format) {
            // The workbook writer knows only .xlsx: the setting is kept, but says what happens.
            auto *note = new QLabel(
                QStringLiteral(
                    "Les classeurs sont toujours enregistrés au format .xlsx (Excel 2007 et suivants)."),
                panel);
            note->setWordWrap(true);
            grid->addWidget(note, row, 2);
        }
        m_checks << check;
        ++row;
    }

    // Each file row ties a box, the exporter string it edits and the member that opens its dialog;
    // box points at the member that will hold the new line edit, m_saveFile, m_columnFile or
    // m_titlesFile.
    const struct {
        const char *button;
        QLineEdit **box;
        QString GWGExporterXL::*setting;
        void (TFrmexportexcell::*choose)();
    } files[] = {
        {"Fichier de Sauvegarde", &m_saveFile, &GWGExporterXL::saveFile, &TFrmexportexcell::chooseSaveFile},
        {"Fichier INI", &m_columnFile, &GWGExporterXL::columnFile, &TFrmexportexcell::chooseColumnFile},
        {"Changer Nom de Fichier", &m_titlesFile, &GWGExporterXL::titlesFile,
         &TFrmexportexcell::chooseTitlesFile},
    };
    for (const auto &f : files) {
        auto *box = new QLineEdit(panel);
        const auto setting = f.setting;
        // Typing writes the text into the exporter at once; the choose methods set both the
        // exporter and the box themselves.
        connect(box, &QLineEdit::textEdited, this,
                [this, setting](const QString &text) { m_exporter.*setting = text; });
        auto *choose = new QPushButton(QString::fromUtf8(f.button), panel);
        connect(choose, &QPushButton::clicked, this, guarded(this, [this, c = f.choose] { (this->*c)(); }));
        grid->addWidget(box, row, 0, 1, 2);
        grid->addWidget(choose, row, 2);
        m_buttons << choose;
        *f.box = box;
        ++row;
    }
    grid->setColumnStretch(2, 1);
    return panel;
}

// Finds a check box by its exact caption as written in kChecks, or returns nullptr.
QCheckBox *TFrmexportexcell::checkBox(const QString &caption) const {
    for (QCheckBox *c : m_checks)
        if (c->text() == caption)
            return c;
    return nullptr;
}

// Finds a toolbar or choose button by its exact caption, or returns nullptr.
QAbstractButton *TFrmexportexcell::button(const QString &caption) const {
    for (QAbstractButton *b : m_buttons)
        if (b->text() == caption)
            return b;
    return nullptr;
}

// Writes the exporter's first row, last row and row count into their boxes, skipping the box
// given; nullptr rewrites all three.
void TFrmexportexcell::showRows(const QLineEdit *except) {
    const std::pair<QLineEdit *, int> rows[] = {
        {m_firstRow, m_exporter.firstRow()}, {m_lastRow, m_exporter.lastRow()}, {m_rows, m_exporter.rows()}};
    for (const auto &[box, value] : rows)
        if (box != except)
            box->setText(QString::number(value));
}

// QSignalBlocker stops setChecked from emitting toggled, which would write the same value back.
// The line edits need no blocking, because setText does not emit textEdited.
void TFrmexportexcell::refreshBoxes() {
    showRows(nullptr);
    for (std::size_t i = 0; i < std::size(kChecks); ++i) {
        const QSignalBlocker quiet(m_checks[static_cast<qsizetype>(i)]);
        m_checks[static_cast<qsizetype>(i)]->setChecked(m_exporter.*kChecks[i].setting);
    }
    m_saveFile->setText(m_exporter.saveFile);
    m_columnFile->setText(m_exporter.columnFile);
    m_titlesFile->setText(m_exporter.titlesFile);
}

// Rows outside the list, such as -1 when no entry is current, are ignored.
void TFrmexportexcell::chooseTable(int entry) {
    if (entry < 0 || entry >= static_cast<int>(tableEntries().size()))
        return;
    // The exporter and the file model drop their sources and the previous DatasetGrid is deleted
    // before the query is closed and given its new statement, so nothing reads the query while it
    // is reopened.
    m_exporter.setSource(nullptr);
    m_fileModel->setSource({});
    delete m_tableGrid;
    m_tableGrid = nullptr;
    try {
        m_table->close();
        m_table->setSql(tableEntries()[static_cast<std::size_t>(entry)].statement);
        // The active scope is applied only when the statement has a code parameter; the Tiers
        // statement has none.
        if (m_table->paramNames().contains(QStringLiteral("code"), Qt::CaseInsensitive)) {
            m_table->setScope(m_dm.activeScope());
        }
        m_table->open();
        m_table->first();
    } catch (const AppError &e) {
        showFileTable(nullptr); // nothing to export; the entry may be chosen again
        refreshBoxes();
        showAppError(this, e);
        return;
    }
    // A new grid is built for each choice, with a column for every field of the statement just
    // opened, since each entry has its own fields.
    m_tableGrid = new DatasetGrid(*m_table, columnsOfEveryField(*m_table), m_grids);
    m_grids->addWidget(m_tableGrid);
    m_grids->setCurrentWidget(m_tableGrid);

    // By default the whole result is exported: 42 rows in the query set both the last row and the
    // row count to 42.
    m_exporter.setSource(m_table.get());
    m_exporter.setLastRow(m_table->rowCount());
    m_exporter.setRows(m_table->rowCount());
    refreshBoxes();
}

// Switches to a file table or, given nullptr, to no source at all. The query grid is deleted and
// the query closed, the file grid is shown, and the model and the exporter get the same shared
// table.
void TFrmexportexcell::showFileTable(std::shared_ptr<ExportSource> table) {
    delete m_tableGrid;
    m_tableGrid = nullptr;
    m_table->close();
    m_fileModel->setSource(table);
    m_grids->setCurrentWidget(m_fileGrid);
    m_exporter.setSource(std::move(table));
    // The list shows no entry, so that choosing one again opens it.
    const QSignalBlocker quiet(m_tables);
    m_tables->setCurrentRow(-1);
}

// A table that fails to open leaves the current source and settings as they were. On success the
// exporter is reset before it gets the new source, so settings from the previous table do not
// carry over.
void TFrmexportexcell::openFileTable() {
    const QString path = askFile(this, QStringLiteral("Ouvrir une table"),
                                 QStringLiteral("Paradox and DBase Tables (*.DBF *.DB)"), QString());
    if (path.isEmpty())
        return;
    std::shared_ptr<DbfTable> table;
    try {
        table = std::make_shared<DbfTable>(path);
    } catch (const AppError &e) {
        showAppError(this, e);
        return;
    }
    m_exporter.reset();
    showFileTable(std::move(table));
    refreshBoxes();
}

void TFrmexportexcell::closeTable() {
    showFileTable(nullptr);
    refreshBoxes();
}

void TFrmexportexcell::resetExporter() {
    // Both kinds of source are read before reset so the one in use can be set again afterwards;
    // the query is preferred when both are present.
    const std::shared_ptr<ExportSource> source = m_exporter.exportSource();
    Dataset *dataset = m_exporter.source();
    m_exporter.reset();
    // The table shown stays the one exported.
    if (dataset)
        m_exporter.setSource(dataset);
    else
        m_exporter.setSource(source);
    refreshBoxes();
}

void TFrmexportexcell::chooseSaveFile() {
    // The dialog starts in the program's folder with Export.xls proposed, and a name typed without
    // an extension gets .xls added.
    QFileDialog dialog(this, QStringLiteral("Save as MsExcel files"), QCoreApplication::applicationDirPath(),
                       QStringLiteral("MsExcel Files (*.xls)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xls"));
    dialog.selectFile(QStringLiteral("Export.xls"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    m_exporter.saveFile = dialog.selectedFiles().constFirst();
    m_saveFile->setText(m_exporter.saveFile);
}

void TFrmexportexcell::chooseColumnFile() {
    // The dialog starts in the folder of the current INI file when that file exists.
    const QString path = askFile(this, QStringLiteral("Select INI File..."),
                                 QStringLiteral("INI Files (*.ini)"), m_exporter.columnFile);
    if (path.isEmpty())
        return;
    m_exporter.columnFile = path;
    m_columnFile->setText(path);
}

void TFrmexportexcell::chooseTitlesFile() {
    const QString path = askFile(this, QStringLiteral("Select TXT File..."),
                                 QStringLiteral("TXT Files (*.Txt)"), m_exporter.titlesFile);
    if (path.isEmpty())
        return;
    m_exporter.titlesFile = path;
    m_titlesFile->setText(path);
}

void TFrmexportexcell::exportRows() {
    // The grids are hidden and the whole window disabled during the run, so nothing can change the
    // source or settings mid-export; both come back whether the export returns or throws.
    m_grids->hide();
    setEnabled(false);
    m_progress->setValue(0);
    QElapsedTimer timer;
    timer.start();
    // Holds the last row count reported by the callback, for the final status line.
    int sent = 0;
    QString written;
    QString failure;
    try {
        // Painted at once: the export runs without returning to the event loop.
        written = m_exporter.exportRows([this, &sent](const GWGExporterXL::Progress &p) {
            sent = p.rowsSent;
            m_progress->setValue(p.percent);
            m_status->setText(GWGExporterXL::statusText(p.rowsSent, p.elapsedMs));
            m_progress->repaint();
            m_status->repaint();
        });
        // The final status uses this window's own timer, started just before the export.
        m_status->setText(GWGExporterXL::statusText(sent, timer.elapsed()));
    } catch (const AppError &e) {
        failure = e.message();
    }
    setEnabled(true);
    m_grids->show();
    refreshBoxes(); // the rows as the export fitted them to the source
    // Only one of written and failure is filled, depending on whether exportRows returned or
    // threw, and finishExport receives both.
    finishExport(this, m_exporter, written, failure);
}

void TFrmexportexcell::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Only a show done by the program takes the marked company, not a spontaneous one from the
    // window system, such as restoring a minimised window.
    if (!event->spontaneous())
        takeMarkedCompany();
}

// The marked company of SOCIETE becomes the active company of every window; none marked, it stays.
void TFrmexportexcell::takeMarkedCompany() {
    // The marked company is always set, even when unchanged, but the table is re-read only when
    // the code or the exercice differs from the active one.
    try {
        const std::optional<ActiveCompany> marked = m_workspace.markedCompany();
        if (!marked)
            return;
        const ActiveCompany &active = m_workspace.activeCompany();
        const bool changed = marked->code != active.code || marked->exercice != active.exercice;
        m_workspace.setActiveCompany(*marked);
        // The table chosen in the list is read again for that company: the rows shown and exported are
        // the rows of the company that every window now names.
        if (changed && m_tables->currentRow() >= 0)
            chooseTable(m_tables->currentRow());
    } catch (const AppError &e) {
        showAppError(this, e);
    }
}

void registerExportWindow(WindowRegistry &registry) {
    // Registers a factory under the window's class name; the workspace passed to the factory
    // becomes the window's m_workspace.
    registry.add(QStringLiteral("TFrmexportexcell"), [](Workspace &w) { return new TFrmexportexcell(w); });
}
