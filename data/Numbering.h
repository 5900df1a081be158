#pragma once

#include "data/Dataset.h"

// The numbering rule: a new row gets the highest saved number of its column plus one, 1 for the first. The
// statement ("select max(...) as MaxNumero ...") is prepared once and run again for every new row; it sees
// every row saved through its transaction, committed or not.
class Numbering {
public:
    Numbering(FbTransaction &transaction, QString statement);
    int next(const QList<QPair<QString, QVariant>> &params);

private:
    Dataset m_query;
};
