/*
 * Shows the recap table of the active company and exercice in a grid, alongside the presence of
 * each annex. It prints a cover sheet from a VAT code and a date, and lets the user correct a
 * line's gross and withheld amounts by hand. open loads everything and runs at the end of the
 * constructor. Double-clicking a row opens the correction group for that line's ORDRE, and Valider
 * writes the correction through correctRecapLine. m_staleLines holds corrected lines whose annexes
 * have changed; showCorrectedLines trims it to lines still corrected, paints them red in the grid
 * and lists them.
 */
#include "declaration/windows/TFrmTableaurecap.h"

#include "data/AppError.h"
#include "data/NumberFormat.h"
#include "data/TDatadeclaration.h"
#include "declaration/DeclarationError.h"
#include "declaration/Generation.h"
#include "declaration/RecapComputation.h"
#include "declaration/RecapData.h"
#include "declaration/windows/DeclarationWindows.h"
#include "declaration/windows/Tfrmrecap.h"
#include "ui/BrowseSearch.h"
#include "ui/BrowseWindow.h"
#include "ui/BusyCursor.h"
#include "ui/DatasetGrid.h"
#include "ui/Guarded.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

namespace {

// Amounts are shown with three decimals and a blank between groups of thousands.
const QString kAmountFormat = QStringLiteral("# ##0.000");

QLineEdit *newAmountField(QWidget *parent) {
    auto *field = new QLineEdit(parent);
    // The field accepts digits and blanks, then an optional decimal part after '.' or ','. Signs
    // and letters are refused while typing, but setText is not held to this.
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\d ]*([.,]\\d*)?")), field));
    field->setAlignment(Qt::AlignRight);
    return field;
}

QString shownAmount(const QVariant &value) {
    // A null amount shows as an empty field, which amountOf reads as 0.
    return value.isNull() ? QString() : formatNumber(value.toDouble(), kAmountFormat);
}

