/*
 * Edits an annex's rows for the active company as a whole: it copies the previous fiscal year's
 * rows into the current year, and it deletes every row an annex dataset holds. Both functions work
 * through the shared annex dataset, so the edit window sees the result. Each returns how many rows
 * it handled.
 */
#include "annexes/AnnexOperations.h"

#include "annexes/AnnexData.h"
#include "annexes/AnnexDefinitions.h"
#include "data/DbError.h"
#include "data/TDatadeclaration.h"

int copyPreviousYear(TDatadeclaration &dm, int annex) {
    const AnnexDefinition &a = annexDefinition(annex);
    Dataset &target = annexData(dm).annex(annex);
    bool isYear = false;
    const QString exercice = dm.activeCompany.exercice.trimmed();
    // The year must parse as an integer after trimming. " 2023" reads year 2022's rows, while a
    // non-number throws before any query runs.
    const int year = exercice.toInt(&isYear);
    if (!isYear)
        throw DbError(QStringLiteral("L'exercice de la société active (« %1 ») n'est pas une année : "
                                     "l'année précédente ne peut pas être copiée.")
                          .arg(dm.activeCompany.exercice));

    auto source = dm.newQuery(QStringLiteral("anneeprecedente"));
    source->setSql(
        QStringList{QStringLiteral("select * from ") + QLatin1String(a.table),
                    QStringLiteral("where %1=:code and exercice=:exercice")
                        .arg(annex == 1 ? QStringLiteral("codesociete") : QStringLiteral("IDENTIFIANT"))});
    source->setScope({dm.activeCompany.code, QString::number(year - 1)});
    source->open();

    const BatchedCommits batch(dm.IBTransaction1);
    int copied = 0;
    for (int row = 0; row < source->rowCount(); ++row) {
        target.append();
        try {
            for (int f = 0; f < target.fieldCount(); ++f) {
                if (!target.column(f))
                    continue; // calculated
                const QString name = target.fieldName(f);
                const int from = source->fieldIndex(name);
                if (from >= 0)
                    target.setValue(name, source->valueAt(row, from));
            }
            // Every other column comes from the old row by name, order number included; only the
            // year is replaced with the current one.
            target.setValue(QStringLiteral("EXERCICE"), exercice);
            target.post();
        } catch (const DbError &e) {
            // The refused row goes; the message says where the copy stopped, then the database's reason.
            target.cancel();
            throw DbError(
                QStringLiteral("La copie de l'année %1 s'est arrêtée au N°Ordre %2, qui n'a pas pu être "
                               "enregistré en %3 (lignes copiées avant : %4).\n%5")
                    .arg(QString::number(year - 1),
                         source->valueAt(row, QStringLiteral("NUMEROORDRE")).toString(), exercice,
                         QString::number(copied), e.message()),
                e.sqlCode());
        } catch (...) {
            // Any other failure also drops the half-filled row before passing on. Rows posted
            // earlier are not undone here.
            target.cancel();
            throw;
        }
        ++copied;
    }
    return copied;
}

int clearListedRows(TDatadeclaration &dm, int annex) {
    Dataset &ds = annexData(dm).annex(annex);
    int deleted = 0;
    if (!ds.isOpen())
        return deleted;
    ds.post(); // an entry in progress is saved first, as moving off it would
    // Deletes the first row over and over until none is left, so the count equals the number of
    // rows the dataset held.
    while (!ds.isEmpty()) {
        ds.first();
        ds.remove();
        ++deleted;
    }
    return deleted;
}
