/*
 * Lays the bands of a report onto pages and paints them on any QPagedPaintDevice, with a PDF route
 * built on top. paginate turns a Report into pages of bands, each with its top position in
 * millimetres. render then paints page by page through one TextPainter, which keeps fonts, metrics
 * and fitted texts across pages, and paintPage turns millimetres into device dots. renderToPdf
 * writes through a FileWriter that is committed only once painting has succeeded. wrappedHeight
 * measures wrapped text at a fixed resolution, whatever the output device.
 */
#include "report/ReportRenderer.h"

#include "data/FileError.h"
#include "data/FileWriter.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

namespace report {

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kSmallestShrunkPoints = 4;

QFont qtFont(const Font &font) {
    QFont f(font.family);
    f.setPointSizeF(font.pointSize);
    f.setBold(font.bold);
    f.setUnderline(font.underline);
    return f;
}

// A report's texts repeat (amounts, dates, names, headings on every page): what a text needs before it is
// drawn, its font and the text fitted to its rectangle, is worked out once per distinct font, text and
// width, and the painter's state is changed only when it differs.
class TextPainter {
public:
    // The device is taken once, and every font's metrics are built against it, so widths are
    // measured at the resolution the text is drawn at.
    explicit TextPainter(QPainter &painter) : m_painter(painter), m_device(painter.device()) {}

    void draw(const Item &item, const QString &text, const QRectF &rect) {
        const Fitted &fitted = fit(item, text, rect.width());
        // The pen is set to black once per page, and again only after a box or a line has changed
        // it.
        if (!m_penSet) {
            m_painter.setPen(Qt::black);
            m_penSet = true;
        }
        if (m_fontIndex != fitted.font) {
            m_painter.setFont(m_fonts[fitted.font].font);
            m_fontIndex = fitted.font;
        }
        const Qt::LayoutDirection direction = item.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
        if (m_painter.layoutDirection() != direction)
            m_painter.setLayoutDirection(direction);
        // Without Qt::AlignAbsolute, Qt would swap left and right alignment for a right-to-left
        // text.
        int flags = static_cast<int>(item.alignment | Qt::AlignAbsolute);
        if (item.overflow == Overflow::Wrap)
            flags |= Qt::TextWordWrap;
        m_painter.drawText(rect, flags, fitted.text);
    }

    // The pen changed by something else than a text.
    void penChanged() { m_penSet = false; }
    // A new page: its state is set again.
    void newPage() {
        // Clearing both forces the pen and the font to be set again on the next draw.
        m_penSet = false;
        m_fontIndex = -1;
    }

private:
    // The point size is part of the key, so each step of a shrink gets its own font and metrics.
    struct FontKey {
        QString family;
        double pointSize;
        bool bold;
        bool underline;
        bool operator==(const FontKey &) const = default;
        friend size_t qHash(const FontKey &k, size_t seed = 0) {
            return qHashMulti(seed, k.family, k.pointSize, k.bold, k.underline);
        }
    };
    struct CachedFont {
        QFont font;
        QFontMetricsF metrics;
    };
    // The width and the overflow belong to the key because the same text fits differently in
    // another rectangle or mode.
    struct FitKey {
        int font;
        Overflow overflow;
        double width;
        QString text;
        bool operator==(const FitKey &) const = default;
        friend size_t qHash(const FitKey &k, size_t seed = 0) {
            return qHashMulti(seed, k.font, static_cast<int>(k.overflow), k.width, k.text);
        }
    };
    struct Fitted {
        int font; // the font it is drawn in (smaller than the item's when shrunk)
        QString text;
    };

    // Fonts are only ever appended, so an index stays valid for the life of the painter, while a
    // reference into m_fonts might not.
    int fontIndex(const Font &font, double pointSize) {
        const FontKey key{font.family, pointSize, font.bold, font.underline};
        const auto found = m_fontIndexes.constFind(key);
        if (found != m_fontIndexes.cend())
            return *found;
        Font sized = font;
        sized.pointSize = pointSize;
        const QFont f = qtFont(sized);
        m_fonts.push_back({f, QFontMetricsF(f, m_device)});
        m_fontIndexes.insert(key, static_cast<int>(m_fonts.size()) - 1);
        return static_cast<int>(m_fonts.size()) - 1;
    }

