#pragma once

#include <QString>

class QWidget;
class TDatadeclaration;
class TejFormDialog;

// The TEJ data of a third party (e-mail, phone, date of birth, country, resident, regime) in a modal
// dialog, saved in TEJTIERS on "OK" or F10 once the platform's checks pass. `identifierType` is the third
// party's TYPEIDENTIFIANT. Returns whether it was saved.
bool editTejThirdParty(QWidget *parent, TDatadeclaration &dm, int code, const QString &identifierType);
// The dialog, not yet shown.
TejFormDialog *newTejThirdPartyDialog(QWidget *parent, TDatadeclaration &dm, int code,
                                      const QString &identifierType);
