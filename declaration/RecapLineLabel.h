#pragma once

#include <QString>
#include <QVariant>

class TDatadeclaration;

// The label of a recap line as the recap window shows it: the line's own label in the recap-lines table
// where the withholding type of the same number is declared on another line, else the designation of that
// type (`typeDesignation`, empty when there is none).
QVariant recapLineLabel(int ordre, const QVariant &typeDesignation);

// The column "libelleligne" of every dataset over TABLEAURECAPITULATIF: recapLineLabel of its row, from the
// row's ORDRE and its "libelleretenue".
void addRecapLineLabel(TDatadeclaration &dm);
