/*
 * Holds the supplier lines grid's column table and the coded legends behind its pick lists, and
 * turns the column table into edit field definitions. The legends are kept once as UTF-8 C strings
 * and converted to QStrings on each call, so the legend tabs and the grid's pick lists read the
 * same arrays.
 */
#include "journals/JournalLineColumns.h"

namespace {

// Converts each UTF-8 literal to a QString in order; an empty vector yields an empty list, which
// is what columns without coded choices end up with.
QStringList texts(const std::vector<const char *> &items) {
    QStringList list;
    for (const char *item : items)
        list << QString::fromUtf8(item);
    return list;
}

const std::vector<const char *> kAnnexCategories = {
    "1: Traitements, Salaires, pensions et Rentes viagères",
    "2: Commissions, loyers, rémunérations  occasionnelles, loyers Hotels  etc pour les résidents",
    "3: Revenus des capitaux mobiliers, intérêts des comptes spéciaux d'épargne et intérêts des prêts",
    "4:Montants servis à des personnes non résidentes  loyers, redevances jetons de présence,\n"
    "rémunération servis à des personnes établies dans des paradis fiscaux ",
    "5: Autres Montants payés et soumis à la Retenue à la Source",
    "6: Ristournes Commerciales, Ventes aux personnes physiques, Montants recouvrés en espèce",
};

const std::vector<const char *> kCommercialAmounts = {
    "0: Montant Brut Nul",
    "1: Honoraires",
    "2: Commissions",
    "3: Courtage",
    "4: Loyers",
    "5: Rémunérations au titre des activités non commerciales",
    "6: Pour les rémunérations en contre partie de la performance dan la prestation/Autres Revenus",
    "7: Pour les montants servis aux non résidents établis en Tunisie et qui ne procèdent pas \n"
    "au dépôt de la déclaration",
    "8: Rémunérations payées en contre partie de la performance dans la prestation",
};

const std::vector<const char *> kExportAmounts = {
    "0: Montant Brut Nul",
    "1: Honoraires",
    "2: Commissions",
    "3: Courtage",
    "4: Loyers",
    "5: Rémunérations au titre des activités non commerciales",
    "6:Pour les autres revenus",
};

} // namespace

const std::vector<JournalLineColumn> &supplierLineColumns() {
    // Built once on first call, and the entry order is the grid's column order. The types column
    // carries no choices of its own: its trailing true sets withholdingTypes, so lineFields fills
    // it with the caller's type numbers instead.
    static const std::vector<JournalLineColumn> columns = {
        {"Annexe", "CATEGORIERETENUE", FieldKind::Choice, kAnnexCategories, kAnnexesTab},
        {"Type Retenues", "TYPERETENUE", FieldKind::NumberChoice, {}, kTypesTab, true},
        {"Libéllé Retenue", "LIBELLERETENUE"},
        {"Type Mt Act. Comm.", "TYPEMONTANTS", FieldKind::Choice, kCommercialAmounts, kCommercialTab},
        {"Type Mt Act.Exp.", "TYPERETENUEXPORT", FieldKind::Choice, kExportAmounts, kExportTab},
        {"Fres/Objet", "LISTEFACTURE"},
        {"Montant Brut", "MONTANTBRUT", FieldKind::Amount},
        {"Taux %", "TAUX", FieldKind::Amount},
        // Recomputed when the line is saved; Enter in "Taux %" saves the line.
        {"Montant Retenue", "MONTANTRETENUE", FieldKind::Amount, {}, nullptr, false, true},
    };
    return columns;
}

QStringList annexCategoryChoices() {
    return texts(kAnnexCategories);
}
QStringList commercialAmountChoices() {
    return texts(kCommercialAmounts);
}
QStringList exportAmountChoices() {
    return texts(kExportAmounts);
}

QList<EditField> lineFields(const std::vector<JournalLineColumn> &columns, const QStringList &typeNumbers) {
    QList<EditField> fields;
    for (const JournalLineColumn &c : columns) {
        // Each field gets either typeNumbers, for the withholdingTypes column, or its own coded
        // texts converted anew.
        fields.append(EditField(c.caption, c.column, c.kind, false,
                                c.withholdingTypes ? typeNumbers : texts(c.choices)));
        // Set on the field just appended. Montant Retenue is the only column with skipped set, so
        // Enter passes over it.
        fields.last().skipped = c.skipped;
        // Matched by column name rather than by kind, because TAUX is an Amount like MONTANTBRUT,
        // yet only TAUX gets the two-decimal mask.
        if (qstrcmp(c.column, "TAUX") == 0)
            fields.last().mask = QStringLiteral("# ##0.00"); // a rate, in percent
    }
    return fields;
}
