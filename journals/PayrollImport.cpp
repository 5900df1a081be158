#include "journals/PayrollImport.h"

#include "data/JobRun.h"
#include "data/TDatadeclaration.h"
#include "journals/PayrollError.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <iterator>

namespace {

// Civil statuses of the payroll application and their Annex I codes.
QString annexCivilStatus(const QString &payroll) {
    // Surrounding spaces are trimmed but case is kept, so "c" maps to no code. Unknown or empty
    // statuses get an empty string through QHash::value's default.
    static const QHash<QString, QString> codes = {{QStringLiteral("C"), QStringLiteral("1")},
                                                  {QStringLiteral("M"), QStringLiteral("2")},
                                                  {QStringLiteral("D"), QStringLiteral("3")},
                                                  {QStringLiteral("V"), QStringLiteral("4")}};
    return codes.value(payroll.trimmed());
}

// The kinds of the columns read, by Firebird's codes of field types (RDB$FIELDS.RDB$FIELD_TYPE).
constexpr int kText[] = {14, 37, 37, 37, 37}; // CHAR, VARCHAR
// Each array holds exactly five codes because PayrollColumnKind binds a reference to int[5];
// shorter lists repeat a code to fill that size.
constexpr int kDate[] = {12, 35, 35, 35, 35}; // DATE, TIMESTAMP
constexpr int kNumber[] = {7, 8, 10, 16, 27}; // SMALLINT, INTEGER, FLOAT, BIGINT or NUMERIC, DOUBLE
// column is written as TABLE.COLUMN, the same form checkIsPayrollDatabase builds. expected is the
// French wording put into the refusal message.
struct PayrollColumnKind {
    const char *column;
    const int (&types)[5];
    const char *expected;
};
// Covers every column read except MATRICULE and MOIS, whose types are never checked.
const PayrollColumnKind kColumnKinds[] = {
    {"PERSONNE.CIN", kText, "un texte"},
    {"PERSONNE.NOMPRENOM", kText, "un texte"},
    {"PERSONNE.ADRESSE", kText, "un texte"},
    {"PERSONNE.ENFANT1", kText, "un texte (O ou N)"},
    {"PERSONNE.ENFANT2", kText, "un texte (O ou N)"},
    {"PERSONNE.ENFANT3", kText, "un texte (O ou N)"},
    {"PERSONNE.ENFANT4", kText, "un texte (O ou N)"},
    {"PERSONNE.ETATCIVIL", kText, "un texte"},
    {"PERSONNE.FONCTION", kText, "un texte"},
    {"PERSONNE.DATEAMBAUCHE", kDate, "une date"},
    {"PERSONNE.DATESORTIE", kDate, "une date"},
    {"PAIEMENSUELLE.BASEIMPOSABLE", kNumber, "un nombre"},
    {"PAIEMENSUELLE.IMPOT", kNumber, "un nombre"},
    {"PAIEMENSUELLE.IMPOTSUPP", kNumber, "un nombre"},
    {"PAIEMENSUELLE.COLONNECNSS", kNumber, "un nombre"},
    {"DETAILMENSUEL.LIBELLE", kText, "un texte"},
    {"DETAILMENSUEL.RETENUE", kNumber, "un nombre"},
};

// Names a type code in French for the refusal message; any unlisted code prints as "code N".
QString typeName(int type) {
    switch (type) {
    case 14:
    case 37: return QStringLiteral("texte");
    case 12: return QStringLiteral("date");
    case 35: return QStringLiteral("date et heure");
    case 13: return QStringLiteral("heure");
    case 7:
    case 8:
    case 16: return QStringLiteral("nombre entier");
    case 10:
    case 27: return QStringLiteral("nombre");
    case 261: return QStringLiteral("blob");
    default: return QStringLiteral("code %1").arg(type);
    }
}

void checkIsPayrollDatabase(TDatadeclaration &dm, const QString &path) {
    // One query over the system tables for all three payroll tables; a table that does not exist
    // contributes no rows.
    auto fields = dm.newPayrollQuery(QStringLiteral("colonnespaie"));
    fields->setSql(QStringLiteral(
        "select R.RDB$RELATION_NAME, R.RDB$FIELD_NAME, F.RDB$FIELD_TYPE from RDB$RELATION_FIELDS R join "
        "RDB$FIELDS F on F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE where R.RDB$RELATION_NAME in "
        "('PERSONNE', 'PAIEMENSUELLE', 'DETAILMENSUEL')"));
    fields->open();
    QSet<QString> present, tables;
    QHash<QString, int> types;
    for (int row = 0; row < fields->rowCount(); ++row) {
        // Firebird pads system names with spaces, so both names are trimmed before being joined as
        // TABLE.COLUMN.
        const QString table = fields->valueAt(row, 0).toString().trimmed();
        tables.insert(table);
        const QString column = table + QLatin1Char('.') + fields->valueAt(row, 1).toString().trimmed();
        present.insert(column);
        types.insert(column, fields->valueAt(row, 2).toInt());
    }
    // A column of another type would be read wrongly without a word (a date stored as text read as no
    // date, children marked by numbers counted as none): refused, naming the column.
    QStringList wrongTypes;
    for (const PayrollColumnKind &k : kColumnKinds) {
        const QString column = QString::fromLatin1(k.column);
        // Absent columns are skipped here and reported as missing further down.
        if (!types.contains(column))
            continue;
        const int type = types.value(column);
        if (std::find(std::begin(k.types), std::end(k.types), type) == std::end(k.types))
            wrongTypes << QStringLiteral("%1 est de type %2 alors qu'il faut %3")
                              .arg(column, typeName(type), QString::fromUtf8(k.expected));
    }
    // Type errors are thrown first, so a file with both wrong types and missing columns reports
    // only the wrong types.
    if (!wrongTypes.isEmpty())
        throw PayrollError(QStringLiteral("%1 ne peut pas être importée : %2. Rien n'a été importé.")
                               .arg(path, wrongTypes.join(QStringLiteral(" ; "))));
    QStringList missingTables, missingColumns;
    // A missing table is named once, and none of its columns are listed on their own.
    for (const QString &column : payrollColumns()) {
        const QString table = column.section(QLatin1Char('.'), 0, 0);
        if (!tables.contains(table)) {
            if (!missingTables.contains(table))
                missingTables << table;
        } else if (!present.contains(column)) {
            missingColumns << column;
        }
    }
    if (missingTables.isEmpty() && missingColumns.isEmpty())
        return;
    QStringList missing;
    // Uses singular or plural wording by count and joins the parts with "et", giving for example
    // "la table DETAILMENSUEL et les colonnes PERSONNE.CIN, PERSONNE.ADRESSE".
    if (!missingTables.isEmpty())
        missing << (missingTables.size() == 1 ? QStringLiteral("la table ") : QStringLiteral("les tables ")) +
                       missingTables.join(QStringLiteral(", "));
    if (!missingColumns.isEmpty())
        missing << (missingColumns.size() == 1 ? QStringLiteral("la colonne ")
                                               : QStringLiteral("les colonnes ")) +
                       missingColumns.join(QStringLiteral(", "));
    throw PayrollError(QStringLiteral("%1 n'est pas une base de données de la paie : il y manque %2.")
                           .arg(path, missing.join(QStringLiteral(" et "))));
}

} // namespace

