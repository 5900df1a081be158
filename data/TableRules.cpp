/*
 * Building blocks for table rules: hooks that set amount columns of a dataset's current row to 0,
 * and a factory for computed columns that add and subtract other columns of a given row.
 */
#include "data/TableRules.h"

#include "data/Dataset.h"

#include <QStringList>

// Only null columns are changed. A value already entered, including 0, is left alone.
void zeroIfEmpty(Dataset &ds, std::initializer_list<const char *> columns) {
    for (const char *c : columns)
        if (ds.isNull(QLatin1String(c)))
            ds.setValue(QLatin1String(c), 0.0);
}

void setZero(Dataset &ds, std::initializer_list<const char *> columns) {
    for (const char *c : columns)
        ds.setValue(QLatin1String(c), 0.0);
}

TableRules::Calculation difference(std::initializer_list<const char *> plus,
                                   std::initializer_list<const char *> minus) {
    // The names are copied into lists that the returned closure owns, because the initializer
    // lists' arrays end with the call. For example, plus {A, B} and minus {C} with 10, 5 and 3
    // give 12. A null value converts to 0.
    const QStringList p(plus.begin(), plus.end());
    const QStringList m(minus.begin(), minus.end());
    return [p, m](const Dataset &ds, int row) -> QVariant {
        double v = 0;
        for (const QString &c : p)
            v += ds.valueAt(row, c).toDouble();
        for (const QString &c : m)
            v -= ds.valueAt(row, c).toDouble();
        return v;
    };
}
