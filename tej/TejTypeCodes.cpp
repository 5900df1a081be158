/*
 * Keeps the TEJTYPEOPERATION rows that give, for each withholding type and case, the nature and
 * the operation code a certificate line takes. Two fixed tables, one of cases and one of natures,
 * feed the screens' choices and labels. The case table also sets the order rows are listed in and
 * the case letters a row may have. Every database entry point first checks that the TEJ tables
 * exist and throws TejError when they do not. A save runs tejTypeCodeProblems first and writes
 * nothing while any problem is found; the write and a delete each run in their own unit of work,
 * committed at the end.
 */
#include "tej/TejTypeCodes.h"

#include "data/TDatadeclaration.h"
#include "data/UnitOfWork.h"
#include "tej/TejCodes.h"
#include "tej/TejError.h"
#include "tej/TejSchema.h"

#include <algorithm>

namespace {

// One letter as stored in the database, with its caption. Labels are UTF-8 bytes because some
// carry accents, hence QString::fromUtf8 wherever they are shown.
struct Choice {
    char letter;
    const char *label;
};
// The cases in the order the screens offer them; the generation looks for the line's kind of amounts
// first, then the regime, then the kind of person, then the row for any case.
const Choice kCases[] = {{'-', "Tous les cas"},
                         {'L', "Loyers (type de montant 4)"},
                         {'1', "Personne physique"},
                         {'2', "Personne morale"},
                         {'E', "Exonéré de la retenue"},
                         {'P', "Résident d'un paradis fiscal"},
                         {'Q', "Soumis à l'IS au taux de 15 %"},
                         {'D', "IS à 10 % ou déduction des 2/3"},
                         {'N', "Non soumis à l'IS"},
                         {'A', "Artiste ou créateur"}};
// The natures tejTypeCodeProblems accepts: 'O' needs a code of the official operation list, 'T'
// needs one of tejTaxCodes, and 'X' may leave the code empty.
const Choice kNatures[] = {{'O', "Opération"}, {'T', "Taxe additionnelle"}, {'X', "Non certifié"}};

// Builds "letter: label" lines in table order; for example, 'L' gives "L: Loyers (type de montant
// 4)".
template <std::size_t N> QStringList choices(const Choice (&list)[N]) {
    QStringList out;
    for (const Choice &c : list)
        out << QString(QLatin1Char(c.letter)) + QStringLiteral(": ") + QString::fromUtf8(c.label);
    return out;
}

// A linear search. An unknown letter comes back as itself, so an unexpected value read from the
// database still shows something.
template <std::size_t N> QString labelOf(const Choice (&list)[N], QChar letter) {
    for (const Choice &c : list)
        if (letter == QLatin1Char(c.letter))
            return QString::fromUtf8(c.label);
    return QString(letter);
}

// Lets tejTypeCodeProblems reject an unknown case before it looks for a duplicate.
template <std::size_t N> bool knows(const Choice (&list)[N], QChar letter) {
    for (const Choice &c : list)
        if (letter == QLatin1Char(c.letter))
            return true;
    return false;
}

// Called before any query, so a database without the TEJ tables gives the user a TejError carrying
// tejSchemaMissingMessage.
void requireSchema(TDatadeclaration &dm) {
    if (!tejSchemaPresent(dm))
        throw TejError(tejSchemaMissingMessage());
}

} // namespace

QStringList tejTypeCaseChoices() {
    return choices(kCases);
}

QStringList tejTypeNatureChoices() {
    return choices(kNatures);
}

QString tejTypeCaseLabel(QChar cas) {
    return labelOf(kCases, cas);
}

QString tejTypeNatureLabel(QChar nature) {
    return labelOf(kNatures, nature);
}

// Only these two type numbers; tejTypeCodeProblems requires nature 'X' for them whatever code the
// row has.
bool tejTypeNeverCertified(int type) {
    return type == 32 || type == 38;
}

// Built once on the first call and shared afterwards; a row of nature 'T' must carry one of these
// codes.
const QStringList &tejTaxCodes() {
    static const QStringList codes = {QStringLiteral("RSTVA25"), QStringLiteral("RSTVA100")};
    return codes;
}

