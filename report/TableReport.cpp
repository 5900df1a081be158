/*
 * Turns a TableReport description and its rows into a Report of bands, all sizes in millimetres.
 * buildTableReport first computes the column places from the page's content width. It then builds
 * the title band, with the headings either there or in the page header, and one detail band per
 * row, with group headings and group totals inserted where the group key changes. The summary of
 * column sums and the page footer follow. Detail cells, totals and outside callers all read values
 * through cellValue and cellText, so a column prints and sums the same values.
 */
#include "report/TableReport.h"

#include "data/Money.h"
#include "data/NumberFormat.h"
#include "report/ReportRenderer.h"

#include <QDateTime>
#include <algorithm>

namespace report {

namespace {

// kLine is also the least height of a detail row: a band taller than it switches its texts to top
// alignment.
constexpr double kLine = 5;                // a detail line, a heading value, a footer line
constexpr double kHeadingLineHeight = 3.5; // a line of a column heading
const Font kBody = Font{}.sized(7);
const Font kBold = kBody.boldened();

// Dates count as text for alignment, wrapping and height measurement.
bool isText(CellFormat format) {
    return format == CellFormat::Text || format == CellFormat::Date;
}

// A column's own horizontal flag wins; its vertical bits are dropped because callers add their own
// vertical flag.
Qt::Alignment horizontal(const TableColumn &c) {
    if (c.alignment & Qt::AlignHorizontal_Mask)
        return c.alignment & Qt::AlignHorizontal_Mask;
    return isText(c.format) ? Qt::AlignLeft : Qt::AlignRight;
}

// The columns' places across the page's width, in proportion to their shares.
std::vector<QRectF> columnPlaces(const TableReport &t, double width, double height) {
    // Shares are summed first so each column gets width × share / shares: shares 2 and 1 on 180 mm
    // give 120 and 60 mm. If every share is 0, every column gets zero width.
    double shares = 0;
    for (const TableColumn &c : t.columns)
        shares += c.share;
    std::vector<QRectF> places;
    double x = 0;
    for (const TableColumn &c : t.columns) {
        const double w = shares > 0 ? width * c.share / shares : 0;
        // Each place is inset 0.5 mm on both sides, so neighbouring cells keep a 1 mm gap, while x
        // advances by the full width so the columns still abut.
        places.emplace_back(x + 0.5, 0, w - 1, height);
        x += w;
    }
    return places;
}

// The sum over the rows from `first` to before `end` (-1: to the last). An amount column totals its cells
// as printed, in whole millimes: the total under a column is the sum of the amounts above it.
double columnTotal(const TableColumn &c, const TableRows &rows, int first = 0, int end = -1) {
    // Any negative end means up to rowCount; first is not clamped.
    const int last = end < 0 ? rows.rowCount() : end;
    // Amounts are added as integer millimes through millimesOrZero and converted back by dinarsOf
    // only once, so no floating error builds up across many rows.
    if (c.format == CellFormat::Amount) {
        Millimes total = 0;
        for (int row = first; row < last; ++row)
            total += millimesOrZero(cellValue(c, rows, row).toDouble());
        return dinarsOf(total);
    }
    double total = 0;
    for (int row = first; row < last; ++row)
        total += cellValue(c, rows, row).toDouble();
    return total;
}

// Only rates and amounts have masks; other formats get an empty mask.
QString maskOf(const TableReport &t, const TableColumn &c) {
    switch (c.format) {
    case CellFormat::Rate: return t.rateMask;
    case CellFormat::Amount: return t.amountMask;
    default: return {};
    }
}

// The column headings and the line under them, from the band's `top`.
void addHeadings(Band &band, const TableReport &t, const std::vector<QRectF> &places, double width,
                 double top) {
    // All headings share the height of the one with the most lines: three lines give 3.5 × 3 + 0.5
    // = 11 mm.
    int lines = 1;
    for (const TableColumn &c : t.columns)
        lines = std::max(lines, static_cast<int>(c.heading.count(QLatin1Char('\n'))) + 1);
    const double height = kHeadingLineHeight * lines + 0.5;
    for (std::size_t i = 0; i < t.columns.size(); ++i) {
        const QRectF place = QRectF(places[i].x(), top, places[i].width(), height);
        band.text(place, t.columns[i].heading, kBold, horizontal(t.columns[i]) | Qt::AlignBottom);
    }
    // The rule lies 0.5 mm under the headings and the band ends 1 mm below it. The height is
    // counted from `top`, so headings appended under the title extend the title band's own height.
    band.line(QPointF(0, top + height + 0.5), QPointF(width, top + height + 0.5));
    band.height = top + height + 1.5;
}

// The title, subtitles, period and labelled values, one under the other.
Band titleBand(const TableReport &t, const TableRows &rows, double width) {
    Band band;
    // y accumulates each block's height: the title 8, each subtitle 7, the period 6, each heading
    // value at least kLine.
    double y = 0;
    if (!t.title.isEmpty()) {
        band.text(QRectF(0, y, width, 8), t.title, Font{}.sized(14).boldened());
        y += 8;
    }
    for (const QString &subtitle : t.subtitles) {
        band.text(QRectF(0, y, width, 7), subtitle, Font{}.sized(10));
        y += 7;
    }
    if (!t.period.isEmpty()) {
        band.text(QRectF(0, y, width, 6), t.period, Font{}.sized(9).boldened());
        y += 6;
    }
    const double labelWidth = 30;
    for (const TableHeadingValue &v : t.headingValues) {
        // A value with a column is read from the first row only, and is empty when there are no
        // rows.
        const QString value = v.column.isEmpty()    ? v.text
                              : rows.rowCount() > 0 ? rows.value(0, v.column).toString().trimmed()
                                                    : QString();
        // A value wider than the page (a withholding type's designation) goes on as many lines as it needs.
        const double height = std::max(kLine, wrappedHeight(Font{}.sized(8), width - labelWidth, value) + 1);
        band.text(QRectF(0, y, labelWidth, kLine), v.label, Font{}.sized(8).boldened());
        band.text(QRectF(labelWidth, y, width - labelWidth, height), value, Font{}.sized(8),
                  height > kLine ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignLeft | Qt::AlignVCenter)
            .overflow = Overflow::Wrap;
        y += height;
    }
    // An empty block gives a zero-height band; otherwise 2 mm of space is left under it.
    band.height = y > 0 ? y + 2 : 0;
    return band;
}

// A text wider than its column is broken between words on as many lines as it needs, the row growing with
// it: a name or a withholding label is printed whole (types 4, 5 and 6 differ only at their end).
Band detailBand(const TableReport &t, const TableRows &rows, int row, const std::vector<QRectF> &places) {
    Band line;
    line.height = kLine;
    // The row index lets the renderer compute page texts from the detail bands placed on each
    // page.
    line.row = row;
    std::vector<QString> texts;
    for (std::size_t i = 0; i < t.columns.size(); ++i) {
        // Texts are computed once and reused below. Only non-empty text columns can grow the row,
        // by their wrapped height plus 1.5 mm.
        texts.push_back(cellText(t, t.columns[i], rows, row));
        if (isText(t.columns[i].format) && !texts.back().isEmpty())
            line.height = std::max(line.height, wrappedHeight(kBody, places[i].width(), texts.back()) + 1.5);
    }
    // One vertical alignment for the whole row: if any cell wraps, every cell is top aligned, so
    // numbers stand level with the wrapped text's first line.
    const Qt::Alignment vertical = line.height > kLine ? Qt::AlignTop : Qt::AlignVCenter;
    for (std::size_t i = 0; i < t.columns.size(); ++i) {
        const TableColumn &c = t.columns[i];
        QRectF place = places[i];
        if (line.height > kLine)
            place = QRectF(place.x(), 0.75, place.width(), line.height - 0.75);
        Item &item = line.text(place, texts[i], kBody, horizontal(c) | vertical);
        item.overflow = isText(c.format) ? Overflow::Wrap : Overflow::Shrink; // a number keeps all its digits
    }
    return line;
}

Band groupHeading(const TableReport &t, const QString &key, double width) {
    Band band;
    // 1 mm taller than a line, the text 1 mm from the top; the label and the key are joined by a
    // blank even when the label is empty.
    band.height = kLine + 1;
    band.text(QRectF(0.5, 1, width - 1, kLine), t.groupLabel + QLatin1Char(' ') + key, kBold);
    return band;
}

// The sums of a group's rows under their columns, its label at the left.
Band groupTotal(const TableReport &t, const TableRows &rows, int first, int end,
                const std::vector<QRectF> &places) {
    Band band;
    band.height = kLine + 2;
    band.text(QRectF(0.5, 0.5, 40, kLine), t.groupTotalLabel, kBold);
    for (std::size_t i = 0; i < t.columns.size(); ++i)
        if (t.columns[i].totalled) {
            // Each totalled column gets a rule over its place, 0.5 mm down, and the sum of rows
            // [first, end) in it.
            const QRectF place = places[i].translated(0, 0.5);
            band.line(place.topLeft(), place.topRight());
            band.number(place, columnTotal(t.columns[i], rows, first, end), maskOf(t, t.columns[i]), kBold);
        }
    return band;
}

// The labelled totals stacked at the left, the column sums under their columns.
Band summaryBand(const TableReport &t, const TableRows &rows, const std::vector<QRectF> &places,
                 double width) {
    Band summary;
    // A full-width rule first; the column sums below it cover every row, 1 mm down.
    summary.line(QPointF(0, 0.5), QPointF(width, 0.5));
    for (std::size_t i = 0; i < t.columns.size(); ++i)
        if (t.columns[i].totalled) {
            summary.number(places[i].translated(0, 1), columnTotal(t.columns[i], rows),
                           maskOf(t, t.columns[i]), kBold);
        }
    // Labelled totals stack from y = 1 in kLine steps. One with a column is summed as an Amount
    // into a fixed 25 mm box at x = 40, whatever the columns' places.
    double y = 1;
    for (const TableTotal &total : t.totals) {
        summary.text(QRectF(0.5, y, 40, kLine), total.label, kBold);
        if (!total.column.isEmpty()) {
            TableColumn summed;
            summed.columns = {total.column};
            summed.format = CellFormat::Amount;
            summary.number(QRectF(40, y, 25, kLine), columnTotal(summed, rows), t.amountMask, kBold);
        }
        y += kLine;
    }
    // At least one line under the rule: with no totals 1 + 5 + 1 = 7 mm, with two totals 1 + 10 +
    // 1 = 12 mm.
    summary.height = std::max(y, 1 + kLine) + 1;
    return summary;
}

Band footerBand(const TableReport &t, const TableRows &rows, double width) {
    Band footer;
    double y = 1;
    for (const TablePageList &list : t.pageLists) {
        // The texts are taken now: the report outlives its rows.
        QStringList texts;
        for (int row = 0; row < rows.rowCount(); ++row)
            texts.append(rows.value(row, list.column).toString().trimmed());
        // The lambda captures the label and texts by value. It is called at paint time with the
        // rows of the details on that page, and a row outside texts reads as empty.
        auto pageText = [label = list.label, texts](const PageContent &page) {
            QString text = label;
            for (int row : page.rows)
                text += QLatin1Char(' ') + texts.value(row);
            return text;
        };
        footer.pageText(QRectF(0, y, width, kLine), pageText, kBody).overflow = Overflow::Shrink;
        y += kLine;
    }
    if (t.pageNumbers) {
        footer.pageNumber(QRectF(width - 40, y, 40, kLine), QStringLiteral("Page: "), kBody);
        y += kLine;
    }
    // The footer is never under 8 mm, even with neither lists nor page numbers.
    footer.height = std::max(y + 1, 8.0);
    return footer;
}

} // namespace

QString periodHeading(const QString &from, const QString &to) {
    return QStringLiteral("Du: %1  Au: %2").arg(from, to);
}

// compute wins over columns. Exactly one name returns the raw value, possibly null. Zero or
// several names are summed as doubles, so an empty list yields 0, never null.
QVariant cellValue(const TableColumn &column, const TableRows &rows, int row) {
    if (column.compute)
        return column.compute(rows, row);
    if (column.columns.size() == 1)
        return rows.value(row, column.columns.first());
    double total = 0;
    for (const QString &name : column.columns)
        total += rows.value(row, name).toDouble();
    return total;
}

QString cellText(const TableReport &table, const TableColumn &column, const TableRows &rows, int row) {
    const QVariant value = cellValue(column, rows, row);
    // A null value prints blank in every format; a summed column is never null, so it prints 0.
    if (value.isNull())
        return {};
    switch (column.format) {
    case CellFormat::Text: return value.toString().trimmed();
    case CellFormat::Number:
    case CellFormat::Amount:
    case CellFormat::Rate: return formatNumber(value.toDouble(), maskOf(table, column));
    case CellFormat::Date: {
        const int type = value.metaType().id();
        // Only real date values are reformatted; a date held as text prints as stored, trimmed.
        if (type == QMetaType::QDate || type == QMetaType::QDateTime)
            return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        return value.toString().trimmed();
    }
    }
    return {};
}

Report buildTableReport(const TableReport &table, const TableRows &rows) {
    Report r;
    r.caption = table.caption;
    r.orientation = table.orientation;
    // contentWidth depends on the orientation, which must therefore be set first.
    const double width = r.contentWidth();
    const std::vector<QRectF> places = columnPlaces(table, width, kLine);
    r.title = titleBand(table, rows, width);
    if (table.headingsOnEveryPage)
        addHeadings(r.pageHeader, table, places, width, 0);
    else
        addHeadings(r.title, table, places, width, r.title.height);
    const bool grouped = !table.groupColumn.isEmpty();
    // Keys are trimmed, so values differing only in surrounding blanks form one group. With keys
    // A, A, B: heading A, rows 0 and 1, total of [0, 2), heading B, row 2, total of [2, 3).
    auto key = [&](int row) { return rows.value(row, table.groupColumn).toString().trimmed(); };
    int groupStart = 0;
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (grouped && (row == 0 || key(row) != key(row - 1)))
            r.details.push_back(groupHeading(table, key(row), width));
        r.details.push_back(detailBand(table, rows, row, places));
        if (grouped && (row + 1 == rows.rowCount() || key(row + 1) != key(row))) {
            // groupStart is the first row of the current run; it moves past the run once its total
            // is added.
            r.details.push_back(groupTotal(table, rows, groupStart, row + 1, places));
            groupStart = row + 1;
        }
    }
    r.summary = summaryBand(table, rows, places, width);
    r.pageFooter = footerBand(table, rows, width);
    return r;
}

} // namespace report
