#pragma once

#include "annexes/WithholdingMapping.h"

#include <QString>
#include <QVariant>
#include <cstring>
#include <utility>
#include <vector>

// The amounts a route puts in an annex row: the creation of annexes writes its rows so (in dinars), and
// the TEJ reconciliation counts the year's certificates as the rows the creation would write (in
// millimes). `set(column, value)` receives an `Amount` for the amounts and a QVariant for the kind of
// amounts, the rate and the preset values.

// The solidarity contribution is computed on the salary that income tax is computed on: its gross is the
// employee's salary only when no income tax line carries it.
constexpr int kSolidarityContributionType = 3;

// The row of one beneficiary's group of one type, outside Annex I: its kind of amounts (Annexes II and IV;
// empty: the route's own), the rate beside its amount (Annex IV), the gross, the withheld in each of its
// columns, the net (where the annex has one), the route's presets.
template <typename Amount, typename Set>
void writeRouteAmounts(const WithholdingRoute &route, const char *netColumn, Amount gross, Amount withheld,
                       const QString &kind, const QVariant &rate, Set &&set) {
    if (route.annex == 2 || route.annex == 4)
        set("TYPEMONTANTSERVIS", QVariant(kind.isEmpty() ? defaultKindOfAmounts(route) : kind));
    if (const char *rateColumn = rateColumnBeside(route))
        set(rateColumn, rate.isNull() ? QVariant(0.0) : rate);
    if (route.grossColumn)
        set(route.grossColumn, gross);
    for (const char *column : route.withheldColumns)
        set(column, withheld);
    if (netColumn)
        set(netColumn, Amount(gross - withheld));
    for (const PresetValue &p : route.presets)
        set(p.column, p.value);
}

// The Annex I row of one employee: every Annex I route of its groups, the salary once (income tax lines
// carry it, else the solidarity contribution's), every route's withholding in its column.
template <typename Amount> struct EmployeeAmounts {
    bool open = false;
    const char *salaryColumn = nullptr;
    Amount salary{}, solidaritySalary{}, otherGross{}; // income tax, solidarity, levy alone
    bool hasSalary = false, hasSolidaritySalary = false;
    Amount withheld{}; // every route's withheld total, once each
    std::vector<std::pair<const char *, Amount>> withheldColumns;
    std::vector<const PresetValue *> presets;

    void add(int type, Amount gross, Amount groupWithheld, const WithholdingRoute &route) {
        open = true;
        if (!route.grossColumn) {
            otherGross += gross;
        } else {
            salaryColumn = route.grossColumn;
            if (type == kSolidarityContributionType) {
                solidaritySalary += gross;
                hasSolidaritySalary = true;
            } else {
                salary += gross;
                hasSalary = true;
            }
        }
        withheld += groupWithheld;
        for (const char *column : route.withheldColumns) {
            auto it = withheldColumns.begin();
            while (it != withheldColumns.end() && std::strcmp(it->first, column) != 0)
                ++it;
            if (it == withheldColumns.end())
                withheldColumns.emplace_back(column, groupWithheld);
            else
                it->second += groupWithheld;
        }
        for (const PresetValue &p : route.presets)
            presets.push_back(&p);
    }

    template <typename Set> void write(const char *netColumn, Set &&set) const {
        const bool taxed = hasSalary || hasSolidaritySalary;
        const Amount pay = hasSalary ? salary : solidaritySalary;
        if (taxed && salaryColumn)
            set(salaryColumn, pay);
        for (const auto &[column, amount] : withheldColumns)
            set(column, amount);
        set(netColumn, Amount((taxed ? pay : otherGross) - withheld));
        // The total taxable income, which the recap lines read, is the taxable income plus the benefits in
        // kind (0 here), as the edit window and the verification compute it.
        set("TOTALREVENU", taxed ? pay : Amount{});
        for (const PresetValue *p : presets)
            set(p->column, p->value);
    }
};
