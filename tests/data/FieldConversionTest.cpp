/*
 * Tests the two-way conversion between the text of an edit field and the value stored for it.
 * fromText turns typed text into a FieldInput holding either a typed value or a French error
 * naming the field's caption; toDisplay turns a stored value back into the text the field shows. A
 * round-trip test checks that shown text typed back unchanged stores the same value. A last test
 * checks that messageForFields rewrites the data layer's messages with the captions in place of
 * column names. Fields come from the field helper, which attaches the choice lists for the two
 * choice kinds.
 */
#include "data/FieldConversion.h"
#include "data/FieldErrors.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// Items are written "code: label". Stored values are the code before the colon, and displays map a
// stored code back to its whole item.
const QStringList kIdentifierTypes = {QStringLiteral("1: Matricule Fiscal"), QStringLiteral("2: N° CIN"),
                                      QStringLiteral("3: N° C.Séjour")};
// The spacing around the colon differs on purpose ("2:Loyers" against "21 : Intérêts"), so the
// code must be read no matter what spaces surround it.
const QStringList kTypeNumbers = {QStringLiteral("2:Loyers"), QStringLiteral("12:Honoraires"),
                                  QStringLiteral("21 : Intérêts")};

// Every field gets the caption "Montant Brut" whatever its kind, so each expected error message
// below quotes that caption.
EditField field(FieldKind kind, bool padded = false) {
    EditField f("Montant Brut", "MONTANTBRUT", kind, padded);
    if (kind == FieldKind::Choice)
        f.choices = kIdentifierTypes;
    if (kind == FieldKind::NumberChoice)
        f.choices = kTypeNumbers;
    return f;
}

// Appends the type name so that comparing two descriptions checks the type too. For example,
// qlonglong 42 and double 42 give different strings, and null variants print "<null>".
QString describe(const QVariant &v) {
    return v.isNull() ? QStringLiteral("<null>")
                      : QStringLiteral("%1 (%2)").arg(v.toString(), QString::fromLatin1(v.typeName()));
}

} // namespace

