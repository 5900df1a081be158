/*
 * Lists the operation code of each withholding type and case in a read-only grid, and edits the
 * rows through a modal form built by newTejTypeCodeDialog. The window keeps the rows it last read
 * in m_rows in the grid's order, so the grid's current row indexes them. Every change goes through
 * the form or through deleteTejTypeCode. After it, refresh reads the rows again and codesChanged
 * is emitted. The form's save callback checks and saves the row itself, so the window only rereads
 * after an accepted form.
 */
#include "tej/windows/TejTypeCodesWindow.h"

#include "data/AppError.h"
#include "tej/TejCodes.h"
#include "tej/windows/TejFormDialog.h"
#include "ui/Messages.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

// A code item of the drop-down list reads "RS2_000001 - label": the code is its first word.
QString codeOf(const QString &text) {
    // Leading spaces are skipped and the case is raised: "  rs2_000001 - x" gives "RS2_000001". An
    // empty text gives an empty code.
    return text.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).trimmed().toUpper();
}

QString codeItem(const QString &code) {
    return code + QStringLiteral(" - ") + tejCodeLabel(code);
}

// Maps a stored letter back to its list: the first choice starting with that letter, or the first
// choice when none does.
int choiceIndex(const QStringList &choices, QChar letter) {
    for (int i = 0; i < choices.size(); ++i)
        if (choices.at(i).startsWith(letter))
            return i;
    return 0;
}

} // namespace

TejFormDialog *newTejTypeCodeDialog(QWidget *parent, TDatadeclaration &dm,
                                    const std::optional<TejTypeCode> &original) {
    auto *dialog =
        new TejFormDialog(original ? QStringLiteral("Code d'opération TEJ du type %1").arg(original->type)
                                   : QStringLiteral("Nouveau code d'opération TEJ"),
                          parent);
    auto *type = new QLineEdit(original ? QString::number(original->type) : QString(), dialog);
    auto *cas = new QComboBox(dialog);
    cas->addItems(tejTypeCaseChoices());
    auto *nature = new QComboBox(dialog);
    nature->addItems(tejTypeNatureChoices());
    auto *code = new QComboBox(dialog);
    // Editable so that a code can be typed. NoInsert keeps typed text out of the list while it
    // stays the current text that codeOf reads.
    code->setEditable(true);
    code->setInsertPolicy(QComboBox::NoInsert);
    // As wide as forty characters, not as the longest label: the dialog fits a laptop's screen.
    code->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    code->setMinimumContentsLength(40);
    // The blank first item stands for a type without a code.
    code->addItem(QString());
    for (const TejOperationCode &c : tejOperationCodes())
        code->addItem(codeItem(c.code));
    for (const QString &c : tejTaxCodes())
        code->addItem(codeItem(c));
    auto *label = new QLabel(dialog);
    label->setWordWrap(true);
    // Runs on each typed or chosen change. An empty code shows an empty label, and a code without
    // a label shows the out-of-list note. It is connected before the original's values are set, so
    // setting them fills the label too.
    QObject::connect(code, &QComboBox::currentTextChanged, label, [label](const QString &text) {
        const QString c = codeOf(text);
        const QString l = tejCodeLabel(c);
        label->setText(c.isEmpty() || !l.isEmpty() ? l : QStringLiteral("(hors de la liste TEJ)"));
    });
    if (original) {
        cas->setCurrentIndex(choiceIndex(tejTypeCaseChoices(), original->cas));
        nature->setCurrentIndex(choiceIndex(tejTypeNatureChoices(), original->nature));
        // An empty stored code leaves the blank text rather than " - " followed by a label.
        code->setCurrentText(original->code.isEmpty() ? QString() : codeItem(original->code));
    }
    dialog->addField(QStringLiteral("N°Type"), type);
    dialog->addField(QStringLiteral("Cas"), cas);
    dialog->addField(QStringLiteral("Nature"), nature);
    dialog->addField(QStringLiteral("Code opération"), code);
    dialog->addNote(QStringLiteral("Libellé"), label);
    // original is captured by value, so the callback keeps its own copy of the row being changed.
    // dm is captured by reference and must outlive the dialog.
    dialog->setSave([&dm, original, type, cas, nature, code]() -> QStringList {
        TejTypeCode row;
        bool ok = false;
        row.type = type->text().trimmed().toInt(&ok);
        // A type that is not a whole number is refused on its own, before any other check.
        if (!ok)
            return {QStringLiteral("N°Type : « %1 » n'est pas un numéro de type.").arg(type->text())};
        // The inverse of choiceIndex: the chosen item's first letter is the stored letter.
        row.cas = cas->currentText().at(0);
        row.nature = nature->currentText().at(0);
        row.code = codeOf(code->currentText());
        const QStringList problems = tejTypeCodeProblems(dm, row, original);
        // The row is saved only when tejTypeCodeProblems found nothing. The list is returned
        // either way.
        if (problems.isEmpty())
            saveTejTypeCode(dm, row, original);
        return problems;
    });
    return dialog;
}

