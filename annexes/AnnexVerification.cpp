/*
 * Works row by row: changesOf works out, without touching the dataset, the column values that
 * padding, completion and the recomputed total would change, and verifyAnnexRows edits and posts
 * only the rows that have such changes. savedValue lets the total and the identifier review see
 * each column as it will be saved, earlier changes of the same row included.
 * rowsTheVerificationChanges writes the same three tests as an SQL condition, so a query can pick
 * out the rows that a verification would write.
 */
#include "annexes/AnnexVerification.h"

#include "annexes/AnnexData.h"
#include "annexes/AnnexDefinitions.h"
#include "data/TDatadeclaration.h"
#include "reference/BeneficiaryIdentifiers.h"

#include <vector>

// With width 5, " ab " becomes "ab   "; "abcdef" is kept whole, and so is " abcde", whose leading
// blank stays because its size 6 already reaches the width.
QString paddedText(const QString &text, int width) {
    if (text.size() >= width)
        return text;
    const QString trimmed = text.trimmed();
    return trimmed + QString(width - trimmed.size(), QLatin1Char(' '));
}

namespace {

struct Change {
    QString column;
    QVariant value;
};

// A column of the row as the verification saves it.
QVariant savedValue(const Dataset &ds, int row, const QString &column, const std::vector<Change> &changes) {
    // Column names match without regard to case; a pending change takes the place of the stored
    // value.
    for (const Change &change : changes)
        if (change.column.compare(column, Qt::CaseInsensitive) == 0)
            return change.value;
    return ds.valueAt(row, column);
}

double sumOf(const Dataset &ds, int row, const QStringList &columns, const std::vector<Change> &changes) {
    double sum = 0;
    for (const QString &c : columns)
        sum += savedValue(ds, row, c, changes).toDouble();
    return sum;
}

// Null equals only null; a double value is compared as a number, so a stored 0 equals 0.0;
// anything else is compared as text.
bool same(const QVariant &stored, const QVariant &value) {
    if (stored.isNull() || value.isNull())
        return stored.isNull() == value.isNull();
    if (value.typeId() == QMetaType::Double)
        return stored.toDouble() == value.toDouble();
    return stored.toString() == value.toString();
}

// What the verification makes of one row: the columns whose value it changes.
std::vector<Change> changesOf(const AnnexDefinition &a, const Dataset &ds, int row) {
    std::vector<Change> changes;
    auto change = [&](const QString &column, const QVariant &value) {
        if (!same(ds.valueAt(row, column), value))
            changes.push_back({column, value});
    };
    // A listed column that the dataset lacks, or has no column info for, is not padded.
    for (const QString &column : a.paddedByVerification()) {
        const int field = ds.fieldIndex(column);
        const ColumnInfo *info = field >= 0 ? ds.column(field) : nullptr;
        if (info)
            change(column, paddedText(ds.valueAt(row, field).toString(), info->width()));
    }
    for (const AnnexColumn &c : a.columns)
        if ((c.flags & Complete) && ds.valueAt(row, QLatin1String(c.column)).isNull())
            change(QLatin1String(c.column),
                   c.emptyText ? QVariant(QString::fromUtf8(c.emptyText)) : QVariant(0.0));
    // The total is computed from the changes made so far, so an empty amount that was just
    // completed counts as 0 in it.
    if (a.verificationSum.isSet())
        change(QLatin1String(a.verificationSum.target), sumOf(ds, row, a.verificationSum.plus, changes) -
                                                            sumOf(ds, row, a.verificationSum.minus, changes));
    return changes;
}

} // namespace

QString rowsTheVerificationChanges(const AnnexDefinition &a,
                                   const std::function<int(const QString &)> &width) {
    QStringList any;
    for (const QString &column : a.paddedByVerification())
        any << QStringLiteral("char_length(%1) < %2").arg(column).arg(width(column));
    for (const AnnexColumn &c : a.columns)
        if (c.flags & Complete)
            any << QStringLiteral("%1 is null").arg(QLatin1String(c.column));
    if (a.verificationSum.isSet()) {
        // ((0 + a) + b) - ((0 + c) + d), as sumOf adds: 0 + a is a itself.
        auto sum = [](const QStringList &columns) {
            QStringList terms;
            for (const QString &c : columns)
                terms << QStringLiteral("coalesce(%1, 0e0)").arg(c);
            return terms.isEmpty()
                       ? QStringLiteral("0e0")
                       : QStringLiteral("(") + terms.join(QStringLiteral(" + ")) + QLatin1Char(')');
        };
        // IS DISTINCT FROM also selects a row whose total is null, as same() treats null as
        // different from a computed number.
        any << QStringLiteral("%1 is distinct from %2 - %3")
                   .arg(QLatin1String(a.verificationSum.target), sum(a.verificationSum.plus),
                        sum(a.verificationSum.minus));
    }
    return QStringLiteral("(") + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

VerificationResult verifyAnnex(TDatadeclaration &dm, int number) {
    return verifyAnnexRows(dm, number, annexData(dm).annex(number));
}

VerificationResult verifyAnnexRows(TDatadeclaration &dm, int number, Dataset &ds) {
    const AnnexDefinition &a = annexDefinition(number);
    VerificationResult result;
    if (!ds.isOpen())
        return result;
    ds.post(); // an entry in progress is saved first, as moving off it would
    const BatchedCommits batch(dm.IBTransaction1);
    IdentifierReview review;
    const QString type = QStringLiteral("TYPEIDENTIFIANT"),
                  identifier = QStringLiteral("IDENTIFIANTBENEFICIAIRE"), name = QLatin1String(a.nameColumn),
                  order = QStringLiteral("NUMEROORDRE");
    for (int row = 0; row < ds.rowCount(); ++row) {
        ++result.rows;
        const std::vector<Change> changes = changesOf(a, ds, row);
        // The review gets the identifier, type and name as they will be saved, padding included,
        // and a row name built from the annex number and NUMEROORDRE.
        review.add(savedValue(ds, row, type, changes).toString(),
                   savedValue(ds, row, identifier, changes).toString(),
                   savedValue(ds, row, name, changes).toString(),
                   annexRowName(number, ds.valueAt(row, order).toInt()));
        if (changes.empty())
            continue;
        // The row must be current before edit(), so the changes go to that row.
        ds.moveTo(row);
        ds.edit();
        for (const Change &c : changes)
            ds.setValue(c.column, c.value);
        ds.post();
        ++result.saved;
    }
    result.warnings = review.warnings();
    return result;
}

VerificationReport verificationReport(const VerificationResult &result) {
    VerificationReport report{QStringLiteral("Vérification Terminée"), {}};
    if (result.warnings.isEmpty())
        return report;
    report.text +=
        QStringLiteral("\n\nIdentifiants à vérifier (simples avertissements, rien n'a été bloqué) :");
    // With 21 warnings, 20 lines are listed and then "… et 1 autre.".
    for (const QString &warning : result.warnings.mid(0, kShownWarnings))
        report.lines << QStringLiteral("• ") + warning;
    if (const qsizetype others = result.warnings.size() - kShownWarnings; others > 0)
        report.lines << (others == 1 ? QStringLiteral("… et %1 autre.") : QStringLiteral("… et %1 autres."))
                            .arg(others);
    return report;
}
