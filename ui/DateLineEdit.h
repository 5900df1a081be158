#pragma once

#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <functional>

class Dataset;
class QCalendarWidget;

// The entry of a date, in an edit window as in a grid cell: typed as dd/mm/yyyy with or without its slashes
// (the field conversion reads it), or chosen in a French calendar that the button at its end, F4 or
// Alt+Down opens on the field's date, or else on the date the field falls back to.
class DateLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateLineEdit(QWidget *parent = nullptr);

    // The date the calendar opens on when the field holds none (today when not given).
    void setFallbackDate(std::function<QDate()> fallback) { m_fallback = std::move(fallback); }
    void openCalendar();
    QCalendarWidget *calendar() const; // the open calendar, null when none

signals:
    void dateChosen(); // a date was chosen in the calendar and is now the field's text

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<QDate()> m_fallback;
    QPointer<QCalendarWidget> m_calendar;
};

// The date a dataset's calendars open on when a field holds none: in the fiscal year of its current row
// (its EXERCICE) or else of its scope, today when today is in that year and its last day otherwise.
QDate dateInFiscalYear(const Dataset &dataset);
