#pragma once

#include "data/FbStatement.h"
#include "data/TDatadeclaration.h"

#include <QVariant>
#include <functional>
#include <vector>

// Fills a table fast for a benchmark: one prepared insert executed `rows` times with the values of row i
// (1-based), committed once at the end.
inline void insertRows(TDatadeclaration &dm, const QString &sql, int rows,
                       const std::function<std::vector<QVariant>(int)> &values) {
    FbStatement insert(dm.IBTransaction1);
    dm.IBTransaction1.ensureStarted();
    insert.prepare(sql);
    for (int i = 1; i <= rows; ++i) {
        const std::vector<QVariant> v = values(i);
        for (std::size_t p = 0; p < v.size(); ++p)
            insert.setParameter(static_cast<int>(p), v[p]);
        insert.execute();
    }
    dm.commit();
}
