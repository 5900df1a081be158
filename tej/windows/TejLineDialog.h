#pragma once

#include "tej/TejEntry.h"

class QWidget;
class TDatadeclaration;

// The TEJ data of one supplier journal line (VAT rate and amount, operation code when it differs from the
// type's, invoice year, CNPC, P_Charge), entered in a modal dialog over the stored line and saved in
// TEJLIGNE on "OK" or F10 when every value passes the platform's checks. Returns whether it was saved.
bool editTejLine(QWidget *parent, TDatadeclaration &dm, const TejLineKey &key);

class TejFormDialog;
// The dialog itself, not yet shown, for a caller that drives it (exec() shows it); null when the line is
// not stored.
TejFormDialog *newTejLineDialog(QWidget *parent, TDatadeclaration &dm, const TejLineKey &key);