// The width argument only matters for padded text, which is filled with spaces up to that width. A
// width of 0, or one shorter than the text, leaves the text as typed. Empty or blank input gives a
// null value with no error for every kind except Text.
TEST(FieldConversion, TypedTextBecomesTheStoredValueOrANamedError) {
    struct Case {
        FieldKind kind;
        bool padded;
        int width;
        const char *typed;
        QVariant stored;
        // An empty error string means the text was accepted. Otherwise the value is expected to be
        // null.
        const char *error; // empty when taken
    } cases[] = {
        {FieldKind::Text, false, 10, "abc", QStringLiteral("abc"), ""},
        {FieldKind::Text, true, 6, "abc", QStringLiteral("abc   "), ""},
        {FieldKind::Text, true, 0, "abc", QStringLiteral("abc"), ""}, // no width: no filling
        {FieldKind::Text, true, 2, "abc", QStringLiteral("abc"), ""}, // too long: the dataset says so
        {FieldKind::Text, false, 10, "", QString(), ""},
        {FieldKind::Integer, false, 0, "42", QVariant(qlonglong(42)), ""},
        {FieldKind::Integer, false, 0, "-7", QVariant(qlonglong(-7)), ""},
        {FieldKind::Integer, false, 0, " 1 024", QVariant(qlonglong(1024)), ""},
        {FieldKind::Integer, false, 0, "", QVariant(), ""},
        {FieldKind::Integer, false, 0, "12.5", QVariant(),
         "'12.5' n'est pas une valeur numérique valide pour le champ 'Montant Brut'."},
        {FieldKind::Integer, false, 0, "-", QVariant(),
         "'-' n'est pas une valeur numérique valide pour le champ 'Montant Brut'."},
        {FieldKind::Amount, false, 0, "1 234,5", QVariant(1234.5), ""},
        {FieldKind::Amount, false, 0, "1234.567", QVariant(1234.567), ""},
        {FieldKind::Amount, false, 0, "-0,001", QVariant(-0.001), ""},
        {FieldKind::Amount, false, 0, "", QVariant(), ""},
        {FieldKind::Amount, false, 0, "1.2.3", QVariant(),
         "'1.2.3' n'est pas une valeur numérique valide pour le champ 'Montant Brut'."},
        {FieldKind::Amount, false, 0, "inf", QVariant(),
         "'inf' n'est pas une valeur numérique valide pour le champ 'Montant Brut'."},
        {FieldKind::Date, false, 0, "31/03/2018", QDate(2018, 3, 31), ""},
        {FieldKind::Date, false, 0, "1/2/2024", QDate(2024, 2, 1), ""},
        {FieldKind::Date, false, 0, " ", QVariant(), ""},
        {FieldKind::Date, false, 0, "31/02/2018", QVariant(),
         "'31/02/2018' n'est pas une date valide pour le champ 'Montant Brut' (jj/mm/aaaa)."},
        // Typed without the slashes, or with a two-digit year of this century.
        {FieldKind::Date, false, 0, "01012024", QDate(2024, 1, 1), ""},
        {FieldKind::Date, false, 0, "311224", QDate(2024, 12, 31), ""},
        {FieldKind::Date, false, 0, "5/6/24", QDate(2024, 6, 5), ""},
        {FieldKind::Date, false, 0, "0101202", QVariant(),
         "'0101202' n'est pas une date valide pour le champ 'Montant Brut' (jj/mm/aaaa)."},
        {FieldKind::Date, false, 0, "01/13/2024", QVariant(),
         "'01/13/2024' n'est pas une date valide pour le champ 'Montant Brut' (jj/mm/aaaa)."},
        {FieldKind::Date, false, 0, "1/1/202", QVariant(),
         "'1/1/202' n'est pas une date valide pour le champ 'Montant Brut' (jj/mm/aaaa)."},
        {FieldKind::Date, false, 0, "01-01-2024", QVariant(),
         "'01-01-2024' n'est pas une date valide pour le champ 'Montant Brut' (jj/mm/aaaa)."},
        {FieldKind::Amount, false, 0, "24 000.000", QVariant(24000.0), ""}, // as shown
        {FieldKind::Choice, false, 0, "2: N° CIN", QStringLiteral("2"), ""},
        {FieldKind::Choice, false, 0, "7", QStringLiteral("7"), ""}, // typed by hand, not refused
        {FieldKind::Choice, false, 0, "", QVariant(), ""},
        {FieldKind::NumberChoice, false, 0, "12:Honoraires", QStringLiteral("12"), ""},
        {FieldKind::NumberChoice, false, 0, "21 : Intérêts", QStringLiteral("21"), ""},
        {FieldKind::NumberChoice, false, 0, "", QVariant(), ""},
        {FieldKind::Check, false, 0, "O", QStringLiteral("O"), ""},
        {FieldKind::Check, false, 0, "N", QStringLiteral("N"), ""},
        {FieldKind::File, false, 0, "/tmp/paie.gdb", QStringLiteral("/tmp/paie.gdb"), ""},
    };
    for (const Case &c : cases) {
        const FieldInput input = fromText(field(c.kind, c.padded), QString::fromUtf8(c.typed), c.width);
        // The label shows the kind's number and the typed text, so a failure points at its row.
        const QString where = QStringLiteral("kind %1, typed '%2'").arg(int(c.kind)).arg(c.typed);
        EXPECT_EQ(input.error, QString::fromUtf8(c.error)) << where.toStdString();
        // Comparing descriptions rather than the variants themselves catches a right value stored
        // with the wrong type.
        EXPECT_EQ(describe(input.value), describe(c.stored)) << where.toStdString();
    }
}

