#include "tej/windows/TejWindow.h"

#include "data/AppError.h"
#include "data/NumberFormat.h"
#include "data/TDatadeclaration.h"
#include "tej/TejGeneration.h"
#include "tej/windows/TejTypeCodesWindow.h"
#include "ui/WindowRegistry.h"
#include "ui/Workspace.h"

#include <QDate>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

TFrmtej::TFrmtej(TDatadeclaration &dm, QWidget *parent) : QWidget(parent), m_dm(dm) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Certificats électroniques (TEJ)"));

    // The month due: certificates are deposited in the month after the payments.
    const QDate previous = QDate::currentDate().addMonths(-1);
    m_month = new QSpinBox(this);
    m_month->setRange(1, 12);
    m_month->setValue(previous.month());
    m_year = new QSpinBox(this);
    m_year->setRange(2000, 2099);
    m_year->setValue(previous.year());
    m_folder = new QLineEdit(this);
    auto *pick = new QToolButton(this);
    pick->setText(QStringLiteral("..."));
    pick->setFocusPolicy(Qt::NoFocus);
    connect(pick, &QToolButton::clicked, this, [this] {
        const QString folder =
            QFileDialog::getExistingDirectory(this, QStringLiteral("Dossier"), m_folder->text());
        if (!folder.isEmpty())
            m_folder->setText(folder);
    });

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Mois :"), this));
    top->addWidget(m_month);
    top->addWidget(new QLabel(QStringLiteral("Année :"), this));
    top->addWidget(m_year);
    top->addWidget(new QLabel(QStringLiteral("Dossier :"), this));
    top->addWidget(m_folder, 1);
    top->addWidget(pick);

    m_grid = new QTableWidget(0, 6, this);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("N°Ordre"), QStringLiteral("Date Retenue"),
                                       QStringLiteral("Bénéficiaire"), QStringLiteral("Montant Brut"),
                                       QStringLiteral("Montant Ret."), QStringLiteral("État")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->horizontalHeader()->setStretchLastSection(true);

    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_generate = new QPushButton(QStringLiteral("Générer"), this);
    m_rectificative = new QPushButton(QStringLiteral("Fichier rectificatif"), this);
    m_codes = new QPushButton(QStringLiteral("Codes d'opération"), this);
    auto *close = new QPushButton(QStringLiteral("Fermer"), this);
    connect(m_generate, &QPushButton::clicked, this, [this] { generate(false); });
    connect(m_rectificative, &QPushButton::clicked, this, [this] { generate(true); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_generate);
    buttons->addWidget(m_rectificative);
    buttons->addWidget(m_codes);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    setTabOrder(m_month, m_year);
    setTabOrder(m_year, m_folder);
    setTabOrder(m_folder, m_generate);

    connect(m_month, &QSpinBox::valueChanged, this, [this] { refresh(); });
    connect(m_year, &QSpinBox::valueChanged, this, [this] { refresh(); });
    refresh();
}

void TFrmtej::showStatus(const QString &text, bool error) {
    m_status->setText(text);
    m_status->setStyleSheet(error ? QStringLiteral("color: #b00000;") : QString());
}

void TFrmtej::refresh() {
    m_grid->setRowCount(0);
    std::vector<TejHeader> headers;
    std::vector<TejSentState> sent;
    try {
        headers = tejMonthOfMarkedCompany(m_dm, m_year->value(), m_month->value(), &sent);
    } catch (const AppError &e) {
        showStatus(e.message(), true);
        return;
    }
    int ready = 0, lacking = 0;
    m_grid->setRowCount(static_cast<int>(headers.size()));
    for (int r = 0; r < static_cast<int>(headers.size()); ++r) {
        const TejHeader &h = headers[static_cast<std::size_t>(r)];
        QString state;
        if (!h.missing.isEmpty()) {
            state = QStringLiteral("Manque : ") + h.missing.join(QLatin1Char(' '));
            ++lacking;
        } else if (const TejSentState &s = sent[static_cast<std::size_t>(r)]; !s.reference.isEmpty()) {
            state = s.changed ? QStringLiteral("Modifié depuis l'envoi (%1) : à corriger par le fichier "
                                               "rectificatif")
                                    .arg(s.reference)
                              : QStringLiteral("Envoyé (%1)").arg(s.reference);
        } else {
            state = QStringLiteral("Prêt");
            ++ready;
        }
        const QStringList cells = {QString::number(h.numero),
                                   h.date.toString(QStringLiteral("dd/MM/yyyy")),
                                   h.name,
                                   formatNumber(h.gross, QStringLiteral("# ##0.000")),
                                   formatNumber(h.withheld, QStringLiteral("# ##0.000")),
                                   state};
        for (int c = 0; c < cells.size(); ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }
    showStatus(QStringLiteral("%1 en-tête(s) du mois : %2 prêt(s) à envoyer, %3 incomplet(s).")
                   .arg(headers.size())
                   .arg(ready)
                   .arg(lacking),
               false);
}

void TFrmtej::generate(bool rectificative) {
    TejResult result;
    try {
        result = generateTejFile(
            m_dm, {m_year->value(), m_month->value(), m_folder->text().trimmed(), rectificative});
    } catch (const AppError &e) {
        showStatus(e.message(), true);
        return;
    }
    refresh();
    QString text = result.message;
    for (const TejHeader &h : result.leftOut)
        text += QStringLiteral("\n%1 : %2").arg(h.label(), h.missing.join(QLatin1Char(' ')));
    showStatus(text, result.file.isEmpty());
}

void registerTejWindows(WindowRegistry &registry) {
    registry.add(QStringLiteral("TFrmtej"), [](Workspace &w) {
        auto *window = new TFrmtej(w.dm());
        QObject::connect(window->codesButton(), &QPushButton::clicked, window, [&w, window] {
            auto *codes = new TFrmtejcodes(w.dm());
            QObject::connect(codes, &TFrmtejcodes::codesChanged, window, [window] { window->refresh(); });
            w.showWindow(codes);
        });
        return window;
    });
    registry.add(QStringLiteral("TFrmtejcodes"), [](Workspace &w) { return new TFrmtejcodes(w.dm()); });
}
