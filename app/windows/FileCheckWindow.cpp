/*
 * Provides a window that checks a declaration folder and prints the result. The user types or
 * browses for a folder. check() runs checkDeclarationFolder, splits each returned line into four
 * columns with columnsOf, fills the table and the verdict, and stores the folder in m_checked.
 * print() refuses until a check has succeeded. It then copies every table cell into a report with
 * the folder and verdict as subtitles, and shows its preview. Checking and printing run through
 * guarded, while the browse button does not.
 */
#include "app/windows/FileCheckWindow.h"

#include "declaration/DeclarationCheck.h"
#include "report/TableReport.h"
#include "report/windows/ReportPreview.h"
#include "ui/BrowseWindow.h"
#include "ui/BusyCursor.h"
#include "ui/Guarded.h"
#include "ui/Messages.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// These four headings size the table and head each report column. columnsOf always returns four
// values to match them.
const QStringList kHeadings = {QStringLiteral("Fichier"), QStringLiteral("Enregistrement (ligne)"),
                               QStringLiteral("Positions"), QStringLiteral("Anomalie")};

// A line of the check split into its file, record, positions and text: "ANXEMP_1_24_1, enregistrement 3,
// positions 5-17 : ...", the record and the positions being there or not.
QStringList columnsOf(const QString &line) {
    // The file part is taken lazily up to the first comma or colon. The record and positions are
    // optional, "positions?" also accepts the singular, and the text runs from " : " to the end,
    // newlines included. For example, "F, position 8 : z" gives "F", "", "8" and "z".
    static const QRegularExpression shape(
        QStringLiteral("^([^,:]+?)(?:, enregistrement (\\d+))?(?:, positions? ([0-9-]+))? : (.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = shape.match(line);
    // A line of another shape keeps its whole text in the last column, with the other three left
    // empty.
    if (!m.hasMatch())
        return {QString(), QString(), QString(), line};
    return {m.captured(1), m.captured(2), m.captured(3), m.captured(4)};
}

} // namespace

TFrmverificationfichiers::TFrmverificationfichiers(QWidget *parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Vérification des Fichiers"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        newTitlePanel(QStringLiteral("<<<  Vérification des Fichiers de la Déclaration >>>"), this));
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Dossier des fichiers :"), this));
    m_folder = new QLineEdit(this);
    m_folder->setObjectName(QStringLiteral("dossier"));
    row->addWidget(m_folder, 1);
    auto *browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    browse->setToolTip(QStringLiteral("Choisir le dossier"));
    row->addWidget(browse);
    layout->addLayout(row);
    m_verdict = new QLabel(this);
    m_verdict->setWordWrap(true);
    layout->addWidget(m_verdict);
    m_problems = new QTableWidget(0, static_cast<int>(kHeadings.size()), this);
    m_problems->setHorizontalHeaderLabels(kHeadings);
    m_problems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_problems->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_problems->setWordWrap(true);
    m_problems->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_problems, 1);
    const QList<QPushButton *> buttons = addButtonRow(
        layout, this, {QStringLiteral("Vérifier"), QStringLiteral("Imprimer"), QStringLiteral("Fermer")});
    // The dialog starts at the folder currently typed. Cancelling returns empty and leaves the
    // field unchanged.
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString folder =
            QFileDialog::getExistingDirectory(this, QStringLiteral("Dossier des fichiers"), m_folder->text());
        if (!folder.isEmpty())
            m_folder->setText(QDir::toNativeSeparators(folder));
    });
    connect(m_folder, &QLineEdit::returnPressed, this, guarded(this, [this] { check(); }));
    connect(buttons[0], &QPushButton::clicked, this, guarded(this, [this] { check(); }));
    connect(buttons[1], &QPushButton::clicked, this, guarded(this, [this] { print(); }));
    connect(buttons[2], &QPushButton::clicked, this, &QWidget::close);
}

void TFrmverificationfichiers::check() {
    const QString folder = QDir::fromNativeSeparators(m_folder->text().trimmed());
    // The trimmed text must name an existing directory. The error quotes the text as typed, and
    // the table and m_checked are left untouched.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        showError(this, QStringLiteral("« %1 » n'est pas un dossier : choisissez le dossier des fichiers de "
                                       "la déclaration.")
                            .arg(m_folder->text().trimmed()));
        return;
    }
    QStringList found;
    {
        const BusyCursor busy;
        found = checkDeclarationFolder(folder);
    }
    // Only a folder that was actually checked is stored, so print() works from the folder of the
    // latest successful check.
    m_checked = folder;
    // The old rows are cleared first, so a new check replaces the earlier list instead of adding
    // to it.
    m_problems->setRowCount(0);
    for (const QString &line : found) {
        const int at = m_problems->rowCount();
        m_problems->insertRow(at);
        const QStringList columns = columnsOf(line);
        for (int c = 0; c < columns.size(); ++c)
            m_problems->setItem(at, c, new QTableWidgetItem(columns[c]));
    }
    m_problems->resizeColumnsToContents();
    m_problems->resizeRowsToContents();
    // An empty result says the folder passes. Otherwise the verdict gives the count of anomalies,
    // and print() reuses this text as a subtitle.
    m_verdict->setText(
        found.isEmpty() ? QStringLiteral("Aucune anomalie : les fichiers de « %1 » passent la vérification.")
                              .arg(QDir::toNativeSeparators(folder))
                        : QStringLiteral("%1 anomalie(s) dans « %2 ».")
                              .arg(found.size())
                              .arg(QDir::toNativeSeparators(folder)));
}

void TFrmverificationfichiers::print() {
    // Nothing is printed until a check has succeeded, so the report never lacks its folder.
    if (m_checked.isEmpty()) {
        showMessage(this, QStringLiteral("Vérifiez d'abord un dossier."));
        return;
    }
    report::ListRows rows({QStringLiteral("FICHIER"), QStringLiteral("ENREGISTREMENT"),
                           QStringLiteral("POSITIONS"), QStringLiteral("ANOMALIE")});
    // The report is built from the table as displayed rather than by checking the folder again.
    for (int r = 0; r < m_problems->rowCount(); ++r) {
        QVariantList values;
        for (int c = 0; c < m_problems->columnCount(); ++c)
            values << (m_problems->item(r, c) ? m_problems->item(r, c)->text() : QString());
        rows.append(values);
    }
    report::TableReport table;
    table.caption = QStringLiteral("Vérification des Fichiers");
    table.title = QStringLiteral("Vérification des Fichiers de la Déclaration");
    table.subtitles = {QDir::toNativeSeparators(m_checked), m_verdict->text()};
    // Each report column repeats a table heading and names the same key as the matching ListRows
    // heading above. The numbers differ per column, with the anomaly text given the largest.
    table.columns = {{kHeadings[0], {QStringLiteral("FICHIER")}, report::CellFormat::Text, 1.4},
                     {kHeadings[1], {QStringLiteral("ENREGISTREMENT")}, report::CellFormat::Text, 0.9},
                     {kHeadings[2], {QStringLiteral("POSITIONS")}, report::CellFormat::Text, 0.7},
                     {kHeadings[3], {QStringLiteral("ANOMALIE")}, report::CellFormat::Text, 5}};
    showReportPreview(report::buildTableReport(table, rows), this);
}
