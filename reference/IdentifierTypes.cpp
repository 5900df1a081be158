/*
 * Holds the labels of the identifier-type and person codes, five spellings per code. choices()
 * turns the requested codes into "code: label" entries in the order they are asked for.
 */
#include "reference/IdentifierTypes.h"

namespace {

// Each labels array is indexed by static_cast<int>(IdentifierLabels), so a new family needs its
// enum value and one more label in every row, in the same order.
constexpr int kFamilies = 5; // in the order of IdentifierLabels

struct CodedLabels {
    char code;
    const char *labels[kFamilies];
};

// clang-format off
constexpr CodedLabels kIdentifierTypes[] = {
    {identifier::kTaxNumber, {"Matricule Fiscal", "Matricule Fiscal", "Matricule Fiscal", "Matricule Fiscal",
                              "Matricule fiscal"}},
    {identifier::kIdentityCard, {"N° CIN", "N° CIN", "N°C.I.N", "N°C.I.N", "N°C.I.N"}},
    {identifier::kResidenceCard, {"N° C.Séjour", "N° C.Séjour", "N°Carte Séjour", "N°Carte Séjour",
                                  "N°Carte Séjour"}},
    {identifier::kNonResident, {"Ident des Person. Non Domic. Ni Etablies En Tunisie",
                                "Identifiant des Personnes non Domiciliées ni etablies en Tunisie",
                                "Id Personnes Non domiciliées", "Id.P.Non Domiciliées",
                                "Id. Per. N. Domiciliées"}},
};

constexpr CodedLabels kPersons[] = {
    {identifier::kNaturalPerson, {"Personne Physique", "Personne Physique", "Personne Physiqye",
                                  "Personne Physiqye", "Personne Physiqye"}},
    {identifier::kLegalPerson, {"Personne Morale", "Personne Morale", "Personne Morale", "Personne Morale",
                                "Personne Morale"}},
};
// clang-format on

template <std::size_t N>
QStringList choices(const CodedLabels (&table)[N], IdentifierLabels family, const char *codes) {
    QStringList items;
    // The output follows the order of `codes`, not the order of the table. A code missing from the
    // table is skipped, and a repeated code is listed twice. For example, AnnexIV with "23" gives
    // "2: N°C.I.N" then "3: N°Carte Séjour".
    for (const char *c = codes; *c; ++c)
        for (const CodedLabels &row : table)
            if (row.code == *c)
                items << QStringLiteral("%1: %2")
                             .arg(QLatin1Char(row.code))
                             .arg(QString::fromUtf8(row.labels[static_cast<int>(family)]));
    return items;
}

} // namespace

QStringList identifierTypeChoices(IdentifierLabels family, const char *codes) {
    return choices(kIdentifierTypes, family, codes);
}

QStringList personChoices(IdentifierLabels family) {
    return choices(kPersons, family, "12");
}
