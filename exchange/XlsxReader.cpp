/*
 * Reads .xlsx workbooks through a ZipPackage and turns their cells into QVariants. The constructor
 * first loads the sheet names and parts, the 1904 date flag, the shared-string table and the kind
 * shown by each cell style (number, date, date and time, time). readRows then streams one sheet's
 * XML and gives each row that holds a value to the caller's handler. Shared strings and styles are
 * looked up by their position in those tables, so the tables must be filled before any row is
 * read. Every fault is reported through fail, with the part and the cell concerned.
 */
#include "exchange/XlsxReader.h"

#include "exchange/ZipPackage.h"

#include <QDateTime>
#include <QDir>
#include <QXmlStreamReader>
#include <cmath>

namespace {

// Built-in number formats that show dates or times.
bool builtinDate(int id) {
    return (id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) ||
           (id >= 50 && id <= 58);
}
// Consulted only after custom formats, the date ids and id 22 have been ruled out.
bool builtinTime(int id) {
    return (id >= 18 && id <= 21) || (id >= 45 && id <= 47) || id == 32 || id == 33;
}

// What a format code shows, once its quoted texts, escapes and [colour] or [$-locale] parts are set aside.
int classifyFormat(const QString &code) {
    // Returns 0 for a number, 1 for a date, 2 for a date and time and 3 for a time. m is never
    // counted, since it may mean minutes or months: "mm:ss" is a time through its s, "mmm" alone
    // is a number, "yyyy-mm-dd hh:mm" gives 2 and "[h]:mm" gives 3 through its bracket.
    bool date = false, time = false, quoted = false, bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i].toLower();
        if (quoted) {
            quoted = c != QLatin1Char('"');
        } else if (bracket) {
            bracket = c != QLatin1Char(']');
            // Inside brackets only h and s count, so the d of a [Red] colour is not taken for a
            // date.
            if (c == QLatin1Char('h') || c == QLatin1Char('s'))
                time = true; // [h]:mm elapsed hours
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('[')) {
            bracket = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // The character after a backslash, _ or * is a literal or a fill character and is
            // stepped over.
            ++i;
        } else if (c == QLatin1Char(';')) {
            break; // the positive section decides
        } else if (c == QLatin1Char('y') || c == QLatin1Char('d')) {
            date = true;
        } else if (c == QLatin1Char('h') || c == QLatin1Char('s')) {
            time = true;
        }
    }
    return date ? (time ? 2 : 1) : (time ? 3 : 0);
}

// A cell reference ("BC12") split into its column index and row; false when malformed.
bool parseRef(QStringView ref, int *column, int *row) {
    // "BC12" stops at i = 2: column from "BC", row 12. "BC" alone or "12" alone is refused.
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter())
        ++i;
    if (i == 0 || i == ref.size())
        return false;
    *column = columnIndex(ref.left(i).toString());
    bool ok = false;
    *row = ref.mid(i).toInt(&ok);
    // A negative column from columnIndex counts as malformed, and the row must lie in 1..kMaxRows.
    return *column >= 0 && ok && *row >= 1 && *row <= kMaxRows;
}

} // namespace

QDateTime serialToDateTime(double serial, bool date1904) {
    // Serials before 1 March 1900 count the 29 February 1900 that never was.
    const QDate base = date1904 ? QDate(1904, 1, 1) : serial < 61 ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    const double days = std::floor(serial);
    // The fraction of a day becomes rounded milliseconds: 1.5 adds 43,200,000 ms, which is 12:00.
    // UTC keeps daylight saving from shifting the result.
    const qint64 msecs = std::llround((serial - days) * 86400000.0);
    return QDateTime(base.addDays(static_cast<qint64>(days)), QTime(0, 0), Qt::UTC).addMSecs(msecs);
}

XlsxReader::XlsxReader(const QString &path) : SpreadsheetReader(path) {
    // Each ZipPackage fault goes through this reader's fail, so archive errors carry the same
    // reporting as XML errors.
    m_zip = std::make_unique<ZipPackage>(path, [this](const QString &what) { fail(what); });
    // The workbook comes first because it sets m_names, m_parts and m_date1904. Strings and styles
    // follow, because readRows needs both.
    readWorkbook();
    readSharedStrings();
    readStyles();
}

