#include "annexes/AnnexRules.h"

#include "annexes/AnnexDefinitions.h"
#include "data/Numbering.h"
#include "data/TDatadeclaration.h"

#include <memory>

namespace {

// What a starting value or a completion puts in an empty annex column.
QVariant emptyValue(const AnnexColumn &c) {
    return c.emptyText ? QVariant(QString::fromUtf8(c.emptyText)) : QVariant(0.0);
}

} // namespace

QVariant annexEmptyColumnValue(const AnnexColumn &column) {
    return column.flags & (StartZero | StartAlways | Complete) ? emptyValue(column) : QVariant();
}

void addAnnexRules(TDatadeclaration &dm) {
    for (const AnnexDefinition &a : annexDefinitions()) {
        const QString table = QLatin1String(a.table);
        TableRules &rules = dm.rules.table(table);

        // Rows are numbered within the company and year the dataset covers; the windows' datasets, whose
        // scope is not set, within the active company.
        auto numbering = std::make_shared<Numbering>(
            dm.IBTransaction1,
            QStringLiteral("select max(%1.NUMEROORDRE) as MaxNumero from %1 Where %2=:code "
                           "and  exercice=:exercice")
                .arg(table, QLatin1String(a.companyColumn)));
        const QString companyColumn = QLatin1String(a.companyColumn);
        rules.newRow.push_back([&dm, numbering, companyColumn](Dataset &ds) {
            const bool scoped = ds.scope().isSet();
            const CompanyScope scope = scoped ? ds.scope() : dm.activeScope();
            ds.setValue(QStringLiteral("NUMEROORDRE"),
                        numbering->next({{QLatin1String(CompanyScope::kCodeParam), scope.code},
                                         {QLatin1String(CompanyScope::kYearParam), scope.exercice}}));
            if (scoped) {
                ds.setValue(companyColumn, scope.code);
                ds.setValue(QStringLiteral("EXERCICE"), scope.exercice);
            }
        });

        // Starting values of a new row, after its number, and completion before every save.
        rules.newRow.push_back([&a](Dataset &ds) {
            for (const AnnexColumn &c : a.columns)
                if ((c.flags & StartAlways) || ((c.flags & StartZero) && ds.isNull(QLatin1String(c.column))))
                    ds.setValue(QLatin1String(c.column), emptyValue(c));
        });
        rules.beforePost.push_back([&a](Dataset &ds) {
            for (const AnnexColumn &c : a.columns)
                if ((c.flags & Complete) && ds.isNull(QLatin1String(c.column)))
                    ds.setValue(QLatin1String(c.column), emptyValue(c));
        });
    }
}
