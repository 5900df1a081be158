/*
 * Builds and runs the modal form for one third party's TEJ data. The stored record fills the
 * widgets. A save callback rebuilds a TejThirdParty from the widgets, checks it and writes it only
 * when no problem remains. The widgets belong to the dialog and the callback holds them as
 * pointers. The callback holds dm by reference, so dm must outlive the dialog. editTejThirdParty
 * only creates the dialog, runs it and deletes it.
 */
#include "tej/windows/TejThirdPartyDialog.h"

#include "data/FieldConversion.h"
#include "tej/TejEntry.h"
#include "tej/TejText.h"
#include "tej/windows/TejFormDialog.h"
#include "ui/DateLineEdit.h"

#include <QComboBox>
#include <QLineEdit>
#include <memory>

namespace {

// Selects the last item whose text starts with current. An empty current, or a value that no item
// starts with, keeps the first item. For a stored resident "1", the item "1: Résident" at index 1
// is chosen.
QComboBox *choices(QWidget *parent, const QStringList &items, const QString &current) {
    auto *combo = new QComboBox(parent);
    combo->addItems(items);
    for (int i = 0; i < combo->count(); ++i)
        if (!current.isEmpty() && combo->itemText(i).startsWith(current))
            combo->setCurrentIndex(i);
    return combo;
}

// The stored value is the item's first character: "0: Non résident" gives "0", and the blank first
// item gives an empty string.
QString code(const QComboBox *combo) {
    return combo->currentText().left(1).trimmed();
}

} // namespace

TejFormDialog *newTejThirdPartyDialog(QWidget *parent, TDatadeclaration &dm, int thirdParty,
                                      const QString &identifierType) {
    const TejThirdParty data = readTejThirdParty(dm, thirdParty);
    auto *dialog = new TejFormDialog(QStringLiteral("Données TEJ du tiers %1").arg(thirdParty), parent);
    auto *email = new QLineEdit(data.email, dialog);
    auto *phone = new QLineEdit(data.phone, dialog);
    // Typed as every date of the program: with or without its slashes, or chosen in the calendar.
    auto *birth = new DateLineEdit(dialog);
    // An invalid stored date leaves the field empty.
    birth->setText(data.birthDate.isValid() ? tejDate(data.birthDate) : QString());
    birth->setPlaceholderText(QStringLiteral("JJ/MM/AAAA"));
    auto *country = new QLineEdit(data.country, dialog);
    country->setMaxLength(2);
    auto *resident = choices(
        dialog, {QString(), QStringLiteral("1: Résident"), QStringLiteral("0: Non résident")}, data.resident);
    auto *regime = choices(dialog, tejRegimeChoices(), data.regime);
    dialog->addField(QStringLiteral("E-mail"), email);
    dialog->addField(QStringLiteral("Téléphone"), phone);
    dialog->addField(QStringLiteral("Date de naissance"), birth);
    dialog->addField(QStringLiteral("Pays"), country);
    dialog->addField(QStringLiteral("Résident"), resident);
    dialog->addField(QStringLiteral("Régime"), regime);
    // The returned list is what the user is told. An empty list is returned only after the record
    // has been saved.
    dialog->setSave(
        [&dm, thirdParty, identifierType, email, phone, birth, country, resident, regime]() -> QStringList {
            TejThirdParty t;
            t.code = thirdParty;
            t.email = email->text().trimmed();
            t.phone = phone->text().trimmed();
            // The typed text goes through the same conversion as a DATENAISSANCE field. If that
            // conversion fails, only its error is returned and the TEJ checks are not run.
            const FieldInput typed =
                fromText(EditField("Date de naissance", "DATENAISSANCE", FieldKind::Date), birth->text());
            t.birthDate = typed.value.toDate();
            // The country is stored upper-case, so "tn" is saved as "TN".
            t.country = country->text().trimmed().toUpper();
            t.resident = code(resident);
            t.regime = code(regime);
            QStringList problems;
            if (!typed.ok())
                problems << typed.error;
            else
                problems << tejThirdPartyProblems(t, identifierType);
            if (problems.isEmpty())
                saveTejThirdParty(dm, t, identifierType);
            return problems;
        });
    return dialog;
}

bool editTejThirdParty(QWidget *parent, TDatadeclaration &dm, int code, const QString &identifierType) {
    // The unique_ptr deletes the dialog once exec returns, whatever the answer.
    std::unique_ptr<TejFormDialog> dialog(newTejThirdPartyDialog(parent, dm, code, identifierType));
    return dialog->exec() == QDialog::Accepted;
}