XlsxReader::~XlsxReader() = default;

void XlsxReader::xmlFail(const QString &part, qint64 line, qint64 column, const QString &error) const {
    fail(QStringLiteral("partie « %1 », ligne %2, colonne %3 : XML invalide (%4).")
             .arg(part)
             .arg(line)
             .arg(column)
             .arg(error));
}

void XlsxReader::readWorkbook() {
    const QString workbook = QStringLiteral("xl/workbook.xml");
    QHash<QString, QString> targets;
    {
        const QString relsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
        QXmlStreamReader xml(m_zip->read(relsPart));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship"))
                targets.insert(xml.attributes().value(QLatin1String("Id")).toString(),
                               xml.attributes().value(QLatin1String("Target")).toString());
        }
        if (xml.hasError())
            xmlFail(relsPart, xml.lineNumber(), xml.columnNumber(), xml.errorString());
    }
    QXmlStreamReader xml(m_zip->read(workbook));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("workbookPr")) {
            const auto v = xml.attributes().value(QLatin1String("date1904"));
            m_date1904 = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (xml.name() == QLatin1String("sheet")) {
            const QXmlStreamAttributes a = xml.attributes();
            QString id;
            // The attribute is matched by its local name whatever its namespace prefix (r:id). If
            // several match, the last one wins.
            for (const QXmlStreamAttribute &attr : a)
                if (attr.name() == QLatin1String("id"))
                    id = attr.value().toString();
            const QString target = targets.value(id);
            if (target.isEmpty())
                fail(QStringLiteral("la feuille « %1 » n'a pas de partie dans l'archive.")
                         .arg(a.value(QLatin1String("name"))));
            m_names.append(a.value(QLatin1String("name")).toString());
            // An absolute target "/xl/worksheets/a.xml" loses its slash. A relative
            // "worksheets/a.xml" becomes "xl/worksheets/a.xml", and cleanPath resolves any "..".
            m_parts.append(target.startsWith(QLatin1Char('/'))
                               ? target.mid(1)
                               : QDir::cleanPath(QStringLiteral("xl/") + target));
        }
    }
    if (xml.hasError())
        xmlFail(workbook, xml.lineNumber(), xml.columnNumber(), xml.errorString());
    if (m_names.isEmpty())
        fail(QStringLiteral("le classeur n'a aucune feuille."));
}

void XlsxReader::readSharedStrings() {
    const QString part = QStringLiteral("xl/sharedStrings.xml");
    // The part is optional: without it, m_strings stays empty and any cell of type "s" will fail
    // in readRows.
    const QByteArray data = m_zip->readXml(part, true);
    if (data.isEmpty())
        return;
    QXmlStreamReader xml(data);
    QString current;
    // The depth of <rPh> elements, so that phonetic <t> texts are left out of the string.
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("si"))
                current.clear();
            else if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0) {
                // A <t> found anywhere in <si> is appended, so the runs of rich text are joined
                // into one string.
                current += xml.readElementText();
                // Checked as the text grows. m_strings.size() is the index that this string will
                // receive.
                checkCellLength(
                    current.size(),
                    QStringLiteral("partie « %1 », texte partagé n° %2").arg(part).arg(m_strings.size()));
            }
        } else if (xml.isEndElement()) {
            // A string's index in m_strings is its position among the <si> elements, which is the
            // number that cells of type "s" hold.
            if (xml.name() == QLatin1String("si"))
                m_strings.append(current);
            else if (xml.name() == QLatin1String("rPh"))
                --phonetic;
        }
    }
    if (xml.hasError())
        xmlFail(part, xml.lineNumber(), xml.columnNumber(), xml.errorString());
}

