/*
 * Builds the pieces shared by the declaration windows: a group box answering Oui or Non for each
 * of the seven annexes, and the line showing the company code and exercice. It also registers the
 * factories of two windows by name. AnnexPresencePanel starts with every answer at Non, and
 * showRows refreshes it from the row count of each annex.
 */
#include "declaration/windows/DeclarationWindows.h"

#include "declaration/DeclarationError.h"
#include "declaration/windows/TFrmTableaurecap.h"
#include "declaration/windows/TFrmgenerationdeclaration.h"
#include "ui/WindowRegistry.h"
#include "ui/Workspace.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

AnnexPresencePanel::AnnexPresencePanel(const Look &look, QWidget *parent)
    : QGroupBox(look.title, parent), m_markPresent(look.markPresent) {
    auto *grid = new QGridLayout(this);
    int row = 0;
    // The heading row appears when either heading is set, and it moves the annex rows down by one.
    if (!look.annexHeading.isEmpty() || !look.presenceHeading.isEmpty()) {
        grid->addWidget(new QLabel(look.annexHeading, this), row, 0);
        grid->addWidget(new QLabel(look.presenceHeading, this), row, 1);
        ++row;
    }
    for (int annex = 1; annex <= 7; ++annex, ++row) {
        grid->addWidget(new QLabel(annexName(annex), this), row, 0);
        auto *answer = new QLabel(this);
        answer->setAlignment(Qt::AlignCenter);
        answer->setMinimumWidth(40);
        grid->addWidget(answer, row, 1);
        m_answers[static_cast<std::size_t>(annex - 1)] = answer;
    }
    // The array is all zeros, so every annex starts as Non.
    showRows({});
}

void AnnexPresencePanel::showRows(const std::array<int, 7> &rowCounts) {
    for (std::size_t i = 0; i < m_answers.size(); ++i) {
        const bool present = rowCounts[i] > 0;
        QLabel *answer = m_answers[i];
        answer->setText(present ? QStringLiteral("Oui") : QStringLiteral("Non"));
        // Auto-fill is needed for the Window colour to show. Starting from the parent's palette
        // each time undoes an earlier red once the annex is absent.
        answer->setAutoFillBackground(present && m_markPresent);
        QPalette palette = answer->parentWidget()->palette();
        if (present && m_markPresent) {
            palette.setColor(QPalette::Window, Qt::red);
            palette.setColor(QPalette::WindowText, Qt::white);
        }
        answer->setPalette(palette);
    }
}

QLabel *AnnexPresencePanel::answer(int annex) const {
    return annex >= 1 && annex <= 7 ? m_answers[static_cast<std::size_t>(annex - 1)] : nullptr;
}

// The layout has no parent; the caller adds it to its own layout.
QHBoxLayout *newCompanyLine(QWidget *parent, QLabel *code, QLabel *exercice) {
    auto *line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("Société:"), parent));
    line->addWidget(code);
    line->addSpacing(24);
    line->addWidget(new QLabel(QStringLiteral("Exercice:"), parent));
    line->addWidget(exercice);
    line->addStretch();
    return line;
}

void registerDeclarationWindows(WindowRegistry &registry) {
    registry.add(QStringLiteral("TFrmgenerationdeclaration"),
                 [](Workspace &w) { return new TFrmgenerationdeclaration(w.dm(), nullptr, &w); });
    registry.add(QStringLiteral("TFrmTableaurecap"),
                 [](Workspace &w) { return new TFrmTableaurecap(w.dm()); });
}
