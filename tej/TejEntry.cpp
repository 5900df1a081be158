/*
 * Reads, checks and saves the TEJ data kept beside two existing records: a third party's contact
 * and status data in TEJTIERS, and a journal line's VAT, operation code and flags in TEJLIGNE.
 * Every read and save first requires the TEJ schema in the database. A save runs the matching
 * problems function and throws all its messages joined by line breaks. It then checks that the
 * owning TIERS or RTENUEALASOURCE row still exists, and only after that writes one row with update
 * or insert inside a committed unit.
 */
#include "tej/TejEntry.h"

#include "data/TDatadeclaration.h"
#include "data/UnitOfWork.h"
#include "tej/TejCodes.h"
#include "tej/TejError.h"
#include "tej/TejSchema.h"
#include "tej/TejText.h"

#include <cmath>

namespace {

// Throws the schema-missing message as a TejError before any query touches a TEJ table.
void requireSchema(TDatadeclaration &dm) {
    if (!tejSchemaPresent(dm))
        throw TejError(tejSchemaMissingMessage());
}

QVariant nullIfEmpty(const QString &s) {
    // Blank text is stored as NULL and other text is trimmed: " ab " is stored as "ab".
    return s.trimmed().isEmpty() ? QVariant() : QVariant(s.trimmed());
}

// open() runs the statement; the update or insert statements passed here return no rows to read.
void run(TDatadeclaration &dm, const QString &sql, const QHash<QString, QVariant> &params) {
    auto q = dm.newQuery(QStringLiteral("tejEntry"));
    q->setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q->setParam(it.key(), it.value());
    q->open();
}

// Whether a query's first value is above zero: the row the TEJ data follow exists.
bool exists(TDatadeclaration &dm, const QString &sql, const QHash<QString, QVariant> &params) {
    // The query is a count(*): its single value, at row 0 and column 0, is above zero when the
    // owning row exists.
    auto q = dm.newQuery(QStringLiteral("tejOwner"));
    q->setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q->setParam(it.key(), it.value());
    q->open();
    return q->valueAt(0, 0).toInt() > 0;
}

} // namespace

QStringList tejRegimeChoices() {
    // The empty first choice means no regime; the letters before the colons are the ones
    // tejThirdPartyProblems checks the regime against.
    return {QString(),
            QStringLiteral("E: Exonéré de la retenue"),
            QStringLiteral("P: Résident d'un paradis fiscal"),
            QStringLiteral("Q: Soumis à l'IS au taux de 15 %"),
            QStringLiteral("D: IS à 10 % ou déduction des 2/3"),
            QStringLiteral("N: Non soumis à l'IS"),
            QStringLiteral("A: Artiste ou créateur")};
}

TejThirdParty readTejThirdParty(TDatadeclaration &dm, int code) {
    requireSchema(dm);
    auto q = dm.newQuery(QStringLiteral("tejTiers"));
    q->setSql(QStringLiteral("select EMAIL, TELEPHONE, DATENAISSANCE, PAYS, RESIDENT, REGIME from TEJTIERS "
                             "where CODE = :code"));
    q->setParam(QStringLiteral("code"), code);
    q->open();
    TejThirdParty t;
    t.code = code;
    // No row yet: only the code is set, the texts stay empty and the birth date stays invalid.
    if (q->isEmpty())
        return t;
    t.email = q->valueAt(0, 0).toString().trimmed();
    t.phone = q->valueAt(0, 1).toString().trimmed();
    // A NULL birth date stays invalid; a stored timestamp keeps only its day.
    t.birthDate = q->valueAt(0, 2).isNull() ? QDate() : q->valueAt(0, 2).toDateTime().date();
    t.country = q->valueAt(0, 3).toString().trimmed();
    t.resident = q->valueAt(0, 4).toString().trimmed();
    t.regime = q->valueAt(0, 5).toString().trimmed();
    return t;
}

QStringList tejThirdPartyProblems(const TejThirdParty &data, const QString &identifierType) {
    // Every problem is gathered rather than stopping at the first, so the user sees them all at
    // once.
    QStringList problems;
    // The tej* checks return an empty text when the value is fine, so only real messages are
    // added.
    auto add = [&problems](const QString &p) {
        if (!p.isEmpty())
            problems << p;
    };
    add(tejEmailProblem(data.email));
    // The phone is required whatever the identifier type; it counts as missing when tejText leaves
    // nothing of it.
    if (tejText(data.phone).isEmpty())
        problems << QStringLiteral("Téléphone : le numéro manque.");
    const QString type = identifierType.trimmed();
    // The birth date is checked for identifier types 2 and 3, and for any other type once a date
    // has been entered; the country below follows the same rule with types 3 and 4.
    if (type == QLatin1String("2") || type == QLatin1String("3") || data.birthDate.isValid())
        add(tejBirthDateProblem(data.birthDate));
    if (type == QLatin1String("3") || type == QLatin1String("4") || !data.country.trimmed().isEmpty())
        add(tejCountryProblem(data.country));
    // Resident may be blank, 0 or 1, and nothing else.
    if (!data.resident.isEmpty() && data.resident != QLatin1String("0") &&
        data.resident != QLatin1String("1"))
        problems << QStringLiteral("Résident : « %1 » n'est ni 1 ni 0.").arg(data.resident);
    // The regime is checked against the letters of tejRegimeChoices; a blank regime is allowed.
    if (!data.regime.isEmpty() && !QStringLiteral("EPQDNA").contains(data.regime))
        problems << QStringLiteral("Régime : « %1 » n'est pas un régime connu.").arg(data.regime);
    return problems;
}