// The two tax codes have fixed labels. Other codes are looked up in tejOperationCodes, and the
// code itself is returned when its description is empty. A code found nowhere gives an empty text.
QString tejCodeLabel(const QString &code) {
    if (code == QLatin1String("RSTVA25"))
        return QStringLiteral("Retenue à la source au titre de la TVA au taux de 25 %");
    if (code == QLatin1String("RSTVA100"))
        return QStringLiteral("Retenue à la source au titre de la TVA au taux de 100 %");
    for (const TejOperationCode &c : tejOperationCodes())
        if (c.code == code)
            return c.description.isEmpty() ? c.code : c.description;
    return {};
}

std::vector<TejTypeCode> readTejTypeCodes(TDatadeclaration &dm) {
    requireSchema(dm);
    auto q = dm.newQuery(QStringLiteral("tejTypeCodes"));
    q->setSql(QStringLiteral(
        "select o.NUMEROTYPE, o.CAS, o.NATURE, o.CODEOPERATION, t.DESIGNATION from TEJTYPEOPERATION o "
        "left join TYPERETENUE t on t.NUMEROTYPE = o.NUMEROTYPE order by o.NUMEROTYPE, o.CAS"));
    q->open();
    std::vector<TejTypeCode> rows;
    for (int r = 0; r < q->rowCount(); ++r) {
        TejTypeCode c;
        c.type = q->valueAt(r, 0).toInt();
        // A blank CAS is read as '-' and a blank NATURE as 'O', and only the first character of
        // each is kept. The nature is upper-cased; the case is kept as stored.
        const QString cas = q->valueAt(r, 1).toString().trimmed();
        c.cas = cas.isEmpty() ? QLatin1Char('-') : cas.at(0);
        const QString nature = q->valueAt(r, 2).toString().trimmed().toUpper();
        c.nature = nature.isEmpty() ? QLatin1Char('O') : nature.at(0);
        c.code = q->valueAt(r, 3).toString().trimmed();
        c.designation = q->valueAt(r, 4).toString().trimmed();
        rows.push_back(c);
    }
    // The row for any case first, then the others in the order the screens offer them.
    const auto rank = [](QChar cas) {
        // The rank is the position in kCases, so '-' is 0 and 'L' is 1. A letter outside the table
        // gets 10, the table's size, and sorts after every known case.
        int i = 0;
        for (const Choice &c : kCases) {
            if (cas == QLatin1Char(c.letter))
                return i;
            ++i;
        }
        return i;
    };
    // The SQL sorts CAS in the database's text order, where '1', '2' and 'E' come before 'L'. This
    // re-sort puts each type's rows in kCases order instead, e.g. '-', 'L', '1', '2', 'E'. Because
    // the sort is stable, rows of equal rank keep their SQL order.
    std::stable_sort(rows.begin(), rows.end(), [&](const TejTypeCode &a, const TejTypeCode &b) {
        return a.type != b.type ? a.type < b.type : rank(a.cas) < rank(b.cas);
    });
    return rows;
}

