/*
 * Shows the program's message boxes, each titled with the program's name. The variant with lines
 * wraps them in a plain-text label inside a scroll area and slips that area into the box's own
 * grid layout, between its text and its button. When that layout is not found as expected, the
 * lines are appended to the text instead.
 */
#include "ui/Messages.h"

#include "data/AppError.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>

#include <algorithm>

void showAppError(QWidget *parent, const AppError &error) {
    showError(parent, error.message());
}

void showError(QWidget *parent, const QString &text) {
    QMessageBox::critical(parent, QStringLiteral("Talvane"), text);
}

void showMessage(QWidget *parent, const QString &text) {
    QMessageBox::information(parent, QStringLiteral("Talvane"), text);
}

void showMessage(QWidget *parent, const QString &text, const QStringList &lines) {
    if (lines.isEmpty()) {
        showMessage(parent, text);
        return;
    }
    QMessageBox box(QMessageBox::Information, QStringLiteral("Talvane"), text, QMessageBox::Ok, parent);
    auto *list = new QLabel(lines.join(QLatin1Char('\n')));
    list->setObjectName(QStringLiteral("messageLines"));
    // Plain text keeps a line holding "<" from being read as markup.
    list->setTextFormat(Qt::PlainText);
    list->setWordWrap(true);
    list->setTextInteractionFlags(Qt::TextSelectableByMouse);
    list->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);

    // Half the screen wide, which the box allows whatever the screen; as tall as the lines, up to what
    // leaves room on the screen for the title, the text above and the button.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen->availableGeometry();
    // On an available area of 1920 by 1040, width is min(760, 960) = 760 and highest is max(1040 -
    // 280, five lines) = 760. On 1280 by 680, width is 640 and highest is 400 unless five lines
    // are taller.
    const int width = std::min(760, room.width() / 2);
    // The floor of five lines keeps some of the list in view even on a very short screen.
    const int highest = std::max(room.height() - 280, 5 * list->fontMetrics().height());
    int height = list->heightForWidth(width);
    if (height > highest)
        height = highest; // the scroll bar takes its width from the lines, which then scroll
    scroll->setFixedSize(width, height);

    // Under the text, in its column, above the button.
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    // The box's text label, found by the object name that QMessageBox gives it.
    const auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    auto *buttons = box.findChild<QDialogButtonBox *>();
    const int labelAt = grid && label ? grid->indexOf(label) : -1,
              buttonsAt = grid && buttons ? grid->indexOf(buttons) : -1;
    if (labelAt >= 0 && buttonsAt >= 0) {
        int row = 0, column = 0, rows = 0, columns = 0, labelRow = 0, labelColumn = 0;
        // Only the label's column and the buttons' row and span are kept; the buttons move down
        // one row so that the scroll area takes their old place.
        grid->getItemPosition(labelAt, &labelRow, &labelColumn, &rows, &columns);
        grid->getItemPosition(buttonsAt, &row, &column, &rows, &columns);
        grid->removeWidget(buttons);
        grid->addWidget(scroll, row, labelColumn);
        grid->addWidget(buttons, row + 1, column, rows, columns);
    } else {
        // Deleting the scroll area also frees the label it holds.
        box.setText(text + QLatin1Char('\n') + list->text());
        delete scroll;
    }
    box.exec();
}

bool confirmDeletion(QWidget *parent) {
    // No is the default, so a stray Enter deletes nothing.
    return QMessageBox::question(parent, QStringLiteral("Confirmation"),
                                 QStringLiteral("Voulez-vous supprimer l'enregistrement en cours ?"),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}
