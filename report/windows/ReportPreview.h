#pragma once

#include "report/ReportLayout.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QPrintPreviewWidget;
class QPrinter;

// The preview of a report: its pages on screen, from which the user prints it or saves it as a PDF file.
// A window of its own over its parent; it holds its report and releases it when closed, giving the focus
// back to the window that opened it.
class ReportPreview : public QWidget {
    Q_OBJECT
public:
    explicit ReportPreview(report::Report report, QWidget *parent = nullptr);
    ~ReportPreview() override;

    const report::Report &report() const { return m_report; }
    // A page read whole at a comfortable zoom: as much of the frame as it can have.
    QSize sizeHint() const override { return {1000, 1400}; }
    QPrintPreviewWidget *pages() const { return m_preview; }

    void print();                        // "Imprimer": the print dialog, then the printer
    void saveAsPdf();                    // "Enregistrer en PDF": a file name, then the file
    bool saveAsPdf(const QString &path); // false after a message when the file cannot be written

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    report::Report m_report;
    QPointer<QWidget> m_opener;
    std::unique_ptr<QPrinter> m_printer; // the preview's page device
    QPrintPreviewWidget *m_preview;
};

// Shows a new preview of the report over the parent, without waiting.
ReportPreview *showReportPreview(report::Report report, QWidget *parent);
