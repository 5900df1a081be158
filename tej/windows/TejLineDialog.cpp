/*
 * Builds the TEJ data dialog of one stored withholding line. It first reads the line's gross
 * amount from RTENUEALASOURCE, where no row means no dialog, then loads the line's current TEJ
 * values with readTejLine and fills a TejFormDialog with six editors. Its save callback rebuilds a
 * TejLine from the editors and gathers parse problems and those of tejLineProblems against the
 * gross. It writes with saveTejLine only when no problem remains. editTejLine turns a missing line
 * into a TejError and runs the dialog modally, owning and deleting it.
 */
#include "tej/windows/TejLineDialog.h"

#include "data/TDatadeclaration.h"
#include "tej/TejCodes.h"
#include "tej/TejError.h"
#include "tej/TejTypeCodes.h"
#include "tej/windows/TejFormDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <memory>

namespace {

QString shown(const std::optional<double> &v) {
    // Three decimals with a decimal comma, so a rate of 19 shows as "19,000" and an unset value as
    // an empty field, which tejTypedNumber reads back as unset.
    return v ? QString::number(*v, 'f', 3).replace(QLatin1Char('.'), QLatin1Char(',')) : QString();
}

} // namespace

TejFormDialog *newTejLineDialog(QWidget *parent, TDatadeclaration &dm, const TejLineKey &key) {
    auto q = dm.newQuery(QStringLiteral("tejLineGross"));
    q->setSql(QStringLiteral("select MONTANTBRUT from RTENUEALASOURCE where CODESOCIETE = :societe and "
                             "EXERCICE = :exercice and NUMERO = :numero and TYPERETENUE = :type"));
    q->setParam(QStringLiteral("societe"), key.codeSociete);
    q->setParam(QStringLiteral("exercice"), key.exercice);
    q->setParam(QStringLiteral("numero"), key.numero);
    q->setParam(QStringLiteral("type"), key.typeRetenue);
    q->open();
    if (q->isEmpty())
        return nullptr;
    // The gross is read once here and captured by the save, so its checks use this value for as
    // long as the dialog stays open.
    const double gross = q->valueAt(0, 0).toDouble();
    const TejLine line = readTejLine(dm, key);

    auto *dialog = new TejFormDialog(
        QStringLiteral("Données TEJ de la ligne (type %1, N°Ordre %2)").arg(key.typeRetenue).arg(key.numero),
        parent);
    auto *vatRate = new QLineEdit(shown(line.vatRate), dialog);
    auto *vatAmount = new QLineEdit(shown(line.vatAmount), dialog);
    // Each code with its label ("RS2_000001 - Honoraires ..."); the code is the first word.
    auto *code = new QComboBox(dialog);
    code->setEditable(true);
    code->setInsertPolicy(QComboBox::NoInsert);
    code->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    code->setMinimumContentsLength(40);
    // The empty first item lets the code be cleared.
    code->addItem(QString());
    QStringList codes;
    for (const TejOperationCode &c : tejOperationCodes())
        codes << c.code;
    codes << tejTaxCodes();
    for (const QString &c : codes) {
        code->addItem(c + QStringLiteral(" - ") + tejCodeLabel(c));
        code->setItemData(code->count() - 1, tejCodeLabel(c), Qt::ToolTipRole);
    }
    // A stored code is shown with its label, so it matches its item in the list; the save takes
    // only the first word back.
    code->setCurrentText(line.operationCode.isEmpty()
                             ? QString()
                             : line.operationCode + QStringLiteral(" - ") + tejCodeLabel(line.operationCode));
    auto *year = new QLineEdit(line.invoiceYear, dialog);
    year->setMaxLength(4);
    auto *cnpc = new QCheckBox(dialog);
    cnpc->setChecked(line.cnpc);
    auto *pCharge = new QCheckBox(dialog);
    pCharge->setChecked(line.pCharge);
    dialog->addField(QStringLiteral("Taux TVA %"), vatRate);
    dialog->addField(QStringLiteral("Montant TVA"), vatAmount);
    dialog->addField(QStringLiteral("Code opération"), code);
    dialog->addField(QStringLiteral("Année facturation"), year);
    dialog->addField(QStringLiteral("CNPC"), cnpc);
    dialog->addField(QStringLiteral("P_Charge"), pCharge);
    // dm is captured by reference, so the caller's TDatadeclaration must outlive the dialog; the
    // editors are children of the dialog and live exactly as long as it does.
    dialog->setSave([&dm, key, gross, vatRate, vatAmount, code, year, cnpc, pCharge]() -> QStringList {
        TejLine l;
        bool rateOk = true, amountOk = true;
        l.vatRate = tejTypedNumber(vatRate->text(), &rateOk);
        l.vatAmount = tejTypedNumber(vatAmount->text(), &amountOk);
        QStringList problems;
        if (!rateOk)
            problems << QStringLiteral("Taux TVA % : « %1 » n'est pas un nombre.").arg(vatRate->text());
        if (!amountOk)
            problems << QStringLiteral("Montant TVA : « %1 » n'est pas un nombre.").arg(vatAmount->text());
        // First word, upper-cased: "rs2_000001 - Honoraires" gives "RS2_000001"; an empty or blank
        // entry gives an empty code.
        l.operationCode =
            code->currentText().section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).toUpper();
        l.invoiceYear = year->text().trimmed();
        l.cnpc = cnpc->isChecked();
        l.pCharge = pCharge->isChecked();
        // tejLineProblems runs even when a number failed to parse; that field is then unset in l.
        problems << tejLineProblems(l, gross);
        if (problems.isEmpty())
            saveTejLine(dm, key, l, gross);
        return problems;
    });
    return dialog;
}

bool editTejLine(QWidget *parent, TDatadeclaration &dm, const TejLineKey &key) {
    // The unique_ptr deletes the dialog when exec returns or when the throw leaves; null means the
    // line is not in RTENUEALASOURCE.
    std::unique_ptr<TejFormDialog> dialog(newTejLineDialog(parent, dm, key));
    if (!dialog)
        throw TejError(
            QStringLiteral("La ligne du type %1 du N°Ordre %2 n'est pas enregistrée : enregistrez-la "
                           "avant ses données TEJ.")
                .arg(key.typeRetenue)
                .arg(key.numero));
    return dialog->exec() == QDialog::Accepted;
}
