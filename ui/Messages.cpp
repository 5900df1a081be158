#include "ui/Messages.h"

#include "data/AppError.h"

#include <QMessageBox>

void showAppError(QWidget *parent, const AppError &error) {
    showError(parent, error.message());
}

void showError(QWidget *parent, const QString &text) {
    QMessageBox::critical(parent, QStringLiteral("Talvane"), text);
}

void showMessage(QWidget *parent, const QString &text) {
    QMessageBox::information(parent, QStringLiteral("Talvane"), text);
}

bool confirmDeletion(QWidget *parent) {
    return QMessageBox::question(parent, QStringLiteral("Confirmation"),
                                 QStringLiteral("Voulez-vous supprimer l'enregistrement en cours ?"),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}