    double widestLine(const QString &text, const QFontMetricsF &metrics) const {
        // A text with several lines is as wide as its widest line.
        if (!text.contains(QLatin1Char('\n')))
            return metrics.horizontalAdvance(text);
        double widest = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        return widest;
    }

    // The text as it is drawn in its rectangle: elided line by line, or with a font small enough to fit.
    const Fitted &fit(const Item &item, const QString &text, double width) {
        const int font = fontIndex(item.font, item.font.pointSize);
        FitKey key{font, item.overflow, width, text};
        const auto found = m_fitted.constFind(key);
        if (found != m_fitted.cend())
            return *found;
        Fitted fitted{font, text};
        switch (item.overflow) {
        case Overflow::Wrap: break;
        case Overflow::Shrink: {
            // The same steps as ever, so that a shrunk text keeps its size: 90 % at a time, down to 4 points.
            QFont shrunk = m_fonts[font].font;
            // The size is checked before each step, so the result can fall just below the limit:
            // an 8-point text that never fits goes 7.2, 6.48, … 4.25 and ends at about 3.83
            // points. Each step measures with the metrics of the size just reached.
            while (shrunk.pointSizeF() > kSmallestShrunkPoints &&
                   widestLine(text, m_fonts[fitted.font].metrics) > width) {
                shrunk.setPointSizeF(shrunk.pointSizeF() * 0.9);
                // The item's family, bold and underline are kept; only the size changes.
                fitted.font = fontIndex(item.font, shrunk.pointSizeF());
            }
            break;
        }
        case Overflow::Elide: {
            const QFontMetricsF &metrics = m_fonts[font].metrics;
            // Each line is elided on its own, so every line too wide ends with its own ellipsis;
            // Wrap texts are left as they are and broken when drawn.
            QStringList lines = text.split(QLatin1Char('\n'));
            for (QString &line : lines)
                line = metrics.elidedText(line, Qt::ElideRight, width);
            fitted.text = lines.join(QLatin1Char('\n'));
            break;
        }
        }
        // The returned reference is used by draw before the next insert into the hash.
        return *m_fitted.insert(std::move(key), std::move(fitted));
    }

    QPainter &m_painter;
    const QPaintDevice *m_device;
    std::vector<CachedFont> m_fonts;
    QHash<FontKey, int> m_fontIndexes;
    QHash<FitKey, Fitted> m_fitted;
    // -1 means no font has been set on the painter yet.
    int m_fontIndex = -1;
    bool m_penSet = false;
};

void paintItem(QPainter &painter, TextPainter &texts, const Item &item, const QString &text, QPointF origin,
               double dotsPerMm) {
    // The band's top is added to the item's position before scaling: at 300 dpi, about 11.81 dots
    // per millimetre, an item 10 mm from the left starts near dot 118.
    const QRectF rect((item.rect.topLeft() + origin) * dotsPerMm, item.rect.size() * dotsPerMm);
    if (item.kind == Item::Kind::Box || item.kind == Item::Kind::Line) {
        // Boxes and lines set their own pen, with the width converted to dots, and no brush so a
        // box is only an outline; the text painter is then told that the pen has changed.
        painter.setPen(QPen(Qt::black, item.penWidth * dotsPerMm, item.penStyle));
        painter.setBrush(Qt::NoBrush);
        texts.penChanged();
        if (item.kind == Item::Kind::Box)
            painter.drawRect(rect);
        else
            painter.drawLine(rect.topLeft(), rect.bottomRight());
        return;
    }
    // Empty texts, including a PageText without a function, draw nothing.
    if (!text.isEmpty())
        texts.draw(item, text, rect);
}

QString itemText(const Item &item, const PageContent &content) {
    switch (item.kind) {
    // The number is appended to the prefix: "Page " on the third page gives "Page 3".
    case Item::Kind::PageNumber: return item.text + QString::number(content.number);
    case Item::Kind::PageText: return item.pageText ? item.pageText(content) : QString();
    default: return item.text;
    }
}

void paintBand(QPainter &painter, TextPainter &texts, const Band &band, double top,
               const PageContent &content, double dotsPerMm) {
    for (const Item &item : band.items)
        paintItem(painter, texts, item, itemText(item, content), QPointF(0, top), dotsPerMm);
}

void paintPage(QPainter &painter, TextPainter &texts, const Page &page, int pageNumber) {
    // The horizontal resolution is used for both axes.
    const double dotsPerMm = painter.device()->logicalDpiX() / kMillimetresPerInch;
    PageContent content{pageNumber, {}};
    // The rows of the whole page are gathered before anything is painted, so a header painted
    // first can already list the rows of the details below it.
    for (const PlacedBand &placed : page)
        if (placed.band->row >= 0)
            content.rows.push_back(placed.band->row);
    for (const PlacedBand &placed : page)
        paintBand(painter, texts, *placed.band, placed.top, content, dotsPerMm);
}

} // namespace