QStringList tejTypeCodeProblems(TDatadeclaration &dm, const TejTypeCode &row,
                                const std::optional<TejTypeCode> &original) {
    requireSchema(dm);
    QStringList problems;
    auto q = dm.newQuery(QStringLiteral("tejTypeCheck"));
    // One round trip. RDB$DATABASE has exactly one row, so the two subselects give the type's
    // count in TYPERETENUE and the number of rows already holding this type and case.
    q->setSql(
        QStringLiteral("select (select count(*) from TYPERETENUE where NUMEROTYPE = :type), "
                       "(select count(*) from TEJTYPEOPERATION where NUMEROTYPE = :type and CAS = :cas) "
                       "from RDB$DATABASE"));
    q->setParam(QStringLiteral("type"), row.type);
    q->setParam(QStringLiteral("cas"), QString(row.cas));
    q->open();
    // Problems accumulate instead of stopping at the first, so the user sees every field at fault
    // at once.
    if (q->valueAt(0, 0).toInt() == 0)
        problems << QStringLiteral("N°Type : le type de retenue %1 n'existe pas.").arg(row.type);
    // An edit that keeps its type and case counts its own row, and only then is the duplicate
    // count ignored. A new row, or an edit moving to another key, must find no row.
    const bool sameKey = original && original->type == row.type && original->cas == row.cas;
    // An unknown case is reported on its own, without the duplicate check.
    if (!knows(kCases, row.cas))
        problems << QStringLiteral("Cas : « %1 » n'est pas un cas connu.").arg(row.cas);
    else if (!sameKey && q->valueAt(0, 1).toInt() > 0)
        problems << QStringLiteral("Cas : le type %1 a déjà un code pour le cas « %2 ».")
                        .arg(row.type)
                        .arg(tejTypeCaseLabel(row.cas));
    // Checked apart from the switch below. A type 32 or 38 row with nature 'O' gets this problem
    // and also the checks of its 'O' code.
    if (tejTypeNeverCertified(row.type) && row.nature != QLatin1Char('X'))
        problems << QStringLiteral("Nature : le type %1 n'est jamais certifié sur TEJ ; il reste « X: Non "
                                   "certifié ».")
                        .arg(row.type);
    switch (row.nature.unicode()) {
    case 'O':
        if (row.code.isEmpty())
            problems << QStringLiteral("Code opération : choisissez un code de la liste TEJ.");
        else if (!isTejOperationCode(row.code))
            problems << QStringLiteral(
                            "Code opération : « %1 » n'est pas un code d'opération de la liste TEJ.")
                            .arg(row.code);
        break;
    case 'T':
        // An empty code fails here too and is quoted as « ».
        if (!tejTaxCodes().contains(row.code))
            problems << QStringLiteral("Code opération : « %1 » n'est pas un code de taxe additionnelle "
                                       "(%2).")
                            .arg(row.code, tejTaxCodes().join(QStringLiteral(" ou ")));
        break;
    case 'X':
        // A code may wait there for the day the user certifies the type (the salaries, say).
        if (!row.code.isEmpty() && !isTejOperationCode(row.code))
            problems << QStringLiteral(
                            "Code opération : « %1 » n'est pas un code d'opération de la liste TEJ.")
                            .arg(row.code);
        break;
    // Any letter other than O, T and X lands here, lower case included, since the row is checked
    // as given.
    default: problems << QStringLiteral("Nature : « %1 » n'est pas une nature connue.").arg(row.nature);
    }
    return problems;
}

void saveTejTypeCode(TDatadeclaration &dm, const TejTypeCode &row,
                     const std::optional<TejTypeCode> &original) {
    // Validation runs before the unit of work is opened, and tejTypeCodeProblems has already
    // checked that the tables exist.
    const QStringList problems = tejTypeCodeProblems(dm, row, original);
    if (!problems.isEmpty())
        throw TejError(problems.join(QLatin1Char('\n')));
    UnitOfWork unit(dm.IBTransaction1);
    auto q = dm.newQuery(QStringLiteral("tejTypeSave"));
    // An edit finds its row by the original type and case, so it can change both. An update that
    // matches no row changes nothing.
    if (original) {
        q->setSql(
            QStringLiteral("update TEJTYPEOPERATION set NUMEROTYPE = :type, CAS = :cas, NATURE = :nature, "
                           "CODEOPERATION = :code where NUMEROTYPE = :oldtype and CAS = :oldcas"));
        q->setParam(QStringLiteral("oldtype"), original->type);
        q->setParam(QStringLiteral("oldcas"), QString(original->cas));
    } else {
        q->setSql(
            QStringLiteral("insert into TEJTYPEOPERATION (NUMEROTYPE, CAS, NATURE, CODEOPERATION) values "
                           "(:type, :cas, :nature, :code)"));
    }
    q->setParam(QStringLiteral("type"), row.type);
    q->setParam(QStringLiteral("cas"), QString(row.cas));
    q->setParam(QStringLiteral("nature"), QString(row.nature));
    // An empty code is stored as NULL.
    q->setParam(QStringLiteral("code"), row.code.isEmpty() ? QVariant() : QVariant(row.code));
    q->open();
    // Reached only when the statement ran without throwing.
    unit.commit();
}

// Removes the one row of a type and case; a pair that has no row deletes nothing.
void deleteTejTypeCode(TDatadeclaration &dm, int type, QChar cas) {
    requireSchema(dm);
    UnitOfWork unit(dm.IBTransaction1);
    auto q = dm.newQuery(QStringLiteral("tejTypeDelete"));
    q->setSql(QStringLiteral("delete from TEJTYPEOPERATION where NUMEROTYPE = :type and CAS = :cas"));
    q->setParam(QStringLiteral("type"), type);
    q->setParam(QStringLiteral("cas"), QString(cas));
    q->open();
    unit.commit();
}
