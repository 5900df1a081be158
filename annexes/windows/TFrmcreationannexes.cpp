/*
 * Turns the supplier journal lines of a chosen period into annex rows through createAnnexes on the
 * data module. Both dates default to the period of the active company's fiscal year. OK runs the
 * creation; an AnnexCreationError shows its message and leaves the window open. On success an
 * information box lists the rows written and the journal lines left out, and the window closes
 * once the box is dismissed.
 */
#include "annexes/windows/TFrmcreationannexes.h"

#include "annexes/AnnexCreation.h"
#include "data/FiscalYearDates.h"
#include "data/TDatadeclaration.h"
#include "ui/BrowseWindow.h"
#include "ui/Guarded.h"
#include "ui/Messages.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Unlike the Annex VI window's field, no locale is set here, so the field keeps the locale it
// inherits from its parent.
QDateEdit *newDateField(const QDate &date, QWidget *parent) {
    auto *field = new QDateEdit(date, parent);
    field->setCalendarPopup(true);
    field->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return field;
}

} // namespace

TFrmcreationannexes::TFrmcreationannexes(TDatadeclaration &dm, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_from(newDateField(defaultPeriod(dm.activeCompany.exercice).from, this)),
      m_to(newDateField(defaultPeriod(dm.activeCompany.exercice).to, this)) {
    setWindowTitle(QStringLiteral("Création des Annexes"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Retenues effectuées aucours\nde la période allant"), this));
    auto *dates = new QFormLayout;
    dates->addRow(QStringLiteral("Du:"), m_from);
    dates->addRow(QStringLiteral("Au:"), m_to);
    layout->addLayout(dates);
    const QList<QPushButton *> buttons =
        addButtonRow(layout, this, {QStringLiteral("OK"), QStringLiteral("Annuler")});
    m_ok = buttons.at(0);
    m_cancel = buttons.at(1);
    connect(m_ok, &QPushButton::clicked, this, guarded(this, [this] { run(); }));
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    m_from->setFocus();
}

void TFrmcreationannexes::run() {
    AnnexCreationResult result;
    try {
        result = createAnnexes(m_dm, m_from->date(), m_to->date());
    } catch (const AnnexCreationError &e) {
        showError(this, e.message());
        return;
    }
    // What was written, and every journal line left out with why (the first ones under the counts, all of
    // them in the details).
    QStringList counts = result.rowCounts();
    QStringList skipped;
    for (const SkippedLine &line : result.skipped)
        skipped << skippedLineText(line);
    // With 13 skipped lines the box shows the counts, a blank line, "Lignes du journal non
    // reprises : 13", the first 10 lines and "… et 3 autres", and the detailed text holds all 13.
    // With 10 or fewer, every line appears inline and there is no detailed text.
    constexpr int kShown = 10;
    if (!skipped.isEmpty()) {
        counts << QString() << QStringLiteral("Lignes du journal non reprises : %1").arg(skipped.size());
        counts << skipped.mid(0, kShown);
        if (skipped.size() > kShown)
            counts << QStringLiteral("… et %1 autres (voir le détail).").arg(skipped.size() - kShown);
    }
    QMessageBox box(QMessageBox::Information, QStringLiteral("Talvane"),
                    QStringLiteral("Importation effectuée"), QMessageBox::Ok, this);
    box.setInformativeText(counts.join(QLatin1Char('\n')));
    if (skipped.size() > kShown)
        box.setDetailedText(skipped.join(QLatin1Char('\n')));
    box.exec();
    close();
}
