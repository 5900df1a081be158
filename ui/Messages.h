#pragma once

#include <QString>
#include <QStringList>

class AppError;
class QWidget;

// The message boxes of the program, with their French titles.
void showAppError(QWidget *parent, const AppError &error); // any kind's own French message
void showError(QWidget *parent, const QString &text);      // an error, in French
void showMessage(QWidget *parent, const QString &text);    // an information
// An information followed by lines in the same box; the lines scroll inside it when they would not fit the
// screen, so that the box and its button stay in sight however many or long they are.
void showMessage(QWidget *parent, const QString &text, const QStringList &lines);
bool confirmDeletion(QWidget *parent); // "Voulez-vous supprimer ..." Yes/No
