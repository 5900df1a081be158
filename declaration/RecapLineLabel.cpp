/*
 * Labels recap lines, preferring a line's own label from the recap-lines table over its
 * withholding type's designation, and registers that label as a calculated column of
 * TABLEAURECAPITULATIF.
 */
#include "declaration/RecapLineLabel.h"

#include "data/TDatadeclaration.h"
#include "declaration/RecapLines.h"

QVariant recapLineLabel(int ordre, const QVariant &typeDesignation) {
    // The first line with this ordre and a non-null label wins; a matching line without one falls
    // through to the designation.
    for (const recap::Line &line : recap::lines())
        if (line.ordre == ordre && line.label)
            return QString::fromUtf8(line.label);
    return typeDesignation;
}

void addRecapLineLabel(TDatadeclaration &dm) {
    dm.rules.table(QStringLiteral("TABLEAURECAPITULATIF"))
        .calculated.push_back({QStringLiteral("libelleligne"), [](const Dataset &ds, int row) {
                                   return recapLineLabel(ds.valueAt(row, QStringLiteral("ORDRE")).toInt(),
                                                         ds.valueAt(row, QStringLiteral("libelleretenue")));
                               }});
}
