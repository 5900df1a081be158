#pragma once

#include <QString>
#include <QVariant>
#include <vector>

// Where the creation of annexes sends a withholding type: the annex, the column that receives the group's
// gross total, the columns that receive its withheld total, the values it also sets, and the condition on
// the beneficiary and the annex category under which the route holds. One table of data, read by the
// creation and by nothing else; a type with several routes (6, 32) yields a row for each route that holds.

enum class RouteCondition {
    Always,
    IdentifierNotFour,       // the third party's identifier type is not "4"
    IdentifierFour,          // the third party's identifier type is "4"
    CinAndCategoryOne,       // identifier type "2" and annex category "1"
    TaxNumberOrCategoryTwo,  // identifier type "1", or annex category "2"
    ForeignAndCategoryThree, // identifier type "3" or "4", and annex category "3"
};

struct PresetValue {
    const char *column;
    QVariant value;
};

struct WithholdingRoute {
    int type;
    int annex;                                 // 1 to 5
    const char *grossColumn;                   // null: the gross total goes to no column
    std::vector<const char *> withheldColumns; // each receives the withheld total
    std::vector<PresetValue> presets;
    RouteCondition condition = RouteCondition::Always;
};

// Annex IV keeps a rate beside each of its amounts: the rate of a group goes beside the column that
// receives its gross total (null: that column has no rate, or the route is not to Annex IV).
const char *rateColumnBeside(const WithholdingRoute &route);

// The kind of amounts (TYPEMONTANTSERVIS) of a group whose journal lines name none: the kind that keeps
// the type on the recap line it is declared on ("1" honoraires for line 021, "6" for the performance
// remunerations of line 260, "1" for line 023 of Annex IV).
QString defaultKindOfAmounts(const WithholdingRoute &route);

// Every route, by type number 1 to 34; a type that is not there (0, 35 and above) writes nothing.
const std::vector<WithholdingRoute> &withholdingRoutes();

// The routes of a type that hold for a beneficiary's identifier type and a line's annex category.
std::vector<const WithholdingRoute *> routesFor(int type, const QString &identifierType,
                                                const QString &category);
