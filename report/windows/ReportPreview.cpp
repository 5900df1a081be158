/*
 * Shows a Report in a top-level print-preview window where the user can print, save as PDF, zoom,
 * move between pages and close. The window keeps its own Report and a high-resolution printer for
 * the preview. The preview widget asks for pages through paintRequested, which renders the whole
 * report again each time. Printing sets up a separate printer through the print dialog, and
 * closing the window returns focus to its parent.
 */
#include "report/windows/ReportPreview.h"

#include "report/ReportRenderer.h"
#include "ui/WindowFocus.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

ReportPreview::ReportPreview(report::Report report, QWidget *parent)
    : QWidget(parent, Qt::Window), m_report(std::move(report)), m_opener(parent),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    // The window deletes itself on close, so the pointer showReportPreview returns is valid only
    // while it is open.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_report.caption);
    m_printer->setDocName(m_report.caption);
    // The layout is set before the preview widget exists, so its first pages already have the
    // report's size and orientation.
    m_printer->setPageLayout(m_report.pageLayout());

    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *printer) { report::render(m_report, *printer); });

    auto *tools = new QToolBar(this);
    tools->addAction(QStringLiteral("Imprimer"), this, [this] { print(); });
    tools->addAction(QStringLiteral("Enregistrer en PDF"), this, [this] { saveAsPdf(); });
    tools->addSeparator();
    tools->addAction(QStringLiteral("Page entière"), m_preview, &QPrintPreviewWidget::fitInView);
    tools->addAction(QStringLiteral("Largeur"), m_preview, &QPrintPreviewWidget::fitToWidth);
    tools->addAction(QStringLiteral("Zoom +"), m_preview, [this] { m_preview->zoomIn(); });
    tools->addAction(QStringLiteral("Zoom -"), m_preview, [this] { m_preview->zoomOut(); });
    tools->addSeparator();
    tools->addAction(QStringLiteral("Page précédente"), m_preview,
                     [this] { m_preview->setCurrentPage(m_preview->currentPage() - 1); });
    tools->addAction(QStringLiteral("Page suivante"), m_preview,
                     [this] { m_preview->setCurrentPage(m_preview->currentPage() + 1); });
    tools->addSeparator();
    tools->addAction(QStringLiteral("Fermer"), this, &QWidget::close);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tools);
    layout->addWidget(m_preview);
    resize(900, 700);
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::closeEvent(QCloseEvent *event) {
    // Focus goes back to the opener only when the close is accepted.
    QWidget::closeEvent(event);
    if (event->isAccepted())
        returnFocusTo(m_opener);
}

void ReportPreview::print() {
    // A fresh printer keeps the dialog's choices off the preview's printer, starting from the
    // report's layout.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_report.caption);
    printer.setPageLayout(m_report.pageLayout());
    QPrintDialog dialog(&printer, this);
    // Cancelling is silent; only a failed render after acceptance warns.
    if (dialog.exec() == QDialog::Accepted && !report::render(m_report, printer))
        QMessageBox::warning(
            this, QStringLiteral("Talvane"),
            QStringLiteral("L'impression de « %1 » n'a pas pu se faire.").arg(m_report.caption));
}

void ReportPreview::saveAsPdf() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Enregistrer en PDF"),
                                                      m_report.caption + QStringLiteral(".pdf"),
                                                      QStringLiteral("Fichiers PDF (*.pdf)"));
    // An empty path means the dialog was cancelled; success is reported here, failure by the
    // overload below.
    if (!path.isEmpty() && saveAsPdf(path))
        QMessageBox::information(this, QStringLiteral("Talvane"),
                                 QStringLiteral("« %1 » est enregistré en PDF dans « %2 ».")
                                     .arg(m_report.caption, QDir::toNativeSeparators(path)));
}

bool ReportPreview::saveAsPdf(const QString &path) {
    QString error;
    // renderToPdf's message is shown as it comes, and false tells the caller nothing was written.
    if (report::renderToPdf(m_report, path, &error))
        return true;
    QMessageBox::warning(this, QStringLiteral("Talvane"), error);
    return false;
}

ReportPreview *showReportPreview(report::Report report, QWidget *parent) {
    auto *preview = new ReportPreview(std::move(report), parent);
    preview->show();
    return preview;
}
