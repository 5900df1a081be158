/*
 * Holds the one table that sends each withholding type number to an annex: the column for the
 * gross total, the columns for the withheld total, preset column values, and a condition on the
 * beneficiary's identifier type and the annex category. routesFor filters the table by type and by
 * that condition. rateColumnBeside and defaultKindOfAmounts then derive a rate column and a
 * kind-of-amounts code from one chosen route. The table is static, built on first use and not
 * changed afterwards.
 */
#include "annexes/WithholdingMapping.h"

namespace {

// Both values are trimmed first, so " 4" counts as "4". For example, CinAndCategoryOne holds for
// identifier "2" with category "1" but not with category "2", while TaxNumberOrCategoryTwo holds
// as soon as either side matches. The final false is reached only by a value outside the listed
// conditions.
bool holds(RouteCondition condition, const QString &identifierType, const QString &category) {
    const QString id = identifierType.trimmed();
    const QString cat = category.trimmed();
    switch (condition) {
    case RouteCondition::Always: return true;
    case RouteCondition::IdentifierNotFour: return id != QLatin1String("4");
    case RouteCondition::IdentifierFour: return id == QLatin1String("4");
    case RouteCondition::CinAndCategoryOne: return id == QLatin1String("2") && cat == QLatin1String("1");
    case RouteCondition::TaxNumberOrCategoryTwo: return id == QLatin1String("1") || cat == QLatin1String("2");
    case RouteCondition::ForeignAndCategoryThree:
        return (id == QLatin1String("3") || id == QLatin1String("4")) && cat == QLatin1String("3");
    }
    return false;
}

} // namespace

// The table is built on the first call and kept for the program's life, so the pointers that
// routesFor returns stay valid. Rows follow the member order of WithholdingRoute: type, annex,
// gross column, withheld columns, presets, then the condition, which is Always when omitted. yes,
// no and five are the values the presets write.
const std::vector<WithholdingRoute> &withholdingRoutes() {
    using C = RouteCondition;
    const QVariant yes = QStringLiteral("O"), no = QStringLiteral("N"), five = QStringLiteral("5");
    static const std::vector<WithholdingRoute> table = {
        {1, 1, "REVENUIMPOSABLE", {"RETENUEOPERES"}, {}},
        {2, 1, "REVENUIMPOSABLE", {"RETENUES20"}, {}},
        {3, 1, "REVENUIMPOSABLE", {"RETENUECONJONCTURELLE"}, {}},
        {4, 2, "MONTANTBRUT", {"RETENUESOPERES"}, {}},
        {5, 4, "MONTANTBRUTS", {"RETENUS"}, {}},
        {6, 2, "MONTANTBRUTACTEXPORT", {"RETENUESOPERES"}, {}, C::IdentifierNotFour},
        {6, 4, "MONTACTNONCOMM", {"RETENUS"}, {}, C::IdentifierFour},
        {7, 2, "REMUNERATIONARTISTES", {"RETENUESOPERES"}, {}},
        {8, 2, "HONORAIREBUREAU", {"RETENUESOPERES"}, {}},
        {9, 2, "LOYERSHOTELS", {"RETENUESOPERES"}, {}},
        {10, 2, "MONTANTBRUT", {"RETENUESOPERES"}, {}},
        {11, 3, "INTERETDESCOMPTES", {"MONTANTRETENUES"}, {}},
        {12, 3, "INTERETCAPITAUX", {"MONTANTRETENUES"}, {}},
        {13, 3, "INTERETCAPITAUX", {"MONTANTRETENUES"}, {}},
        {14, 4, "REVENUSVELEURMOBILIER", {"RETENUS"}, {}},
        {15, 2, "MONTANTPRIMESCONSEIL", {"RETENUESOPERES"}, {{"ACTIONJETON", yes}}},
        {16, 4, "REVENUSVELEURMOBILIER", {"RETENUS"}, {{"ACTIONPART", yes}, {"TYPEMONTACTCOM", five}}},
        // Attendance fees are declared through MONTANTPRIMESCONSEIL, the column the Annex II file carries
        // and recap line 091 reads; ACTIONJETON tells them from the share income of line 241.
        {17, 2, "MONTANTPRIMESCONSEIL", {"RETENUESOPERES"}, {{"ACTIONJETON", no}}},
        {18, 4, "REVENUSVELEURMOBILIER", {"RETENUS"}, {{"JETONPRESENCE", yes}, {"TYPEMONTACTCOM", five}}},
        {19, 2, "REMUNIRATIONS", {"RETENUESOPERES"}, {{"ACTIONJETON", no}}},
        {20, 3, "INTERETPRETS", {"MONTANTRETENUES"}, {}},
        {21, 2, "PLUSVALUE", {"RETENUESOPERES"}, {}},
        {22, 4, "PLUSVALUE", {"RETENUS"}, {}},
        {23, 4, "PLUSVALUE", {"RETENUS"}, {{"BIENFONCIER", yes}}},
        {24, 5, "EXPORT10", {"RETENUEEXPORT10"}, {}},
        {25, 5, "MARCHES", {"RETENUESMARCHES", "RETENUETVANONDOMICILIE"}, {}},
        {26, 5, "ASSIETETVA", {"RETENUESURTVA", "RETENUETVANONDOMICILIE"}, {}},
        {27, 5, "MARCHEETRANGER", {"RETENUEMARCHEETRANGER"}, {{"RETENUETVANONDOMICILIE", 0.0}}},
        // The recap line of these fees reads REMUNIRATIONS of Annex IV.
        {28, 4, "REMUNIRATIONS", {"RETENUS"}, {{"TYPEMONTACTCOM", five}}},
        {29, 4, "MONTANTPLUSVALUE", {"RETENUS"}, {}},
        {30, 4, "MONTANTPLUSVALUE", {"RETENUS"}, {}},
        {31, 4, "MONTANTBRUTS", {"RETENUS"}, {}},
        // The levy for the general compensation fund: zero, one or two rows, each test on its own.
        {32, 1, nullptr, {"REDEVANCECOMPENSATION"}, {}, C::CinAndCategoryOne},
        {32, 2, nullptr, {"REDEVANCE_C_G_C"}, {}, C::TaxNumberOrCategoryTwo},
        {32, 3, nullptr, {"RETENUESC_G_C"}, {}, C::ForeignAndCategoryThree},
        {33, 4, "MONTANPARADIS", {"RETENUS"}, {{"TYPEMONTACTCOM", five}}},
        {34, 2, "MONTANTBRUT", {"RETENUESOPERES"}, {{"OPERATEURTELEPHONIQUE", yes}}},
    };
    return table;
}

