#pragma once

#include "data/Money.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// The sums of the 38 recap lines, fed one annex row at a time by one reading of the table of lines
// (RecapLines): the computation reads the rows of the annex queries, the folder check the L records of
// the annex files. A record carries fewer columns than a row (no ACTIONPART, no JETONSPRESENCES, ...) and
// may hold a number that cannot be read: such a value is unknown, and what it decides goes into the
// "may count" sums, so that the check gets the bounds within which the line must lie. Every amount is
// counted in whole millimes, each row's rounded once (data/Money.h): the sums are those of the amounts as
// the annex files write them, whatever the order of the rows.
namespace recap {

struct Source;

// What the computation reads of an annex row, through column indexes resolved once per annex.
class AnnexRow {
public:
    virtual ~AnnexRow() = default;
    // The index of a column, -1 when these rows do not carry it.
    virtual int columnIndex(const char *name) const = 0;
    virtual QString columnName(int column) const = 0;
    // Of the current row: an amount in millimes (empty counts as 0) and the stored text; nullopt when
    // unknown.
    std::optional<Millimes> amount(int column) const {
        Millimes value = 0;
        return readMillimes(column, &value) ? std::optional<Millimes>(value) : std::nullopt;
    }
    // The amount into `value`; false when unknown.
    virtual bool readMillimes(int column, Millimes *value) const = 0;
    virtual std::optional<QByteArray> text(int column) const = 0;
    virtual int ordre() const = 0;
};

// A row whose amount was negative, remembered to name it if its line cannot be written.
struct Culprit {
    int annex = 0;
    int ordre = 0;
    QString column;
    Millimes value = 0;
};

struct LineSum {
    Millimes base = 0, withholding = 0;           // rows that count
    Millimes maybeBase = 0, maybeWithholding = 0; // rows that count or not, as an unknown value decides
    bool baseUnknown = false, withholdingUnknown = false; // a row that may count has an unknown amount
    std::optional<Culprit> negative;
};

class Sums {
public:
    Sums();
    // The annex of the rows `add` receives next, its columns resolved through `columns`.
    void bind(int annex, const AnnexRow &columns);
    // Throws DeclarationError naming the annex, the order number and the column of a code that is not a
    // whole number.
    void add(const AnnexRow &row);
    const std::vector<LineSum> &lines() const { return m_lines; }

private:
    // A source of a line with its columns resolved in the rows of its annex (-1: not carried).
    struct Bound {
        std::size_t line;
        const Source *source;
        std::vector<std::pair<int, int>> conditionColumns; // column, second column (EitherPositive) or -1
        std::vector<int> baseColumns;
        int withholdingColumn;
    };
    std::vector<LineSum> m_lines;
    std::vector<Bound> m_bound;
    int m_annex = 0;
};

} // namespace recap
