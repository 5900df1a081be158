#pragma once

#include "data/EditField.h"

#include <QList>
#include <QStringList>
#include <vector>

// The columns of the supplier journal's lines grid, in their order, as a table: a new column is one more
// entry. A column may name the legend tab that explains it, brought to the front while the cursor is in it.
struct JournalLineColumn {
    const char *caption;
    const char *column;
    FieldKind kind = FieldKind::Text;
    std::vector<const char *> choices = {}; // the coded choices of a pick list, code first
    const char *legendTab = nullptr;
    bool withholdingTypes = false; // the pick list is filled with the type numbers when the window opens
    bool skipped = false;          // Enter passes it by
};

const std::vector<JournalLineColumn> &supplierLineColumns();

// The legends of the coded columns: annex categories and the two kinds of amount.
QStringList annexCategoryChoices();
QStringList commercialAmountChoices();
QStringList exportAmountChoices();

// The grid's field definitions, the type list holding `typeNumbers` (ascending, as text).
QList<EditField> lineFields(const std::vector<JournalLineColumn> &columns, const QStringList &typeNumbers);

// The legend tabs beside the grid, in their order; "Types des Retenues" is shown first.
inline constexpr const char *kTypesTab = "Types des Retenues";
inline constexpr const char *kAnnexesTab = "Annexes";
inline constexpr const char *kCommercialTab = "Type Mt Act.Comm.";
inline constexpr const char *kExportTab = "Type Mt Act Export";