// Amounts show three decimals, with a point and a space every three digits. For example,
// -1234567.8915 rounds to "-1 234 567.892" and 4.999995 to "5.000". A date-time shows only its
// date. A Check with no value shows "N".
TEST(FieldConversion, StoredValueShowsAsText) {
    struct Case {
        FieldKind kind;
        QVariant stored;
        const char *shown;
    } cases[] = {
        {FieldKind::Text, QStringLiteral("DUPONT    "), "DUPONT    "}, // a text not padded: as stored
        {FieldKind::Text, QVariant(), ""},
        {FieldKind::Integer, QVariant(qlonglong(42)), "42"},
        {FieldKind::Amount, QVariant(1234.5), "1 234.500"},
        {FieldKind::Amount, QVariant(24000.0), "24 000.000"},
        {FieldKind::Amount, QVariant(-1234567.8915), "-1 234 567.892"},
        {FieldKind::Amount, QVariant(0.0), "0.000"},
        {FieldKind::Amount, QVariant(4.999995), "5.000"}, // the window keeps the value when left as shown
        {FieldKind::Amount, QVariant(), ""},
        {FieldKind::Date, QDate(2018, 3, 31), "31/03/2018"},
        {FieldKind::Date, QDateTime(QDate(2024, 1, 1), QTime(0, 0)), "01/01/2024"},
        {FieldKind::Date, QVariant(), ""},
        {FieldKind::Choice, QStringLiteral("1"), "1: Matricule Fiscal"},
        {FieldKind::Choice, QStringLiteral("3 "), "3: N° C.Séjour"}, // a fixed column's blank
        {FieldKind::Choice, QStringLiteral("9"), "9"},               // no item: the value itself
        {FieldKind::Choice, QVariant(), ""},
        {FieldKind::NumberChoice, QVariant(qlonglong(12)), "12:Honoraires"},
        {FieldKind::NumberChoice, QStringLiteral("21"), "21 : Intérêts"},
        {FieldKind::NumberChoice, QStringLiteral(" 1"), "1"}, // "12" does not carry the code 1
        {FieldKind::Check, QStringLiteral("O"), "O"},
        {FieldKind::Check, QStringLiteral("N"), "N"},
        {FieldKind::Check, QVariant(), "N"},
    };
    // Fields are built unpadded here, so the Text row shows the trailing spaces as stored.
    for (const Case &c : cases)
        EXPECT_EQ(toDisplay(field(c.kind), c.stored), QString::fromUtf8(c.shown))
            << "kind " << int(c.kind) << ", stored " << describe(c.stored).toStdString();

    // A padded text shows without its padding; an amount field may carry its own mask.
    EXPECT_EQ(toDisplay(field(FieldKind::Text, true), QStringLiteral("TRABELSI AMINE      ")),
              QStringLiteral("TRABELSI AMINE"));
    // Only trailing spaces are dropped from a padded text; the leading ones are kept.
    EXPECT_EQ(toDisplay(field(FieldKind::Text, true), QStringLiteral("  A B  ")), QStringLiteral("  A B"));
    EditField rate = field(FieldKind::Amount);
    // This mask shows at most two decimals and drops trailing zeros: 2.5 shows "2.5" and 365.0
    // shows "365". The default three-decimal form does not apply here.
    rate.mask = QStringLiteral("# ##0.##");
    EXPECT_EQ(toDisplay(rate, QVariant(2.5)), QStringLiteral("2.5"));
    EXPECT_EQ(toDisplay(rate, QVariant(365.0)), QStringLiteral("365"));
}