std::vector<const WithholdingRoute *> routesFor(int type, const QString &identifierType,
                                                const QString &category) {
    std::vector<const WithholdingRoute *> routes;
    for (const WithholdingRoute &r : withholdingRoutes())
        if (r.type == type && holds(r.condition, identifierType, category))
            routes.push_back(&r);
    return routes;
}

// Names are compared by content, not by pointer. Only Annex IV routes that have a gross column
// qualify: type 22 (PLUSVALUE to Annex IV) gives TAUXPLUSVALUE, type 21 (PLUSVALUE to Annex II)
// gives null, and a column absent from the list, such as MONTACTNONCOMM, also gives null.
const char *rateColumnBeside(const WithholdingRoute &route) {
    static const std::pair<const char *, const char *> kBeside[] = {
        {"MONTANTBRUTS", "TAUXMONTANT"},
        {"REMUNIRATIONS", "TAUXREMUNIRATIONS"},
        {"PLUSVALUE", "TAUXPLUSVALUE"},
        {"REVENUSVELEURMOBILIER", "TAUXVALEURMOBILIERE"},
        {"MONTANTPLUSVALUE", "TAUXPLUSVALUECESSION"},
    };
    if (route.annex != 4 || !route.grossColumn)
        return nullptr;
    for (const auto &[amount, rate] : kBeside)
        if (qstrcmp(route.grossColumn, amount) == 0)
            return rate;
    return nullptr;
}

// Only the type is read; the route's annex and columns play no part.
QString defaultKindOfAmounts(const WithholdingRoute &route) {
    // Type 10 is the remuneration of performance itself (line 260); every other type declared through
    // MONTANTBRUT or MONTANTBRUTS is an ordinary fee (lines 021 and 023).
    return route.type == 10 ? QStringLiteral("6") : QStringLiteral("1");
}