void XlsxReader::readStyles() {
    const QString part = QStringLiteral("xl/styles.xml");
    // Read optionally. Without styles, m_styles stays empty and every number stays a number.
    const QByteArray data = m_zip->read(part, true);
    if (data.isEmpty())
        return;
    QHash<int, int> custom; // numFmtId -> classifyFormat
    QXmlStreamReader xml(data);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == QLatin1String("numFmt")) {
                // Custom <numFmt> entries must be read before cellXfs, because each xf resolves
                // its id at the moment it is read.
                custom.insert(a.value(QLatin1String("numFmtId")).toInt(),
                              classifyFormat(a.value(QLatin1String("formatCode")).toString()));
            } else if (xml.name() == QLatin1String("cellXfs")) {
                // The flag keeps the xf entries of cellStyleXfs out of m_styles.
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                const int id = a.value(QLatin1String("numFmtId")).toInt();
                // A custom code takes precedence over a built-in id. A missing numFmtId reads as
                // 0, which is a number.
                const int kind = custom.contains(id) ? custom.value(id)
                                 : builtinDate(id)   ? 1
                                 : id == 22          ? 2
                                 : builtinTime(id)   ? 3
                                                     : 0;
                // The values 0 to 3 are cast straight to Kind, so they depend on its enumerators
                // having those values. A cell's s attribute indexes this vector.
                m_styles.push_back(static_cast<Kind>(kind));
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    if (xml.hasError())
        xmlFail(part, xml.lineNumber(), xml.columnNumber(), xml.errorString());
}

QVariant XlsxReader::numberCell(const QString &text, int style, const QString &part,
                                const QString &ref) const {
    bool ok = false;
    // Surrounding spaces are tolerated. Text that does not parse, and infinities or NaN, are
    // refused.
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        fail(QStringLiteral("partie « %1 », cellule %2 : nombre illisible « %3 ».").arg(part, ref, text));
    // A style index outside the table falls back to a plain number.
    const Kind kind =
        style >= 0 && style < static_cast<int>(m_styles.size()) ? m_styles[style] : Kind::Number;
    // Values below 0 or beyond the cap stay numbers even under a date style. For example, -1 with
    // a Date style returns -1.0.
    if (kind == Kind::Number || d < 0 || d > 2958465) // 31/12/9999
        return d;
    // Under a DateTime style, 1.5 returns 1 January 1900 12:00 UTC. Under a Time style, it returns
    // only 12:00.
    const QDateTime dt = serialToDateTime(d, m_date1904);
    switch (kind) {
    case Kind::Date: return dt.date();
    case Kind::DateTime: return dt;
    case Kind::Time: return dt.time();
    case Kind::Number: break;
    }
    return d;
}

