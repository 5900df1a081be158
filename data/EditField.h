#pragma once

#include <QString>
#include <QStringList>

// What a field holds and how it is entered, in an edit window as in a grid cell.
enum class FieldKind {
    Text,         // a line of text, at most the column's width
    Integer,      // digits only
    Amount,       // digits and a decimal point
    Date,         // a date with a calendar drop-down; empty when the column is null
    Choice,       // a drop-down list of coded choices that also takes typed text; stores the first character
    NumberChoice, // a drop-down list of "number:label" items; stores the number
    Check,        // a check box storing "O" when ticked and "N" otherwise
    File,         // a path, typed or chosen with a file picker that is not a tab stop
};

// One field of an edit window or one column of an editable grid: its caption, its column and how it is
// entered. A padded text is shown and edited without its padding, and filled with blanks to the column's
// width when the user leaves it.
struct EditField {
    EditField(const char *caption, const char *column, FieldKind kind = FieldKind::Text, bool padded = false,
              QStringList choices = {}, const char *fileFilter = "")
        : caption(QString::fromUtf8(caption)), column(QString::fromUtf8(column)), kind(kind), padded(padded),
          choices(std::move(choices)), fileFilter(QString::fromUtf8(fileFilter)) {}

    QString caption;
    QString column;
    FieldKind kind = FieldKind::Text;
    bool padded = false;
    QStringList choices; // Choice
    QString fileFilter;  // File, as "Label|*.ext"
    QString group;       // consecutive fields of one group share a framed panel of that title
    QString hint;
    QString mask;         // Amount: the display mask, "# ##0.000" when empty
    bool skipped = false; // editable, but Enter and Up pass it by
};