TFrmtejcodes::TFrmtejcodes(TDatadeclaration &dm, QWidget *parent) : QWidget(parent), m_dm(dm) {
    // The window is deleted when it closes, including through "Fermer".
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Codes d'opération TEJ"));
    m_grid = new QTableWidget(0, 6, this);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("N°Type"), QStringLiteral("Désignation"),
                                       QStringLiteral("Cas"), QStringLiteral("Nature"),
                                       QStringLiteral("Code opération"), QStringLiteral("Libellé")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // The grid's key presses reach eventFilter first, which turns some of them into row actions.
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { editRow(); });

    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    // This explanation stays until a read error in refresh replaces it.
    m_status->setText(QStringLiteral("Un type sans ligne n'a pas encore de code : ses retenues attendent "
                                     "qu'on le choisisse. Un type « Non certifié » ne va dans aucun "
                                     "certificat."));

    auto *add = new QPushButton(QStringLiteral("Ajouter"), this);
    auto *edit = new QPushButton(QStringLiteral("Modifier"), this);
    auto *remove = new QPushButton(QStringLiteral("Supprimer"), this);
    auto *close = new QPushButton(QStringLiteral("Fermer"), this);
    connect(add, &QPushButton::clicked, this, &TFrmtejcodes::addRow);
    connect(edit, &QPushButton::clicked, this, &TFrmtejcodes::editRow);
    connect(remove, &QPushButton::clicked, this, &TFrmtejcodes::deleteRow);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {add, edit, remove, close})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    refresh();
    setFocusProxy(m_grid);
}

void TFrmtejcodes::refresh(int type, QChar cas) {
    // Remembered so that a reread without a type keeps the cursor where it was.
    const int previous = m_grid->currentRow();
    try {
        m_rows = readTejTypeCodes(m_dm);
    } catch (const AppError &e) {
        // A failed read leaves an empty grid and shows the error in place of the status text.
        m_rows.clear();
        m_status->setText(e.message());
    }
    m_grid->setRowCount(static_cast<int>(m_rows.size()));
    int current = previous;
    for (int r = 0; r < static_cast<int>(m_rows.size()); ++r) {
        const TejTypeCode &c = m_rows[static_cast<std::size_t>(r)];
        const QStringList cells = {QString::number(c.type),
                                   c.designation,
                                   QStringLiteral("%1: %2").arg(c.cas).arg(tejTypeCaseLabel(c.cas)),
                                   tejTypeNatureLabel(c.nature),
                                   c.code,
                                   tejCodeLabel(c.code)};
        for (int col = 0; col < cells.size(); ++col)
            m_grid->setItem(r, col, new QTableWidgetItem(cells.at(col)));
        // A given type takes precedence over the previous row. Type 0, the default, never selects
        // a row here.
        if (type != 0 && c.type == type && c.cas == cas)
            current = r;
    }
    // The row is clamped because the list may have shrunk. With the cursor on row 4 of 5 and that
    // row deleted, 4 rows remain and row 3 becomes current. With no rows, no cell is made current.
    if (!m_rows.empty())
        m_grid->setCurrentCell(std::clamp(current, 0, static_cast<int>(m_rows.size()) - 1), 0);
}

void TFrmtejcodes::runDialog(const std::optional<TejTypeCode> &original) {
    // The dialog is destroyed on return, accepted or not.
    std::unique_ptr<TejFormDialog> dialog(newTejTypeCodeDialog(this, m_dm, original));
    if (dialog->exec() != QDialog::Accepted)
        return;
    // The saved row's key is read back from the form's fields, found by their labels, to put the
    // cursor on that row. A type or case changed in the form is followed the same way.
    auto *type = qobject_cast<QLineEdit *>(dialog->field(QStringLiteral("N°Type")));
    auto *cas = qobject_cast<QComboBox *>(dialog->field(QStringLiteral("Cas")));
    refresh(type->text().trimmed().toInt(), cas->currentText().at(0));
    // Lets connected windows, such as the certificates window, read their data again.
    emit codesChanged();
}

void TFrmtejcodes::addRow() {
    runDialog(std::nullopt);
}

void TFrmtejcodes::editRow() {
    const int r = m_grid->currentRow();
    // No current row gives -1. The upper bound also covers a grid and an m_rows that are out of
    // step.
    if (r < 0 || r >= static_cast<int>(m_rows.size()))
        return;
    runDialog(m_rows[static_cast<std::size_t>(r)]);
}

void TFrmtejcodes::deleteRow() {
    const int r = m_grid->currentRow();
    // Confirmation is asked only once a valid row is current.
    if (r < 0 || r >= static_cast<int>(m_rows.size()) || !confirmDeletion(this))
        return;
    // The row is copied because refresh replaces m_rows.
    const TejTypeCode row = m_rows[static_cast<std::size_t>(r)];
    try {
        deleteTejTypeCode(m_dm, row.type, row.cas);
    } catch (const AppError &e) {
        // On failure the grid stays as it was read and no signal is sent.
        showError(this, e.message());
        return;
    }
    refresh();
    emit codesChanged();
}

bool TFrmtejcodes::eventFilter(QObject *watched, QEvent *event) {
    // Handled keys return true, so the grid does not act on them as well. Every other event goes
    // on to the base filter.
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Insert: addRow(); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F2: editRow(); return true;
        case Qt::Key_Delete: deleteRow(); return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