const std::vector<QString> &payrollColumns() {
    // Built once from the space-separated lists: 12 + 6 + 4 = 22 TABLE.COLUMN names, in table
    // order.
    static const std::vector<QString> columns = [] {
        std::vector<QString> all;
        const std::pair<const char *, const char *> tables[] = {
            {"PERSONNE", "MATRICULE CIN NOMPRENOM ADRESSE ENFANT1 ENFANT2 ENFANT3 ENFANT4 ETATCIVIL FONCTION "
                         "DATEAMBAUCHE DATESORTIE"},
            {"PAIEMENSUELLE", "MATRICULE MOIS BASEIMPOSABLE IMPOT IMPOTSUPP COLONNECNSS"},
            {"DETAILMENSUEL", "MATRICULE MOIS LIBELLE RETENUE"},
        };
        for (const auto &[table, names] : tables)
            for (const QString &name : QString::fromLatin1(names).split(QLatin1Char(' ')))
                all.push_back(QLatin1String(table) + QLatin1Char('.') + name);
        return all;
    }();
    return columns;
}

std::vector<AnnexIEmployee> readPayroll(TDatadeclaration &dm, const QString &path, int year) {
    // Trimmed before both the empty check and the open, so a path made only of spaces counts as
    // none.
    const QString file = path.trimmed();
    if (file.isEmpty())
        throw PayrollError(
            QStringLiteral("Aucune base de données de la paie n'est indiquée : saisissez son chemin "
                           "dans « Base de Données de la Paie du Personnel »."));
    if (year <= 0)
        throw PayrollError(QStringLiteral("L'exercice « %1 » n'est pas une année.").arg(year));
    // Opened before any payroll query. The structure check runs before the data queries so they
    // never reach a missing or mistyped column.
    dm.openPayroll(file);
    checkIsPayrollDatabase(dm, file);

    auto contributions = dm.newPayrollQuery(QStringLiteral("contributions"));
    // The join keeps only detail lines of a month that has a pay row, and the label must match
    // exactly. Sums run per MATRICULE over every month present.
    contributions->setSql(
        QStringLiteral("select D.MATRICULE, sum(D.RETENUE) from DETAILMENSUEL D join PAIEMENSUELLE P "
                       "on P.MATRICULE = D.MATRICULE and P.MOIS = D.MOIS "
                       "where D.LIBELLE = 'Contribution Sociale Solidaire' group by D.MATRICULE"));
    contributions->open();
    // Keyed by trimmed MATRICULE, like e.matricule below, so padded codes still match.
    QHash<QString, double> contributionOf;
    for (int row = 0; row < contributions->rowCount(); ++row)
        contributionOf.insert(contributions->valueAt(row, 0).toString().trimmed(),
                              contributions->valueAt(row, 1).toDouble());

    auto summary = dm.newPayrollQuery(QStringLiteral("resumepaie"));
    // Only pay rows with COLONNECNSS above zero are summed, so an employee without such a row is
    // left out. Yields one row per employee record, ordered by MATRICULE.
    summary->setSql(QStringLiteral(
        "select E.MATRICULE, E.CIN, E.NOMPRENOM, E.ADRESSE, E.ENFANT1, E.ENFANT2, E.ENFANT3, E.ENFANT4, "
        "E.ETATCIVIL, E.FONCTION, E.DATEAMBAUCHE, E.DATESORTIE, sum(P.BASEIMPOSABLE), sum(P.IMPOT), "
        "sum(P.IMPOTSUPP) from PERSONNE E join PAIEMENSUELLE P on P.MATRICULE = E.MATRICULE "
        "where P.COLONNECNSS > 0 group by E.MATRICULE, E.CIN, E.NOMPRENOM, E.ADRESSE, E.ENFANT1, E.ENFANT2, "
        "E.ENFANT3, E.ENFANT4, E.ETATCIVIL, E.FONCTION, E.DATEAMBAUCHE, E.DATESORTIE order by E.MATRICULE"));
    summary->open();
    std::vector<AnnexIEmployee> employees;
    employees.reserve(static_cast<std::size_t>(summary->rowCount()));
    for (int row = 0; row < summary->rowCount(); ++row) {
        auto at = [&](int field) { return summary->valueAt(row, field); };
        AnnexIEmployee e;
        e.matricule = at(0).toString().trimmed();
        e.identifiant = at(1).toString();
        e.nomPrenom = at(2).toString();
        e.adresse = at(3).toString();
        // Columns 4 to 7 are ENFANT1 to ENFANT4. Each that holds exactly "O" after trimming counts
        // one child, so enfants ranges from 0 to 4.
        for (int child = 4; child <= 7; ++child)
            e.enfants += at(child).toString().trimmed() == QLatin1String("O") ? 1 : 0;
        e.etatCivilSource = at(8).toString();
        e.etatCivil = annexCivilStatus(e.etatCivilSource);
        e.emploi = at(9).toString();
        // The hire and leave dates go to periodStart and periodEnd together with the year; a null
        // date reaches them as an invalid QDate.
        e.debut = periodStart(at(10).toDate(), year);
        e.fin = periodEnd(at(11).toDate(), year);
        e.revenuImposable = at(12).toDouble();
        e.retenue = at(13).toDouble();
        e.redevance = at(14).toDouble();
        // An employee with no contribution lines gets 0 from QHash::value.
        e.contribution = contributionOf.value(e.matricule);
        // Taxable income less withholding less contribution: 12000 − 1500 − 120 = 10380.
        // IMPOTSUPP, stored in redevance, is not subtracted.
        e.net = e.revenuImposable - e.retenue - e.contribution;
        employees.push_back(std::move(e));
    }
    return employees;
}

AnnexIReplacement importPayroll(TDatadeclaration &dm, const CompanyScope &scope, const QString &path) {
    // exercice must parse as an integer here; readPayroll then also refuses zero or negative
    // years.
    bool isYear = false;
    const int year = scope.exercice.toInt(&isYear);
    if (!isYear)
        throw PayrollError(QStringLiteral("L'exercice « %1 » n'est pas une année : rien n'a été importé.")
                               .arg(scope.exercice));
    static const JobKind kPayrollJob{"PAIE", "l'importation de la paie dans l'annexe I", false};
    // The whole payroll is read and checked before replaceAnnexI is called, so a refused file
    // never reaches it.
    return replaceAnnexI(dm, scope, readPayroll(dm, path, year), kPayrollJob);
}