void XlsxReader::readRows(int sheet, const RowHandler &handler) {
    // checkSheet validates the index before m_parts is indexed.
    checkSheet(sheet);
    const QString part = m_parts[sheet];
    // readXml refuses overlong text runs before the XML reader sees them.
    QXmlStreamReader xml(m_zip->readXml(part));
    SheetRow row;
    int lastRow = 0;
    int column = -1;
    // A row whose cells are all null is dropped without calling the handler, and reading
    // continues.
    auto flush = [&]() {
        bool empty = true;
        for (const QVariant &v : std::as_const(row.cells))
            empty = empty && v.isNull();
        const bool go = empty || handler(row);
        row = SheetRow();
        return go;
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("row")) {
            // A handler that returns false ends the reading here, and the rest of the part is not
            // checked.
            if (!flush())
                return;
            continue;
        }
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            const auto r = xml.attributes().value(QLatin1String("r"));
            bool ok = true;
            // A row without r follows the previous one. Rows must strictly increase, so the first
            // row is at least 1, and duplicate or backward numbers fail.
            const int number = r.isEmpty() ? lastRow + 1 : r.toInt(&ok);
            if (!ok || number <= lastRow || number > kMaxRows)
                fail(QStringLiteral("partie « %1 », ligne XML %2 : numéro de ligne invalide « %3 ».")
                         .arg(part)
                         .arg(xml.lineNumber())
                         .arg(r));
            row.number = lastRow = number;
            // Cells without r count on from column A (index 0) in each row.
            column = -1;
        } else if (xml.name() == QLatin1String("c")) {
            // row.number is set only by a <row> start, to at least 1.
            if (row.number == 0)
                fail(QStringLiteral("partie « %1 », ligne XML %2 : cellule hors d'une ligne.")
                         .arg(part)
                         .arg(xml.lineNumber()));
            const QXmlStreamAttributes a = xml.attributes();
            const QString ref = a.value(QLatin1String("r")).toString();
            if (ref.isEmpty()) {
                // A cell without r takes the column after the previous cell, which may itself have
                // come from a reference.
                ++column;
            } else {
                int refRow = 0;
                if (!parseRef(ref, &column, &refRow) || refRow != row.number)
                    fail(QStringLiteral("partie « %1 », ligne %2 : référence de cellule invalide « %3 ».")
                             .arg(part)
                             .arg(row.number)
                             .arg(ref));
            }
            // Checked for both referenced and counted columns.
            if (column >= kMaxColumns)
                fail(QStringLiteral("partie « %1 », ligne %2 : plus de %3 colonnes.")
                         .arg(part)
                         .arg(row.number)
                         .arg(kMaxColumns));
            const QString type = a.value(QLatin1String("t")).toString();
            // A missing s reads as 0, the first xf.
            const int style = a.value(QLatin1String("s")).toInt();
            // A cell without r is named from its counted column, e.g. column 2 on row 5 as "C5" if
            // columnLetters maps 2 to C.
            const QString where = ref.isEmpty() ? columnLetters(column) + QString::number(row.number) : ref;
            QString value;
            bool hasValue = false;
            // The cell's children: <v>, <f>, <is><t>..</t></is>.
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("v")) {
                    value = xml.readElementText();
                    hasValue = true;
                } else if (xml.name() == QLatin1String("is")) {
                    while (xml.readNextStartElement()) {
                        if (xml.name() == QLatin1String("t")) {
                            value += xml.readElementText();
                        } else if (xml.name() == QLatin1String("r")) {
                            while (xml.readNextStartElement())
                                if (xml.name() == QLatin1String("t"))
                                    value += xml.readElementText();
                                else
                                    xml.skipCurrentElement();
                        } else {
                            xml.skipCurrentElement();
                        }
                    }
                    hasValue = true;
                } else {
                    xml.skipCurrentElement();
                }
            }
            // A parse error leaves the loop, and the error is reported after it with its position.
            if (xml.hasError())
                break;
            checkCellLength(value.size(), QStringLiteral("partie « %1 », cellule %2").arg(part, where));
            QVariant cell;
            if (hasValue) {
                // "s" holds an index into the shared strings, e.g. "3" gives m_strings[3].
                if (type == QLatin1String("s")) {
                    bool ok = false;
                    const int index = value.toInt(&ok);
                    if (!ok || index < 0 || index >= m_strings.size())
                        fail(QStringLiteral("partie « %1 », cellule %2 : texte partagé n° « %3 » absent.")
                                 .arg(part, where, value));
                    cell = m_strings[index];
                } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str") ||
                           type == QLatin1String("e")) {
                    cell = value;
                } else if (type == QLatin1String("b")) {
                    // Only "1" is true. Any other text, including "true", is false.
                    cell = value.trimmed() == QLatin1String("1");
                } else if (type == QLatin1String("d")) {
                    QDateTime dt = QDateTime::fromString(value, Qt::ISODate);
                    if (!dt.isValid())
                        fail(QStringLiteral("partie « %1 », cellule %2 : date illisible « %3 ».")
                                 .arg(part, where, value));
                    // "2024-05-01T00:00:00" gives a QDate. Any time other than midnight gives a
                    // QDateTime.
                    cell = dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
                } else if (!value.isEmpty()) {
                    // Cells of type "n", and cells with no type, go through the style. An empty
                    // <v> stays null.
                    cell = numberCell(value, style, part, where);
                }
                // Empty text counts as no value, so that it does not make a row non-empty.
                if (cell.typeId() == QMetaType::QString && cell.toString().isEmpty())
                    cell = QVariant();
            }
            if (!cell.isNull()) {
                // Slots before the column are padded with nulls. A lone C5 gives [null, null,
                // value]. A repeated column overwrites the earlier value.
                while (row.cells.size() <= column)
                    row.cells.append(QVariant());
                row.cells[column] = cell;
            }
        }
    }
    if (xml.hasError())
        xmlFail(part, xml.lineNumber(), xml.columnNumber(), xml.errorString());
}
