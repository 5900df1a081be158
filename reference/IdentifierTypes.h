#pragma once

#include <QStringList>

// A beneficiary's identifier type, kept as its code digit in TYPEIDENTIFIANT, and its person code, kept in
// PHYSIQUEMORALE. The windows offer them as coded choices ("1: Matricule Fiscal"), each family of windows
// with its own spelling of the labels; the codes, their meaning and every spelling are written here once.

namespace identifier {
constexpr char kTaxNumber = '1';     // tax registration number
constexpr char kIdentityCard = '2';  // national identity card
constexpr char kResidenceCard = '3'; // residence card
constexpr char kNonResident = '4';   // person neither domiciled nor established in Tunisia
constexpr char kNaturalPerson = '1';
constexpr char kLegalPerson = '2';
} // namespace identifier

// The families of windows, by the labels they show.
enum class IdentifierLabels {
    Journal,    // the journals' edit windows, the personnel window and Annex I's
    ThirdParty, // the third parties' edit window
    Annex,      // the annex windows, but for those of Annexes IV and V
    AnnexIV,
    AnnexV,
};

// The choices of the identifier types `codes` ("1234", "23", ...), in that order, labelled for `family`.
QStringList identifierTypeChoices(IdentifierLabels family, const char *codes = "1234");
// "1: Personne Physique", "2: Personne Morale", as `family` spells them.
QStringList personChoices(IdentifierLabels family);