void saveTejThirdParty(TDatadeclaration &dm, const TejThirdParty &data, const QString &identifierType) {
    requireSchema(dm);
    const QStringList problems = tejThirdPartyProblems(data, identifierType);
    if (!problems.isEmpty())
        throw TejError(problems.join(QLatin1Char('\n')));
    // The data follow their third party: none are kept for one that is gone.
    if (!exists(dm, QStringLiteral("select count(*) from TIERS where CODE = :code"),
                {{QStringLiteral("code"), data.code}}))
        throw TejError(QStringLiteral("Le tiers N°%1 n'existe pas (ou plus) : ses données TEJ ne sont pas "
                                      "enregistrées.")
                           .arg(data.code));
    // One row per third party, matched on CODE: saving again replaces every column, and a blank
    // field clears its stored value to NULL. The country is upper-cased before trimming, so "tn"
    // is stored as "TN".
    UnitOfWork unit(dm.IBTransaction1);
    run(dm,
        QStringLiteral(
            "update or insert into TEJTIERS (CODE, EMAIL, TELEPHONE, DATENAISSANCE, PAYS, RESIDENT, "
            "REGIME) values (:code, :email, :telephone, :naissance, :pays, :resident, :regime) "
            "matching (CODE)"),
        {{QStringLiteral("code"), data.code},
         {QStringLiteral("email"), nullIfEmpty(data.email)},
         {QStringLiteral("telephone"), nullIfEmpty(data.phone)},
         {QStringLiteral("naissance"), data.birthDate.isValid() ? QVariant(data.birthDate) : QVariant()},
         {QStringLiteral("pays"), nullIfEmpty(data.country.toUpper())},
         {QStringLiteral("resident"), nullIfEmpty(data.resident)},
         {QStringLiteral("regime"), nullIfEmpty(data.regime)}});
    unit.commit();
}

// The line is keyed by company, fiscal year, entry number and withholding type, the same four
// columns saveTejLine matches on.
TejLine readTejLine(TDatadeclaration &dm, const TejLineKey &key) {
    requireSchema(dm);
    auto q = dm.newQuery(QStringLiteral("tejLigne"));
    q->setSql(
        QStringLiteral("select TAUXTVA, MONTANTTVA, CODEOPERATION, ANNEEFACTURATION, CNPC, PCHARGE from "
                       "TEJLIGNE where CODESOCIETE = :societe and EXERCICE = :exercice and NUMERO = "
                       ":numero and TYPERETENUE = :type"));
    q->setParam(QStringLiteral("societe"), key.codeSociete);
    q->setParam(QStringLiteral("exercice"), key.exercice);
    q->setParam(QStringLiteral("numero"), key.numero);
    q->setParam(QStringLiteral("type"), key.typeRetenue);
    q->open();
    TejLine l;
    if (q->isEmpty())
        return l;
    // A NULL column leaves the field unset, so an unknown rate stays distinct from a rate of 0.
    if (!q->valueAt(0, 0).isNull())
        l.vatRate = q->valueAt(0, 0).toDouble();
    if (!q->valueAt(0, 1).isNull())
        l.vatAmount = q->valueAt(0, 1).toDouble();
    l.operationCode = q->valueAt(0, 2).toString().trimmed();
    l.invoiceYear = q->valueAt(0, 3).toString().trimmed();
    // The flags are stored as the texts "1" and "0"; anything but "1" reads as false.
    l.cnpc = q->valueAt(0, 4).toString() == QLatin1String("1");
    l.pCharge = q->valueAt(0, 5).toString() == QLatin1String("1");
    return l;
}

