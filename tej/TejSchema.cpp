#include "tej/TejSchema.h"

#include "data/TDatadeclaration.h"
#include "db/DatabaseCreation.h"

#include <QRegularExpression>

std::vector<TejSchemaStep> tejSchemaSteps() {
    static const QRegularExpression table(
        QStringLiteral("^\\s*(?:CREATE\\s+TABLE|INSERT\\s+INTO)\\s+(TEJ\\w+)|^\\s*CREATE\\s+(?:\\w+\\s+)*"
                       "INDEX\\s+\\w+\\s+ON\\s+(TEJ\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    std::vector<TejSchemaStep> steps;
    for (const QString &statement : splitSqlScript(schemaScript())) {
        const QRegularExpressionMatch m = table.match(statement);
        if (!m.hasMatch())
            continue;
        const QString name = (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)).toUpper();
        auto it =
            std::find_if(steps.begin(), steps.end(), [&](const TejSchemaStep &s) { return s.table == name; });
        if (it == steps.end()) {
            steps.push_back({name, {}});
            it = steps.end() - 1;
        }
        it->statements << statement.trimmed();
    }
    return steps;
}

namespace {

bool tableExists(TDatadeclaration &dm, const QString &name) {
    auto q = dm.newQuery(QStringLiteral("tejSchema"));
    q->setSql(QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = :name"));
    q->setParam(QStringLiteral("name"), name);
    q->open();
    return q->valueAt(0, 0).toInt() > 0;
}

} // namespace

bool tejSchemaPresent(TDatadeclaration &dm) {
    for (const TejSchemaStep &step : tejSchemaSteps())
        if (!tableExists(dm, step.table))
            return false;
    return true;
}

QStringList addTejSchema(TDatadeclaration &dm) {
    QStringList added;
    for (const TejSchemaStep &step : tejSchemaSteps()) {
        if (tableExists(dm, step.table))
            continue;
        for (const QString &statement : step.statements) {
            FbStatement s(dm.IBTransaction1);
            dm.IBTransaction1.ensureStarted();
            s.prepare(statement, false);
            s.execute();
            dm.commit();
        }
        added << step.table;
    }
    return added;
}

QString tejSchemaMissingMessage() {
    return QStringLiteral("La base ne contient pas encore les tables des certificats électroniques (TEJ) : "
                          "lancez « talvane-cli upgrade-db » pour les ajouter sans toucher aux données.");
}