// Measures at 1200 dots per inch, about 47.24 dots per millimetre, on a 1-pixel image that is made
// once and serves only for its resolution. The result is in millimetres and is at least one line
// high, even for an empty text.
double wrappedHeight(const Font &font, double width, const QString &text) {
    constexpr double kDotsPerMm = 1200 / kMillimetresPerInch;
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        image.setDotsPerMeterX(static_cast<int>(kDotsPerMm * 1000));
        image.setDotsPerMeterY(static_cast<int>(kDotsPerMm * 1000));
        return image;
    }();
    const QFontMetricsF metrics(qtFont(font), &device);
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, width * kDotsPerMm, 1e9),
                                               Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    return std::max(bounds.height(), metrics.lineSpacing()) / kDotsPerMm;
}

std::vector<Page> paginate(const Report &report) {
    // With the default margins on a portrait page the content is 277 mm high, so a 10 mm footer
    // starts at 267.
    const double footerTop = report.contentHeight() - report.pageFooter.height;
    // Pagination starts with one page, so there is always at least one page even when the report
    // has no bands.
    std::vector<Page> pages(1);
    double y = 0;
    double bodyTop = 0; // where the bands after the page header start on the current page
    auto place = [&](const Band &band) {
        pages.back().push_back({&band, y});
        y += band.height;
    };
    auto placeHeader = [&]() {
        if (!report.pageHeader.isEmpty())
            place(report.pageHeader);
        bodyTop = y;
    };
    // A band that does not fit above the footer goes to the next page, unless the page holds nothing yet
    // beside its header: a band taller than a page stands alone and runs over.
    auto placeFlowing = [&](const Band &band) {
        // `y > bodyTop` forbids a page break while only the header stands on the page.
        if (y + band.height > footerTop && y > bodyTop) {
            pages.emplace_back();
            y = 0;
            placeHeader();
        }
        place(band);
    };

    if (!report.title.isEmpty())
        place(report.title);
    placeHeader();
    if (!report.title.isEmpty())
        bodyTop = 0; // a detail that does not fit under the title goes to the next page
    for (const Band &detail : report.details)
        placeFlowing(detail);
    if (!report.summary.isEmpty())
        placeFlowing(report.summary);
    // The footer is added last on each page, at the same position, so it is painted over anything
    // that ran down into it.
    if (!report.pageFooter.isEmpty())
        for (Page &page : pages)
            page.push_back({&report.pageFooter, footerTop});
    return pages;
}

void paintPage(QPainter &painter, const Page &page, int pageNumber) {
    // A new TextPainter is made for each call, so nothing cached is shared between calls.
    TextPainter texts(painter);
    paintPage(painter, texts, page, pageNumber);
}

bool render(const Report &report, QPagedPaintDevice &device) {
    // The layout is set before begin so that the first page already has the report's size and
    // orientation.
    device.setPageLayout(report.pageLayout());
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const std::vector<Page> pages = paginate(report);
    TextPainter texts(painter);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            // Every page after the first starts a new device page, and the painter's state is then
            // set again.
            device.newPage();
            texts.newPage();
        }
        paintPage(painter, texts, pages[i], static_cast<int>(i) + 1);
    }
    // The result of end() is returned, so a failure to finish the output also returns false.
    return painter.end();
}

bool renderToPdf(const Report &report, const QString &path, QString *error) {
    try {
        FileWriter file(path);
        {
            // The inner scope destroys the PDF writer before the file is committed.
            QPdfWriter writer(&file.device());
            writer.setTitle(report.caption);
            writer.setCreator(QStringLiteral("Talvane"));
            // On failure the function returns before commit is reached.
            if (!render(report, writer)) {
                if (error)
                    *error = QStringLiteral("Le fichier PDF « %1 » ne peut pas être écrit.").arg(path);
                return false;
            }
        }
        file.commit();
        return true;
    } catch (const FileError &e) {
        if (error)
            *error = e.message();
        return false;
    }
}

} // namespace report