// What is shown, typed back unchanged, stores the same value: leaving a field untouched changes nothing.
TEST(FieldConversion, ShownTextTypedBackStoresTheSameValue) {
    const struct {
        FieldKind kind;
        QVariant stored;
    } cases[] = {
        {FieldKind::Integer, QVariant(qlonglong(-15))}, {FieldKind::Amount, QVariant(333.333)},
        {FieldKind::Amount, QVariant(1234567.891)},     {FieldKind::Date, QDate(2000, 2, 29)},
        {FieldKind::Choice, QStringLiteral("2")},       {FieldKind::NumberChoice, QStringLiteral("12")},
        {FieldKind::Check, QStringLiteral("O")},
    };
    for (const auto &c : cases) {
        // Each value is shown and then read back through a field of the same kind. A single
        // conversion error stops the test, because the comparison below needs a value.
        const FieldInput input = fromText(field(c.kind), toDisplay(field(c.kind), c.stored));
        ASSERT_TRUE(input.ok()) << input.error.toStdString();
        // Amounts are compared as doubles with exact equality. For example, 1234567.891 shows as
        // "1 234 567.891" and must parse back to the very same double. Other kinds are compared as
        // text: for the NumberChoice row, "12:Honoraires" must store "12" again.
        if (c.kind == FieldKind::Amount)
            EXPECT_EQ(input.value.toDouble(), c.stored.toDouble());
        else
            EXPECT_EQ(input.value.toString(), c.stored.toString()) << int(c.kind);
    }
}

// The data layer's refusals said with the captions the user sees.
TEST(FieldConversion, DataLayerMessagesNameTheFieldsCaptions) {
    // Each field pairs a caption with its column. The caption "Raison Sociale:" keeps its colon,
    // and the expected messages quote it that way.
    const QList<EditField> fields = {EditField("Code", "CODE"), EditField("Raison Sociale:", "RAISONSOCIALE"),
                                     EditField("Exercice", "EXERCICE"),
                                     EditField("N° d'Ordre", "NUMEROORDRE")};
    // The rows cover these cases. A required-field message gets the caption, but an unknown column
    // stays as it is. A unique-key violation with one key value names the value and the caption.
    // Several values are listed, with captions only where a field matches. A quoted value loses
    // its doubled quote and its trailing spaces ('L''ARBRE  ' becomes L'ARBRE). A violation with
    // no key line gets a generic sentence, and an unrelated message passes through unchanged.
    const struct {
        const char *message;
        const char *said;
    } cases[] = {
        {"Le champ 'RAISONSOCIALE' doit avoir une valeur.",
         "Le champ 'Raison Sociale:' doit avoir une valeur."},
        {"Le champ 'ADRESSE' doit avoir une valeur.",
         "Le champ 'ADRESSE' doit avoir une valeur."}, // no field
        {"violation of PRIMARY or UNIQUE KEY constraint \"PK_TIERS\" on table \"TIERS\"\n"
         "Problematic key value is (\"CODE\" = 12)",
         "La valeur '12' du champ 'Code' est déjà utilisée par un autre enregistrement."},
        {"violation of PRIMARY or UNIQUE KEY constraint \"PK_ANNEXEII\" on table \"ANNEXEII\"\n"
         "Problematic key value is (\"IDENTIFIANT\" = '1234567AM000', \"EXERCICE\" = '2018', "
         "\"NUMEROORDRE\" = 1)",
         "Un autre enregistrement a déjà les mêmes valeurs : 'IDENTIFIANT' = '1234567AM000', 'Exercice' = "
         "'2018', 'N° d'Ordre' = '1'."},
        {"violation of PRIMARY or UNIQUE KEY constraint \"PK_X\" on table \"X\"\n"
         "Problematic key value is (\"CODE\" = 'L''ARBRE  ')",
         "La valeur 'L'ARBRE' du champ 'Code' est déjà utilisée par un autre enregistrement."},
        {"violation of PRIMARY or UNIQUE KEY constraint \"PK_X\" on table \"X\"",
         "Cet enregistrement existe déjà : sa clé est déjà utilisée."},
        {"Lock conflict on no wait transaction", "Lock conflict on no wait transaction"},
    };
    // The raw message is printed on failure, to show which of the messages was rewritten wrongly.
    for (const auto &c : cases)
        EXPECT_EQ(messageForFields(QString::fromUtf8(c.message), fields), QString::fromUtf8(c.said))
            << c.message;
}
