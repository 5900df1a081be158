/*
 * Checks `IdentifierReview` on its own: records go in one by one as type, identifier, name and
 * place, and `warnings()` returns French messages in the order the doubts are found, with
 * `isEmpty` true only when there are none. The cases show type 1 tax numbers checked for 7 digits
 * and a key letter, type 2 CINs for exactly 8 digits, and types 3 and 4 not checked at all. Names
 * are compared regardless of case and extra blanks. Tax numbers are compared on their digits and
 * key only, so two establishments count as one beneficiary. Each doubt is told once, naming the
 * first two records that show it.
 */
#include "reference/BeneficiaryIdentifiers.h"

#include <gtest/gtest.h>

namespace {

// `where` is the place label that the warnings quote, such as an annex and an order number.
struct Record {
    const char *type, *identifier, *name, *where;
};

// Each set of records, reviewed in order, with exactly the warnings it gives.
TEST(IdentifierReview, WarnsOnceForEachDoubtAndNeverForTheSameBeneficiaryWrittenOtherwise) {
    // `what` describes the case and tags its failures.
    const struct Case {
        const char *what;
        std::vector<Record> records;
        QStringList warnings;
    } cases[] = {
        {"a key letter that is not the digits' key",
         {{"1", "0000123M", "ALPHA", "Annexe II n° 1"}},
         {"Annexe II n° 1, matricule fiscal : la lettre clé de 0000123 devrait être L selon la règle "
          "d'usage, non M ; vérifiez-la (simple avertissement)."}},
        {"the right key, in lower case, with its establishment",
         {{"1", "0000123LAM000", "ALPHA", "Annexe II n° 1"},
          {"1", "0000123l     ", "ALPHA", "Annexe II n° 2"}},
         {}},
        {"a tax number without its 7 digits and letter",
         {{"1", "  123456  ", "BETA", "Annexe V n° 4"}},
         {"Annexe V n° 4 : le matricule fiscal « 123456 » ne commence pas par 7 chiffres et la lettre clé."}},
        {"CINs of 7 digits, of a letter, of 8 digits padded",
         {{"2", "1234567", "GAMMA", "Annexe I n° 1"},
          {"2", "1234567A", "DELTA", "Annexe I n° 2"},
          {"2", "01234567     ", "EPSILON", "Annexe I n° 3"}},
         {"Annexe I n° 1 : le CIN « 1234567 » ne compte pas exactement 8 chiffres.",
          "Annexe I n° 2 : le CIN « 1234567A » ne compte pas exactement 8 chiffres."}},
        {"residence cards and other identifiers have no form to check",
         {{"3", "X12", "ZETA", "Annexe IV n° 1"}, {"4", "AB-12/C", "ETA", "Annexe IV n° 2"}},
         {}},
        {"one identifier under two names, said once with the first two",
         {{"2", "11111111", "THETA", "Annexe II n° 5"},
          {"2", "11111111", "IOTA", "Annexe II n° 6"},
          {"2", "11111111", "KAPPA", "Annexe II n° 7"}},
         {"CIN 11111111 porte deux noms : « THETA » (Annexe II n° 5) et « IOTA » (Annexe II n° 6)."}},
        {"two establishments of one tax number are one beneficiary",
         {{"1", "0868024DAM000", "SOCIETE LAMBDA", "Annexe II n° 1"},
          {"1", "0868024DAM001", "SOCIETE MU", "Annexe II n° 2"}},
         {"MF 0868024D porte deux noms : « SOCIETE LAMBDA » (Annexe II n° 1) et « SOCIETE MU » "
          "(Annexe II n° 2)."}},
        {"one name under two identifiers, said once",
         {{"2", "22222222", "BEN  SALAH ALI ", "Annexe I n° 7"},
          {"2", "33333333", "BEN SALAH ALI", "Annexe I n° 8"},
          {"3", "33333333", "ben salah ali", "Annexe I n° 9"}},
         {"« BEN SALAH ALI » figure sous deux identifiants : CIN 22222222 (Annexe I n° 7) et CIN 33333333 "
          "(Annexe I n° 8)."}},
        {"one name written with other blanks and case under one identifier",
         {{"2", "44444444", "NU  XI", "Annexe II n° 9"},
          {"2", "44444444     ", "  nu xi ", "Annexe II n° 10"}},
         {}},
        {"a wrong key under one name: the key and the two identifiers",
         {{"1", "0000123L", "OMICRON", "Annexe II n° 1"}, {"1", "0000123M", "OMICRON", "Annexe II n° 2"}},
         {"Annexe II n° 2, matricule fiscal : la lettre clé de 0000123 devrait être L selon la règle "
          "d'usage, "
          "non M ; vérifiez-la (simple avertissement).",
          "« OMICRON » figure sous deux identifiants : MF 0000123L (Annexe II n° 1) et MF 0000123M "
          "(Annexe II n° 2)."}},
        {"a bad identifier repeated is said once; a record without a name or an identifier is not compared",
         {{"2", "555", "PI", "Annexe III n° 1"},
          {"2", "555", "", "Annexe III n° 2"},
          {"2", "", "PI", "Annexe III n° 3"}},
         {"Annexe III n° 1 : le CIN « 555 » ne compte pas exactement 8 chiffres.",
          "Annexe III n° 3 : le CIN est vide."}},
        {"an empty tax number",
         {{"1", "   ", "RHO", "Annexe VII n° 2"}},
         {"Annexe VII n° 2 : le matricule fiscal est vide."}},
    };
    // A new review for each case, so no record carries over to the next one.
    for (const Case &c : cases) {
        IdentifierReview review;
        // Records are added in list order, and the order decides which two places a warning names.
        for (const Record &r : c.records)
            review.add(QString::fromUtf8(r.type), QString::fromUtf8(r.identifier), QString::fromUtf8(r.name),
                       QString::fromUtf8(r.where));
        // The empty name of record 2 and the empty identifier of record 3 in the `555` case keep
        // them out of the comparisons, but the empty CIN still gets its own warning.
        EXPECT_EQ(review.warnings(), c.warnings) << c.what;
        EXPECT_EQ(review.isEmpty(), c.warnings.isEmpty()) << c.what;
    }
}

} // namespace
