/*
 * Builds a date field whose typed text is limited to digits and slashes. A trailing action, F4 or
 * Alt+Down open a popup calendar. A chosen date is written back in kFieldDateFormat, after which
 * dateChosen is emitted. m_calendar is a QPointer, so it becomes null when the calendar deletes
 * itself on close. dateInFiscalYear gives the fallback date from the dataset's current row or
 * scope.
 */
#include "ui/DateLineEdit.h"

#include "data/Dataset.h"
#include "data/FieldConversion.h"
#include "data/FiscalYearDates.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QStyle>

DateLineEdit::DateLineEdit(QWidget *parent) : QLineEdit(parent) {
    // Only the characters and at most ten of them are checked here; whether they form a date is
    // left to fromText.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/]{0,10}")), this));
    setPlaceholderText(QStringLiteral("jj/mm/aaaa"));
    QAction *pick = addAction(
        QIcon::fromTheme(QStringLiteral("x-office-calendar"), style()->standardIcon(QStyle::SP_ArrowDown)),
        QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("calendrier"));
    pick->setToolTip(QStringLiteral("Calendrier (F4)"));
    connect(pick, &QAction::triggered, this, &DateLineEdit::openCalendar);
}

void DateLineEdit::openCalendar() {
    // A second request while the popup is open is ignored.
    if (m_calendar)
        return;
    // The text is read as a stored field would be. An empty or unreadable text falls back to the
    // given function, or to today.
    const FieldInput typed = fromText(EditField("", "", FieldKind::Date), text());
    QDate date = typed.ok() ? typed.value.toDate() : QDate();
    if (!date.isValid())
        date = m_fallback ? m_fallback() : QDate::currentDate();
    // A child of the field, so that a grid keeps the field's editor open while the calendar has the focus.
    auto *calendar = new QCalendarWidget(this);
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setObjectName(QStringLiteral("calendrier"));
    calendar->setLocale(QLocale(QLocale::French, QLocale::Tunisia));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setGridVisible(true);
    calendar->setSelectedDate(date);
    calendar->setCurrentPage(date.year(), date.month());
    connect(calendar, &QCalendarWidget::activated, this, [this, calendar](QDate chosen) {
        setText(chosen.toString(QLatin1String(kFieldDateFormat)));
        calendar->close();
        setFocus(Qt::OtherFocusReason);
        emit dateChosen();
    });
    // A single click chooses the date, as a double click or Enter does.
    connect(calendar, &QCalendarWidget::clicked, calendar, &QCalendarWidget::activated);
    calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar = calendar;
    calendar->show();
    // PopupFocusReason lets EditWindow's event filter treat the lost focus as the field still in
    // entry, so nothing is stored yet.
    calendar->setFocus(Qt::PopupFocusReason);
}

QCalendarWidget *DateLineEdit::calendar() const {
    return m_calendar;
}

void DateLineEdit::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_F4 ||
        (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        openCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

QDate dateInFiscalYear(const Dataset &dataset) {
    QString year;
    if (dataset.isOpen() && dataset.currentRow() >= 0 && dataset.fieldIndex(QStringLiteral("EXERCICE")) >= 0)
        year = dataset.value(QStringLiteral("EXERCICE")).toString().trimmed();
    // An empty, non-numeric or zero EXERCICE gives toInt() <= 0, so the scope's year is used
    // instead.
    if (year.toInt() <= 0)
        year = dataset.scope().exercice;
    return defaultEntryDate(year);
}