// The amount a field holds, blanks between the digits and a decimal comma allowed; an empty field holds 0.
std::optional<double> amountOf(const QLineEdit *field) {
    QString text = field->text();
    // Example: "1 234,5" becomes "1234.5" and reads as 1234.5. "12,3,4" becomes "12.3.4", fails,
    // and gives nullopt.
    text.remove(QLatin1Char(' '));
    text.remove(QChar(0x00A0));
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    if (text.isEmpty())
        return 0.0;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

// Each pair is a grid caption, then its dataset field name.
QList<GridColumn> TFrmTableaurecap::columns() {
    return {{"N°Enreg.", "ORDRE"},
            {"Libéllé Retenue", "libelleligne"},
            {"Montants Bruts", "montantsbrut"},
            {"Taux", "taux"},
            {"Retenues", "retenues"},
            {"Type", "ZONE1"},
            {"Zone2", "ZONE2"},
            {"Zone3", "ZONE3"},
            {"Zone4", "ZONE4"}};
}

TFrmTableaurecap::TFrmTableaurecap(TDatadeclaration &dm, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_company(new QLabel(this)), m_exercice(new QLabel(this)),
      m_grid(new DatasetGrid(recapData(dm).Itableaurecap, columns(), this)),
      m_presence(new AnnexPresencePanel(
          {{}, QStringLiteral("Annexe"), QStringLiteral("Présent\nOui/Non"), false}, this)),
      m_codeTva(newUpperCaseBox(this)), m_date(new QDateEdit(this)),
      m_correction(new QGroupBox(QStringLiteral("Changement Montant"), this)),
      m_base(newAmountField(m_correction)), m_withholding(newAmountField(m_correction)) {
    setWindowTitle(QStringLiteral("Tableau Récapitulatif"));
    auto *layout = new QVBoxLayout(this);

    layout->addWidget(newTitlePanel(QStringLiteral("<<<  Tableau Récapitulatif >>>"), this));
    layout->addLayout(newCompanyLine(this, m_company, m_exercice));

    auto *body = new QHBoxLayout;
    body->addWidget(m_grid, 1);
    new WheelRowNavigator(m_grid, recapData(dm).Itableaurecap);
    auto *side = new QVBoxLayout;
    side->addWidget(m_presence);

    auto *print = new QGroupBox(this);
    auto *printForm = new QFormLayout(print);
    // The defaults are code A and today's date.
    m_codeTva->setText(QStringLiteral("A"));
    printForm->addRow(QStringLiteral("Code Tva"), m_codeTva);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_date->setDate(QDate::currentDate());
    printForm->addRow(QStringLiteral("Date\nDéclaration"), m_date);
    m_print = new QPushButton(QStringLiteral("Imprimer Récap."), print);
    m_print->setAutoDefault(false);
    printForm->addRow(m_print);
    side->addWidget(print);

    auto *correction = new QFormLayout(m_correction);
    correction->addRow(QStringLiteral("Montants Bruts"), m_base);
    correction->addRow(QStringLiteral("Montants Retenues"), m_withholding);
    auto *correctionButtons = new QHBoxLayout;
    m_validate = new QPushButton(QStringLiteral("Valider"), m_correction);
    m_correctionClose = new QPushButton(QStringLiteral("Fermer"), m_correction);
    for (QPushButton *b : {m_validate, m_correctionClose}) {
        b->setAutoDefault(false);
        correctionButtons->addWidget(b);
    }
    correction->addRow(correctionButtons);
    // The group stays hidden until a row is double-clicked.
    m_correction->hide();
    side->addWidget(m_correction);

    // Corrections outlive the computation of the table: say so, name the corrected lines, and let the
    // user drop the correction of the current line.
    auto *kept = new QGroupBox(QStringLiteral("Lignes corrigées"), this);
    auto *keptLayout = new QVBoxLayout(kept);
    auto *note =
        new QLabel(QStringLiteral("Une ligne corrigée le reste quand le tableau est recalculé pour la "
                                  "même société et le même exercice. La ligne 999 est le total des "
                                  "retenues des lignes telles qu'elles sont écrites."),
                   kept);
    note->setWordWrap(true);
    keptLayout->addWidget(note);
    m_corrected = new QLabel(kept);
    m_corrected->setWordWrap(true);
    keptLayout->addWidget(m_corrected);
    m_dropCorrection = new QPushButton(QStringLiteral("Annuler la correction"), kept);
    m_dropCorrection->setAutoDefault(false);
    m_dropCorrection->setToolTip(
        QStringLiteral("Rend à la ligne choisie ses montants calculés d'après les annexes"));
    keptLayout->addWidget(m_dropCorrection);
    side->addWidget(kept);
    side->addStretch();
    // On a laptop's screen the column scrolls rather than squeezing its boxes.
    auto *sidePanel = new QWidget;
    sidePanel->setLayout(side);
    auto *sideScroll = new QScrollArea(this);
    sideScroll->setFrameShape(QFrame::NoFrame);
    sideScroll->setWidgetResizable(true);
    sideScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sideScroll->setWidget(sidePanel);
    // The column is wide enough for the panel and a vertical bar, since the horizontal bar is
    // always off.
    sideScroll->setMinimumWidth(sidePanel->sizeHint().width() +
                                sideScroll->verticalScrollBar()->sizeHint().width());
    body->addWidget(sideScroll);
    layout->addLayout(body, 1);

    m_close = addButtonRow(layout, this, {QStringLiteral("Fermer")}).first();

    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_print, &QPushButton::clicked, this,
            guarded(this, [this] { showRecapCoverSheet(m_dm, m_codeTva->text(), m_date->date(), this); }));
    connect(m_grid, &DatasetGrid::rowDoubleClicked, this, &TFrmTableaurecap::startCorrection);
    connect(m_validate, &QPushButton::clicked, this, guarded(this, [this] { validateCorrection(); }));
    connect(m_correctionClose, &QPushButton::clicked, this, &TFrmTableaurecap::hideCorrection);
    connect(m_dropCorrection, &QPushButton::clicked, this, guarded(this, [this] { dropCorrection(); }));
    // Leaving the group for another field of the window hides it; a message box over the window does not.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // Only a move onto another widget of this window, outside the group, hides it. Focus going
        // to null or to another window leaves the group as it is.
        if (now && isAncestorOf(now) && !m_correction->isAncestorOf(now) && m_correction->isVisible())
            hideCorrection();
    });

    // Loading runs inside the constructor, so an error message can appear before the window is
    // shown.
    open();
}

// Focus moves while the children go; the group is not to be looked at then.
TFrmTableaurecap::~TFrmTableaurecap() {
    disconnect(m_focusWatch);
}

// The lookup of the active company, the presence of its annexes and the table recomputed. A failure is
// said and leaves the grid empty rather than showing lines of another company or year.
void TFrmTableaurecap::open() {
    try {
        const DeclarationOpening opening = [&] {
            // The busy cursor lives only inside this lambda, so it is gone before any message
            // below.
            const BusyCursor busy;
            return openDeclarationWindow(m_dm);
        }();
        m_company->setText(opening.company.code);
        m_exercice->setText(opening.company.exercice);
        m_presence->showRows(opening.annexRows);
        // This is set before showCorrectedLines, which trims it to the lines still corrected.
        m_staleLines = opening.staleLines;
        showCorrectedLines();
        if (!opening.recapError.isEmpty()) {
            recapData(m_dm).Itableaurecap.reopen(); // emptied by the failed computation
            showError(this, opening.recapError);
        }
    } catch (const AppError &e) {
        recapData(m_dm).Itableaurecap.close();
        showAppError(this, e);
    }
}

