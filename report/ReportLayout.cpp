/*
 * Implements the builders of the report model. Each Font method returns a copy with one attribute
 * changed. The Band methods append an item and return a reference to the stored one so the caller
 * can adjust it. Report works out its page geometry from A4 in millimetres, swapped for landscape.
 */
#include "report/ReportLayout.h"

#include "data/NumberFormat.h"

#include <QPageSize>

namespace report {

// The font is returned changed by value and the original is left as it was, so calls chain, as in
// font.sized(10).boldened().
Font Font::sized(double points) const {
    Font f = *this;
    f.pointSize = points;
    return f;
}

Font Font::boldened() const {
    Font f = *this;
    f.bold = true;
    return f;
}

Font Font::underlined() const {
    Font f = *this;
    f.underline = true;
    return f;
}

Item &Band::text(const QRectF &rect, const QString &text, const Font &font, Qt::Alignment alignment) {
    Item item;
    item.rect = rect;
    item.text = text;
    item.font = font;
    item.alignment = alignment;
    // The returned reference points into `items`; adding another item may reallocate the vector
    // and leave it dangling, so adjust the item before the next call.
    return items.emplace_back(std::move(item));
}

Item &Band::number(const QRectF &rect, double value, const QString &mask, const Font &font) {
    // The number is formatted through the mask when the band is built, not when it is painted.
    Item &item = text(rect, formatNumber(value, mask), font, Qt::AlignRight | Qt::AlignVCenter);
    item.overflow = Overflow::Shrink;
    return item;
}

Item &Band::arabic(const QRectF &rect, const QString &text, const Font &font, Qt::Alignment alignment) {
    Font f = font;
    // Only the family is replaced; the size, bold and underline of the given font are kept.
    f.family = QString::fromLatin1(kArabicFamily);
    Item &item = this->text(rect, text, f, alignment);
    item.rightToLeft = true;
    item.overflow = Overflow::Shrink;
    return item;
}

Item &Band::pageNumber(const QRectF &rect, const QString &prefix, const Font &font, Qt::Alignment alignment) {
    Item &item = text(rect, prefix, font, alignment);
    // The prefix is stored as the text, and the renderer appends the page number to it when
    // painting.
    item.kind = Item::Kind::PageNumber;
    return item;
}

Item &Band::pageText(const QRectF &rect, std::function<QString(const PageContent &)> text, const Font &font,
                     Qt::Alignment alignment) {
    // The text starts empty, and the stored function supplies it for each page when painting.
    Item &item = this->text(rect, QString(), font, alignment);
    item.kind = Item::Kind::PageText;
    item.pageText = std::move(text);
    return item;
}

Item &Band::box(const QRectF &rect, double penWidth) {
    Item item;
    item.kind = Item::Kind::Box;
    item.rect = rect;
    item.penWidth = penWidth;
    return items.emplace_back(std::move(item));
}

Item &Band::line(const QPointF &from, const QPointF &to, double penWidth, Qt::PenStyle style) {
    Item item;
    item.kind = Item::Kind::Line;
    // QRectF(from, to) is not normalised, so topLeft() stays `from` and bottomRight() stays `to`.
    // A line from (50, 10) to (10, 20) is therefore still drawn from the first point to the
    // second.
    item.rect = QRectF(from, to);
    item.penWidth = penWidth;
    item.penStyle = style;
    return items.emplace_back(std::move(item));
}

QSizeF Report::paperSize() const {
    const QSizeF a4 = QPageSize::size(QPageSize::A4, QPageSize::Millimeter);
    // A4 is 210 × 297 mm, so a landscape page measures 297 × 210.
    return orientation == QPageLayout::Landscape ? a4.transposed() : a4;
}

double Report::contentWidth() const {
    // With the default 10 mm margins, a portrait page has 210 − 10 − 10 = 190 mm of content width.
    return paperSize().width() - margins.left() - margins.right();
}

double Report::contentHeight() const {
    return paperSize().height() - margins.top() - margins.bottom();
}

QPageLayout Report::pageLayout() const {
    // The margins are given in millimetres, the unit in which they are stored.
    return QPageLayout(QPageSize(QPageSize::A4), orientation, margins, QPageLayout::Millimeter);
}

} // namespace report
