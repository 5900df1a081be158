#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TDatadeclaration;

// The operation code of one withholding type for one case (a row of TEJTYPEOPERATION), with the type's
// designation for the screens.
struct TejTypeCode {
    int type = 0;
    QChar cas =
        QLatin1Char('-'); // 'L' rents, a regime of the third party, '1'/'2' natural/legal person, '-' any
    QChar nature = QLatin1Char('O'); // 'O' operation, 'T' additional tax, 'X' no certificate
    QString code;                    // empty for 'X'
    QString designation;             // of TYPERETENUE, read only
};

// The cases and natures as "letter: label" choices, in the order the screens offer them.
QStringList tejTypeCaseChoices();
QStringList tejTypeNatureChoices();
// The label of a case or of a nature letter ("Personne morale", "Opération"); the letter itself when unknown.
QString tejTypeCaseLabel(QChar cas);
QString tejTypeNatureLabel(QChar nature);
// Types whose lines no certificate ever carries, whatever their rows say: the compensation fund levy (32)
// and the total of the recapitulative table (38).
bool tejTypeNeverCertified(int type);
// The codes an additional tax may carry (the VAT withholdings).
const QStringList &tejTaxCodes();
// The label of an operation or tax code in the official list; empty when it is not in it.
QString tejCodeLabel(const QString &code);

// Every row, in type and case order ('-' first). Throws DbError; TejError when the tables are missing.
std::vector<TejTypeCode> readTejTypeCodes(TDatadeclaration &dm);
// What is wrong with a row about to be saved in place of `original` (none for a new row), in French, each
// naming its field: an unknown type, a case already given, a code out of the list of its nature.
QStringList tejTypeCodeProblems(TDatadeclaration &dm, const TejTypeCode &row,
                                const std::optional<TejTypeCode> &original);
// Saves a row (a new one, or in place of `original`) in one unit of work; throws TejError with the
// problems when there are some.
void saveTejTypeCode(TDatadeclaration &dm, const TejTypeCode &row,
                     const std::optional<TejTypeCode> &original);
void deleteTejTypeCode(TDatadeclaration &dm, int type, QChar cas);
