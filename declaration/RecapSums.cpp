/*
 * Adds annex rows into the recap line sums by following the line table of RecapLines. bind
 * resolves, for one annex, every source reading it into column indexes. add then tests each bound
 * source's conditions on a row with three outcomes: yes, no or unknown. Base and withholding go
 * into the sure sums when all conditions hold and into the may-count sums when one is unknown.
 * bind must precede each annex's rows, and a code column that is not a whole number throws
 * DeclarationError.
 */
#include "declaration/RecapSums.h"

#include "data/Win1252.h"
#include "declaration/DeclarationError.h"
#include "declaration/FieldEncoding.h"
#include "declaration/RecapLines.h"

#include <charconv>
#include <string>

namespace recap {

namespace {

enum class Holds { No, Yes, Unknown };

Holds holds(bool known, bool yes) {
    return !known ? Holds::Unknown : yes ? Holds::Yes : Holds::No;
}

// A stored text in a message: control characters (from a file read back) escaped as \x1B.
QString shownText(const QByteArray &bytes) {
    QString out;
    // Each control character becomes \x and two upper-case hex digits, so a tab shows as \x09.
    for (const QChar c : win1252::decode(bytes))
        out +=
            c.unicode() < 0x20 || c.unicode() == 0x7F
                ? QStringLiteral("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0')
                : QString(c);
    return out;
}

// Whether `n`, written in digits, is one of the comma-separated items of `list`.
bool inList(qint64 n, const char *list) {
    char digits[24];
    // 24 chars hold any qint64 in decimal, sign included (at most 20).
    const auto written = std::to_chars(digits, digits + sizeof digits, n);
    const QByteArrayView number(digits, written.ptr - digits);
    // Whole items are compared, not prefixes: with list "1,12", 12 matches the second item and 2
    // matches none.
    for (QByteArrayView rest(list);;) {
        const qsizetype comma = rest.indexOf(',');
        if ((comma < 0 ? rest : rest.first(comma)) == number)
            return true;
        if (comma < 0)
            return false;
        rest = rest.sliced(comma + 1);
    }
}

std::optional<qint64> wholeOrThrow(const AnnexRow &row, int column, int annex) {
    const std::optional<QByteArray> text = row.text(column);
    if (!text)
        return std::nullopt;
    // An absent text gives nullopt, leaving the condition unknown; present text that is not a
    // whole number is an error instead.
    const std::optional<qint64> n = wholeNumber(*text);
    if (!n)
        throw DeclarationError(
            QStringLiteral("%1, numéro d'ordre %2, colonne %3 : « %4 » n'est pas un nombre "
                           "entier ; le tableau récapitulatif n'a pas pu être calculé.")
                .arg(annexName(annex))
                .arg(row.ordre())
                .arg(row.columnName(column), shownText(*text)));
    return n;
}

Holds test(const AnnexRow &row, const Condition &c, std::pair<int, int> columns, int annex) {
    // Only the sign tests and EitherPositive, which precede the others in Test, read an amount;
    // the rest get an unused 0.
    const std::optional<Millimes> number = c.test <= Test::EitherPositive ? row.amount(columns.first) : 0;
    switch (c.test) {
    case Test::Positive: return holds(number.has_value(), number > 0);
    case Test::NonNegative: return holds(number.has_value(), number >= 0);
    case Test::Negative: return holds(number.has_value(), number < 0);
    case Test::NotPositive: return holds(number.has_value(), number <= 0);
    case Test::EitherPositive: {
        const std::optional<Millimes> second = row.amount(columns.second);
        // One known positive column is enough; otherwise the answer is No only when both are
        // known, so 0 and an unknown give Unknown.
        if (number > 0 || second > 0)
            return Holds::Yes;
        return holds(number && second, false);
    }
    case Test::Is:
    case Test::IsNot: {
        // Every row of an annex is tested against the same few one-character codes.
        const std::optional<QByteArray> text = row.text(columns.first);
        const auto length = static_cast<qsizetype>(std::char_traits<char>::length(c.value));
        // Compared byte by byte at exact length: "A" never matches "A " and the text is never
        // decoded.
        bool same = text && text->size() == length;
        for (qsizetype i = 0; same && i < length; ++i)
            same = (*text)[i] == c.value[i];
        return holds(text.has_value(), same == (c.test == Test::Is));
    }
    case Test::WholeBelow: {
        const std::optional<qint64> n = wholeOrThrow(row, columns.first, annex);
        return holds(n.has_value(), n < QByteArrayView(c.value).toLongLong());
    }
    case Test::WholeIn: {
        const std::optional<qint64> n = wholeOrThrow(row, columns.first, annex);
        return holds(n.has_value(), n && inList(*n, c.value));
    }
    }
    return Holds::No;
}

void add(LineSum &sum, Holds counts, Millimes LineSum::*sure, Millimes LineSum::*maybe,
         bool LineSum::*unknown, const AnnexRow &row, int column, int annex) {
    const std::optional<Millimes> v = row.amount(column);
    // An unknown amount adds nothing but marks the sum, whether the row surely or only maybe
    // counts.
    if (!v) {
        sum.*unknown = true;
        return;
    }
    // Only the first negative amount met is kept as the culprit.
    if (*v < 0 && !sum.negative)
        sum.negative = Culprit{annex, row.ordre(), row.columnName(column), *v};
    // A row counted only maybe, through an unknown condition, goes to the may-count member.
    sum.*(counts == Holds::Yes ? sure : maybe) += *v;
}

} // namespace

Sums::Sums() : m_lines(recap::lines().size()) {}

void Sums::bind(int annex, const AnnexRow &columns) {
    m_annex = annex;
    // Rebinding drops the sources of the previous annex.
    m_bound.clear();
    const auto &table = recap::lines();
    for (std::size_t l = 0; l < table.size(); ++l) {
        for (const Source &s : table[l].sources) {
            if (s.annex != annex)
                continue;
            Bound b{l, &s, {}, {}, columns.columnIndex(s.withholding)};
            for (const Condition &c : s.conditions)
                b.conditionColumns.emplace_back(columns.columnIndex(c.column),
                                                c.test == Test::EitherPositive ? columns.columnIndex(c.value)
                                                                               : -1);
            for (const char *column : s.base)
                b.baseColumns.push_back(columns.columnIndex(column));
            m_bound.push_back(std::move(b));
        }
    }
}

void Sums::add(const AnnexRow &row) {
    for (const Bound &b : m_bound) {
        Holds counts = Holds::Yes;
        // Conditions run in order and stop at the first No; an Unknown is remembered while later
        // ones still run, so a later No, or a bad whole number that throws, still applies.
        for (std::size_t c = 0; c < b.conditionColumns.size() && counts != Holds::No; ++c) {
            const Holds h = test(row, b.source->conditions[c], b.conditionColumns[c], m_annex);
            if (h != Holds::Yes)
                counts = h;
        }
        // A row that surely fails a source adds nothing to that line.
        if (counts == Holds::No)
            continue;
        LineSum &sum = m_lines[b.line];
        // The same outcome decides base and withholding, so both go to the sure sums or both to
        // the may-count sums.
        for (int column : b.baseColumns)
            recap::add(sum, counts, &LineSum::base, &LineSum::maybeBase, &LineSum::baseUnknown, row, column,
                       m_annex);
        recap::add(sum, counts, &LineSum::withholding, &LineSum::maybeWithholding,
                   &LineSum::withholdingUnknown, row, b.withholdingColumn, m_annex);
    }
}

} // namespace recap
