#pragma once

#include "data/EditField.h"

#include <QVariant>

// The one conversion between a field's stored value and the text the user sees and types, per kind of
// field. Edit windows and grid cells both go through it, so a date, an amount or a coded choice reads and
// shows the same everywhere.
//
// Text forms: a text or a path as it is, a padded text without its trailing blanks; an integer in its
// shortest form; an amount through its mask ("# ##0.000" unless the field gives another; "." or "," is taken
// as the decimal point when typed, blanks between digits are ignored); a date as "dd/MM/yyyy" (typed with
// or without its slashes, the year in two or four digits); a
// coded choice as the item of its list that carries the code ("1: Matricule Fiscal"), or the stored value
// itself when no item does; a check as "O" (ticked) or "N".

// What typed text becomes: the value to store (null for an empty entry), or a French message naming the
// field when the text cannot be taken.
struct FieldInput {
    QVariant value;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// The text a field shows for a stored value (a null value shows as empty text).
QString toDisplay(const EditField &field, const QVariant &stored);

// The value a typed text stores. `width` is the column's width, to which a padded text is filled with
// blanks (0: no filling).
FieldInput fromText(const EditField &field, const QString &text, int width = 0);

// The mask of an amount field that gives none: three decimals, a blank between thousands.
inline constexpr const char *kAmountMask = "# ##0.000";

// The date format of the text form.
inline constexpr const char *kFieldDateFormat = "dd/MM/yyyy";