void TFrmTableaurecap::startCorrection() {
    const Dataset &table = recapData(m_dm).Itableaurecap;
    if (!table.isOpen() || table.currentRow() < 0)
        return;
    // The line is remembered by ORDRE, so Valider corrects this line even if the grid's current
    // row moves meanwhile.
    m_correctedOrdre = table.value(QStringLiteral("ORDRE")).toInt();
    m_base->setText(shownAmount(table.value(QStringLiteral("montantsbrut"))));
    m_withholding->setText(shownAmount(table.value(QStringLiteral("retenues"))));
    m_correction->show();
    m_base->setFocus();
    // The amount is selected so that typing replaces it.
    m_base->selectAll();
    // Brought into sight once the column has laid the group out.
    if (auto *scroll = findChild<QScrollArea *>())
        QTimer::singleShot(0, scroll, [scroll, group = m_correction] { scroll->ensureWidgetVisible(group); });
}

void TFrmTableaurecap::validateCorrection() {
    auto amount = [this](QLineEdit *field, const QString &caption) {
        const std::optional<double> value = amountOf(field);
        if (!value) {
            showError(this,
                      QStringLiteral("« %1 » n'est pas un montant pour « %2 » : la ligne N° %3 n'a pas été "
                                     "modifiée.")
                          .arg(field->text(), caption)
                          .arg(m_correctedOrdre));
            // Focus goes back to the faulty field; nothing has been written.
            field->setFocus();
        }
        return value;
    };
    // The gross amount is read first, and a bad one stops before the withheld amount is looked at.
    // Nothing is written unless both parse.
    const std::optional<double> base = amount(m_base, QStringLiteral("Montants Bruts"));
    if (!base)
        return;
    const std::optional<double> withholding = amount(m_withholding, QStringLiteral("Montants Retenues"));
    if (!withholding)
        return;
    try {
        // If this throws, the stale lines and the list stay as they were.
        correctRecapLine(m_dm, m_correctedOrdre, *base, *withholding);
        std::erase(m_staleLines, m_correctedOrdre); // corrected again: reviewed
        showCorrectedLines();
        // The fields are refilled from the table's current row after the correction, so they show
        // the amounts as stored.
        m_base->setText(shownAmount(recapData(m_dm).Itableaurecap.value(QStringLiteral("montantsbrut"))));
        m_withholding->setText(shownAmount(recapData(m_dm).Itableaurecap.value(QStringLiteral("retenues"))));
    } catch (const AppError &e) {
        showAppError(this, e);
    }
}

void TFrmTableaurecap::hideCorrection() {
    m_correction->hide();
}

// The corrected lines, and in red those whose annexes have changed since they were corrected: a correction
// that no longer matches what it replaced is to be reviewed before the declaration is written.
void TFrmTableaurecap::showCorrectedLines() {
    const std::vector<int> lines = correctedRecapLines(m_dm);
    // Stale lines that are no longer corrected are dropped, so the red marks and the list cover
    // corrected lines only.
    std::erase_if(m_staleLines,
                  [&](int ordre) { return std::find(lines.begin(), lines.end(), ordre) == lines.end(); });
    // The callback reads m_staleLines when rows are painted, so later changes show at the next
    // paint. An invalid QColor keeps the default colour.
    m_grid->datasetModel()->setRowForeground([this](int row) {
        const int ordre = recapData(m_dm).Itableaurecap.valueAt(row, QStringLiteral("ORDRE")).toInt();
        return std::find(m_staleLines.begin(), m_staleLines.end(), ordre) != m_staleLines.end()
                   ? QColor(Qt::red)
                   : QColor();
    });
    if (lines.empty()) {
        m_corrected->setText(QStringLiteral("Aucune ligne corrigée."));
        return;
    }
    QStringList shown, stale;
    for (int ordre : lines)
        shown << QStringLiteral("N° %1").arg(ordre);
    for (int ordre : m_staleLines)
        stale << QStringLiteral("N° %1").arg(ordre);
    QString text = QStringLiteral("Corrigées : ") + shown.join(QStringLiteral(", "));
    if (!stale.isEmpty())
        text += QStringLiteral("\nÀ revoir, les annexes ont changé depuis la correction (en rouge) : ") +
                stale.join(QStringLiteral(", "));
    m_corrected->setText(text);
}

void TFrmTableaurecap::dropCorrection() {
    const Dataset &table = recapData(m_dm).Itableaurecap;
    if (!table.isOpen() || table.currentRow() < 0)
        return;
    // This uses the grid's current row, not the line opened for correction. Hiding the group keeps
    // amounts of another line from staying shown.
    const int ordre = table.value(QStringLiteral("ORDRE")).toInt();
    hideCorrection();
    try {
        // False means the line had no correction to drop.
        if (!dropRecapCorrection(m_dm, ordre))
            showError(this, QStringLiteral("La ligne N° %1 n'a pas de correction à annuler.").arg(ordre));
    } catch (const AppError &e) {
        showAppError(this, e);
    }
    // The list is refreshed whether or not the drop succeeded.
    showCorrectedLines();
}