QStringList tejLineProblems(const TejLine &line, double gross) {
    // gross is the line's amount VAT included, in the same unit as the VAT amount it is compared
    // with.
    QStringList problems;
    // A rate outside 0 to 100 is reported, and the VAT amount is then not compared with it.
    if (line.vatRate && (*line.vatRate < 0 || *line.vatRate > 100))
        problems << QStringLiteral("Taux TVA : %1 n'est pas de 0 à 100 %.").arg(*line.vatRate);
    // The amount checks form one chain: a negative amount, or one above gross, gives the only
    // amount message, and the ratio is tried last.
    if (line.vatAmount && *line.vatAmount < 0)
        problems << QStringLiteral("Montant TVA : il ne peut être négatif.");
    else if (line.vatAmount && *line.vatAmount > gross)
        problems << QStringLiteral("Montant TVA : il dépasse le montant brut TTC de la ligne.");
    else if (line.vatAmount && line.vatRate && *line.vatRate >= 0 && *line.vatRate <= 100) {
        // The VAT within an amount VAT included, to the millime.
        const double expected = gross * *line.vatRate / (100 + *line.vatRate);
        if (std::abs(*line.vatAmount - expected) > 0.0015)
            problems << QStringLiteral("Montant TVA : %1 ne fait pas %2 % du montant brut TTC %3 (attendu "
                                       "%4).")
                            .arg(*line.vatAmount, 0, 'f', 3)
                            .arg(*line.vatRate)
                            .arg(gross, 0, 'f', 3)
                            .arg(expected, 0, 'f', 3);
    }
    if (line.vatRate) {
        // The file carries rates with two decimals at most.
        const double hundredths = *line.vatRate * 100;
        if (std::abs(hundredths - std::round(hundredths)) > 1e-6)
            problems << QStringLiteral("Taux TVA : %1 a plus de deux décimales.").arg(*line.vatRate);
    }
    // The two VAT withholding codes lie outside the schema's operation list and are accepted
    // alongside it; a blank code is allowed.
    if (!line.operationCode.isEmpty() && !isTejOperationCode(line.operationCode) &&
        line.operationCode != QLatin1String("RSTVA25") && line.operationCode != QLatin1String("RSTVA100"))
        problems << QStringLiteral("Code opération : « %1 » n'est pas un code de la liste TEJ.")
                        .arg(line.operationCode);
    // The invoice year is checked only when one has been entered.
    if (!line.invoiceYear.isEmpty())
        if (const QString p = tejYearProblem(line.invoiceYear); !p.isEmpty())
            problems << p;
    return problems;
}

void saveTejLine(TDatadeclaration &dm, const TejLineKey &key, const TejLine &line, double gross) {
    // Same order as for a third party: all problems first, then the owning journal line, then the
    // write.
    requireSchema(dm);
    const QStringList problems = tejLineProblems(line, gross);
    if (!problems.isEmpty())
        throw TejError(problems.join(QLatin1Char('\n')));
    // The data follow their journal line: none are kept for one not saved or deleted meanwhile.
    if (!exists(dm,
                QStringLiteral("select count(*) from RTENUEALASOURCE where CODESOCIETE = :societe and "
                               "EXERCICE = :exercice and NUMERO = :numero and TYPERETENUE = :type"),
                {{QStringLiteral("societe"), key.codeSociete},
                 {QStringLiteral("exercice"), key.exercice},
                 {QStringLiteral("numero"), key.numero},
                 {QStringLiteral("type"), key.typeRetenue}}))
        throw TejError(
            QStringLiteral("La ligne du type %1 de la saisie N°%2 (%3) n'existe pas (ou plus) : ses "
                           "données TEJ ne sont pas enregistrées.")
                .arg(key.typeRetenue)
                .arg(key.numero)
                .arg(key.exercice));
    // One row per journal line, matched on its four key columns. Saving again replaces every
    // column: an unset rate or amount and blank texts become NULL, and the flags are stored as "1"
    // or "0", as readTejLine expects.
    UnitOfWork unit(dm.IBTransaction1);
    run(dm,
        QStringLiteral("update or insert into TEJLIGNE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, TAUXTVA, "
                       "MONTANTTVA, CODEOPERATION, ANNEEFACTURATION, CNPC, PCHARGE) values (:societe, "
                       ":exercice, :numero, :type, :tauxtva, :montanttva, :code, :annee, :cnpc, :pcharge) "
                       "matching (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE)"),
        {{QStringLiteral("societe"), key.codeSociete},
         {QStringLiteral("exercice"), key.exercice},
         {QStringLiteral("numero"), key.numero},
         {QStringLiteral("type"), key.typeRetenue},
         {QStringLiteral("tauxtva"), line.vatRate ? QVariant(*line.vatRate) : QVariant()},
         {QStringLiteral("montanttva"), line.vatAmount ? QVariant(*line.vatAmount) : QVariant()},
         {QStringLiteral("code"), nullIfEmpty(line.operationCode)},
         {QStringLiteral("annee"), nullIfEmpty(line.invoiceYear)},
         {QStringLiteral("cnpc"), line.cnpc ? QStringLiteral("1") : QStringLiteral("0")},
         {QStringLiteral("pcharge"), line.pCharge ? QStringLiteral("1") : QStringLiteral("0")}});
    unit.commit();
}
