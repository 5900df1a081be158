#pragma once

#include "data/TDatadeclaration.h"

#include <QHash>
#include <vector>

struct SchemaStep;

// The declaration's shared datasets: the recap table of the active company and year, with its labels and
// zones as amounts, and the procedure that empties it.
class RecapData : public DataPart {
public:
    explicit RecapData(TDatadeclaration &dm);

    Dataset Itableaurecap;
    StoredProcedure ieffacerrecap;

private:
    // The designation of a withholding type by its number, from a reading of the types of its own: the
    // recap's labels move no window's cursor. Read again after a save or deletion of a type, and each
    // time the recap is read.
    QVariant typeDesignation(const QVariant &number);

    TDatadeclaration &m_dm;
    QHash<QString, QVariant> m_typeDesignations;
    bool m_typeDesignationsRead = false;
};

// The declaration's datasets of a data module it was installed in.
RecapData &recapData(TDatadeclaration &dm);

// Installs the declaration: its datasets and its tables' rules.
void installDeclaration(TDatadeclaration &dm);

// The schema steps of the declaration's tables.
std::vector<SchemaStep> declarationSchemaSteps();
