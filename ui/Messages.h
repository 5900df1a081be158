#pragma once

#include <QString>

class AppError;
class QWidget;

// The message boxes of the program, with their French titles.
void showAppError(QWidget *parent, const AppError &error); // any kind's own French message
void showError(QWidget *parent, const QString &text);      // an error, in French
void showMessage(QWidget *parent, const QString &text);    // an information
bool confirmDeletion(QWidget *parent);                     // "Voulez-vous supprimer ..." Yes/No
