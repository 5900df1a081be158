/*
 * Writes rows of an export source to a new .xlsx workbook through libxlsxwriter. exportRows fits
 * the row settings to the source's current row count and picks the columns, their kinds and their
 * titles. It then writes a title row and one line per source row through a Workbook, converting
 * each value with writeCell. The workbook goes to a path handed over by a FileWriter, and the
 * writer commits it to its target only after the workbook has closed without error.
 */
#include "exchange/GWGExporterXL.h"

#include "data/FileError.h"
#include "data/FileWriter.h"

#include "data/Win1252.h"
#include "exchange/XlsxWriterLibrary.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUuid>
#include <algorithm>
#include <optional>

namespace {

// Auto leaves the format open: exportRows replaces it with the field's own type, and a field of
// type Other keeps Auto, so writeCell then decides from each value's type.
enum class Kind { Auto, Text, Number, Date };

struct OutColumn {
    int field;
    QString title;
    Kind kind;
};

// A small text file as UTF-8 when it is valid UTF-8, else as Windows-1252.
QStringList readTextLines(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ExportError(QStringLiteral("Fichier « %1 » illisible : %2").arg(path, f.errorString()));
    QByteArray data = f.readAll();
    // Three leading marker bytes are dropped when present, so they do not stick to the first field
    // name.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    // Stateless decoding checks the whole buffer; one invalid sequence sends the whole text to the
    // Windows-1252 decoder instead, never a mix of both.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (utf8.hasError())
        text = win1252::decode(data);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.split(QLatin1Char('\n'));
}

// The column file: one field a line, in the order sent, optionally "=Texte", "=Nombre" or "=Date" to choose
// its format; blank lines, "[section]" lines and lines starting with ';' or '#' are ignored.
std::vector<OutColumn> readColumnFile(const QString &path, const ExportSource &source) {
    std::vector<OutColumn> out;
    const QStringList lines = readTextLines(path);
    // Ignored lines are counted too, so the line numbers in the messages (i + 1) match the file as
    // an editor shows it.
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')) ||
            line.startsWith(QLatin1Char('[')))
            continue;
        // Text before the first '=' is the field and text after it the format, so "MONTANT =
        // Nombre" gives MONTANT and "nombre"; a line without '=' gives an empty format, kept as
        // Auto.
        const QString name = line.section(QLatin1Char('='), 0, 0).trimmed();
        const QString kind = line.section(QLatin1Char('='), 1).trimmed().toLower();
        const int field = source.fieldIndex(name);
        if (field < 0)
            throw ExportError(
                QStringLiteral("Fichier de colonnes « %1 », ligne %2 : le champ « %3 » n'existe pas.")
                    .arg(QFileInfo(path).fileName())
                    .arg(i + 1)
                    .arg(name));
        Kind k = Kind::Auto;
        if (kind == QLatin1String("texte") || kind == QLatin1String("text") || kind == QLatin1String("t"))
            k = Kind::Text;
        else if (kind == QLatin1String("nombre") || kind == QLatin1String("number") ||
                 kind == QLatin1String("n"))
            k = Kind::Number;
        else if (kind == QLatin1String("date") || kind == QLatin1String("d"))
            k = Kind::Date;
        else if (!kind.isEmpty())
            throw ExportError(
                QStringLiteral("Fichier de colonnes « %1 », ligne %2 : format « %3 » inconnu (Texte, "
                               "Nombre ou Date).")
                    .arg(QFileInfo(path).fileName())
                    .arg(i + 1)
                    .arg(kind));
        out.push_back({field, source.fieldName(field), k});
    }
    // A file holding only ignored lines would give a workbook without columns, so it is refused.
    if (out.empty())
        throw ExportError(QStringLiteral("Fichier de colonnes « %1 » : aucun champ à exporter.")
                              .arg(QFileInfo(path).fileName()));
    return out;
}

Kind naturalKind(const ExportSource &source, int field) {
    switch (source.fieldType(field)) {
    case ExportSource::FieldType::Text: return Kind::Text;
    case ExportSource::FieldType::Number: return Kind::Number;
    case ExportSource::FieldType::Date: return Kind::Date;
    case ExportSource::FieldType::Other: break;
    }
    return Kind::Auto;
}

// Owns one workbook with a single worksheet and three formats shared by all cells. In
// constant-memory mode the library flushes a row once a later row is begun, so the exporter sets
// the columns, then writes the title row, then the data rows strictly in order.
class Workbook {
public:
    explicit Workbook(const QString &path)
        : m_lib(XlsxWriterLibrary::get()), m_path(QFile::encodeName(path)) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE; // rows go to disk as they are written
        // The folder name is kept in a member, so the pointer put in the options stays valid for
        // the workbook's life.
        m_tmp = QFile::encodeName(QDir::tempPath());
        options.tmpdir = m_tmp.data();
        m_book = m_lib.workbookNew(m_path.constData(), &options);
        if (!m_book)
            throw ExportError(QStringLiteral("Impossible de créer le classeur « %1 ».").arg(path));
        m_sheet = m_lib.addWorksheet(m_book, nullptr);
        text = m_lib.addFormat(m_book);
        m_lib.setNumFormat(text, "@");
        date = m_lib.addFormat(m_book);
        m_lib.setNumFormat(date, "dd/mm/yyyy");
        dateTime = m_lib.addFormat(m_book);
        m_lib.setNumFormat(dateTime, "dd/mm/yyyy hh:mm:ss");
    }
    // A workbook still open when an exception leaves the export is closed here, its error ignored;
    // close() clears m_book, so a workbook is not closed twice.
    ~Workbook() {
        if (m_book)
            m_lib.close(m_book);
    }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;
    lxw_worksheet *sheet() const { return m_sheet; }
    // Positions are reported 1-based: row 0, column 2 reads "Ligne 1, colonne 3".
    void check(lxw_error error, int row, int column) const {
        if (error != LXW_NO_ERROR)
            throw ExportError(QStringLiteral("Ligne %1, colonne %2 du classeur : %3")
                                  .arg(row + 1)
                                  .arg(column + 1)
                                  .arg(QString::fromUtf8(m_lib.errorText(error))));
    }
    void close() {
        const lxw_error error = m_lib.close(m_book);
        m_book = nullptr;
        if (error != LXW_NO_ERROR)
            throw ExportError(QStringLiteral("Impossible d'écrire le classeur « %1 » : %2")
                                  .arg(QFile::decodeName(m_path), QString::fromUtf8(m_lib.errorText(error))));
    }
    lxw_format *text = nullptr;
    lxw_format *date = nullptr;
    lxw_format *dateTime = nullptr;

    const XlsxWriterLibrary &lib() const { return m_lib; }

private:
    const XlsxWriterLibrary &m_lib;
    QByteArray m_path;
    QByteArray m_tmp;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
};

// Milliseconds go into the fractional seconds: 12 s 500 ms gives 12.5.
lxw_datetime toLxw(const QDateTime &dt) {
    return {dt.date().year(), dt.date().month(),  dt.date().day(),
            dt.time().hour(), dt.time().minute(), dt.time().second() + dt.time().msec() / 1000.0};
}

// Where a value must go in as text: a date at midnight shows without its time, and doubles use 15
// significant digits, so 0.1 + 0.2 shows as 0.3.
QString plainText(const QVariant &v) {
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("dd/MM/yyyy"))
                                        : dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    if (v.typeId() == QMetaType::Bool) // a dBase logical, as the export window's grid shows it
        return v.toBool() ? QStringLiteral("Oui") : QStringLiteral("Non");
    return v.toString();
}

// A null value leaves the cell blank. A Text column, or an Auto column whose value is neither date
// nor number, gets a string in the text format; a date gets a date cell unless the column is
// Number; everything else goes to the numeric branch.
void writeCell(Workbook &book, int row, int column, const QVariant &v, Kind kind) {
    if (v.isNull())
        return;
    lxw_worksheet *ws = book.sheet();
    const auto r = static_cast<lxw_row_t>(row);
    const auto c = static_cast<lxw_col_t>(column);
    const int type = v.typeId();
    const bool isDate = type == QMetaType::QDateTime || type == QMetaType::QDate;
    const bool isNumber = type == QMetaType::Double || type == QMetaType::Int ||
                          type == QMetaType::LongLong || type == QMetaType::Float || type == QMetaType::Short;
    if (kind == Kind::Text || (kind == Kind::Auto && !isDate && !isNumber)) {
        // A cell holds at most 32767 characters.
        const QByteArray utf8 = plainText(v).left(32767).toUtf8();
        book.check(book.lib().writeString(ws, r, c, utf8.constData(), book.text), row, column);
    } else if (isDate && kind != Kind::Number) {
        const QDateTime dt = v.toDateTime();
        lxw_datetime d = toLxw(dt);
        // Such a date is written as its dd/MM/yyyy text in the text format.
        if (dt.date().year() < 1900) { // before the spreadsheet's calendar
            const QByteArray utf8 = plainText(v).toUtf8();
            book.check(book.lib().writeString(ws, r, c, utf8.constData(), book.text), row, column);
        } else {
            book.check(
                book.lib().writeDatetime(ws, r, c, &d, dt.time() == QTime(0, 0) ? book.date : book.dateTime),
                row, column);
        }
    } else {
        // Numbers go in as they are; any other value, including a non-date in a Date column, is
        // parsed from its trimmed text in the C locale, so " 42 " gives 42, while "12,5" fails and
        // stays a string.
        bool ok = isNumber;
        const double d = isNumber ? v.toDouble() : v.toString().trimmed().toDouble(&ok);
        if (ok) {
            book.check(book.lib().writeNumber(ws, r, c, d, nullptr), row, column);
        } else {
            const QByteArray utf8 = plainText(v).left(32767).toUtf8();
            book.check(book.lib().writeString(ws, r, c, utf8.constData(), nullptr), row, column);
        }
    }
}

} // namespace

void GWGExporterXL::setSource(Dataset *source) {
    m_source = source ? std::make_shared<DatasetExportSource>(*source) : nullptr;
    m_dataset = source;
}

void GWGExporterXL::setSource(std::shared_ptr<ExportSource> source) {
    m_source = std::move(source);
    m_dataset = nullptr;
}

// With last row 5, setFirstRow(10) gives first and last 10 and rows 1; first 1 with last 70000
// keeps rows at 65535.
void GWGExporterXL::setFirstRow(int row) {
    m_firstRow = std::max(1, row);
    if (m_firstRow > m_lastRow)
        m_lastRow = m_firstRow;
    m_rows = std::clamp(m_lastRow - m_firstRow + 1, 1, kMaxRows);
}

void GWGExporterXL::setLastRow(int row) {
    m_lastRow = std::max(1, row);
    if (m_lastRow < m_firstRow)
        m_firstRow = m_lastRow;
    m_rows = std::clamp(m_lastRow - m_firstRow + 1, 1, kMaxRows);
}

void GWGExporterXL::setRows(int rows) {
    m_rows = std::clamp(rows, 1, kMaxRows);
    m_lastRow = m_firstRow + m_rows - 1;
}

// Only the extension's case is ignored: "Bilan.XLS" becomes "Bilan.XLSx".
QString GWGExporterXL::savePath() const {
    if (saveFile.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        return saveFile + QLatin1Char('x');
    return saveFile;
}

// 75250 ms gives 1, 15 and 250, shown as "01:15.250"; minutes are padded to two digits but not
// capped.
QString GWGExporterXL::statusText(int rowsSent, qint64 elapsedMs) {
    const qint64 minutes = elapsedMs / 60000;
    const qint64 seconds = elapsedMs / 1000 % 60;
    const qint64 millis = elapsedMs % 1000;
    return QStringLiteral("Lignes envoyées : %1 en %2:%3.%4")
        .arg(rowsSent)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(millis, 3, 10, QLatin1Char('0'));
}

QString GWGExporterXL::exportRows(const ProgressHandler &progress) {
    QElapsedTimer timer;
    timer.start();
    if (!m_source || !m_source->isOpen())
        throw ExportError(QStringLiteral("Aucune table ouverte à exporter."));
    const ExportSource &source = *m_source;
    if (saveAfterExport && saveFile.trimmed().isEmpty())
        throw ExportError(QStringLiteral("Aucun fichier de sauvegarde n'est indiqué."));

    // The row settings against the source as it is now.
    const int count = source.rowCount();
    // The settings themselves change: with 50 rows and first row 60, first row goes back to 1, and
    // rows and last row are cut to 50 (to 1 for an empty source).
    if (m_firstRow > count)
        m_firstRow = 1;
    if (m_rows > count)
        m_rows = std::max(count, 1);
    if (m_lastRow > count)
        m_lastRow = std::max(count, 1);
    const int first = m_firstRow - 1;
    // first is 0-based: first row 40 and rows 50 on 50 rows send min(50, 50 - 39) = 11 rows; an
    // empty source sends none.
    const int sent = count == 0 ? 0 : std::min(m_rows, count - first);

    std::vector<OutColumn> columns;
    if (!columnFile.isEmpty() && QFileInfo(columnFile).isFile()) {
        columns = readColumnFile(columnFile, source);
    } else {
        for (int f = 0; f < source.fieldCount(); ++f)
            columns.push_back({f, source.fieldName(f), Kind::Auto});
    }
    for (OutColumn &c : columns)
        if (c.kind == Kind::Auto)
            c.kind = naturalKind(source, c.field);
    if (!titlesFile.isEmpty() && QFileInfo(titlesFile).isFile()) {
        // Only the first line counts, split on tabs; a blank title keeps the field name, and
        // titles beyond the column count are ignored.
        const QStringList titles = readTextLines(titlesFile).value(0).split(QLatin1Char('\t'));
        for (std::size_t i = 0; i < columns.size() && i < static_cast<std::size_t>(titles.size()); ++i)
            if (!titles[static_cast<qsizetype>(i)].trimmed().isEmpty())
                columns[i].title = titles[static_cast<qsizetype>(i)].trimmed();
    }

    const QString target = saveAfterExport
                               ? savePath()
                               : QDir(QDir::tempPath())
                                     .filePath(QStringLiteral("Export-%1.xlsx")
                                                   .arg(QUuid::createUuid().toString(QUuid::Id128).left(12)));
    // Written beside the target and put in its place only when complete: a failed export leaves an earlier
    // workbook of that name as it was.
    if (!QFileInfo(target).absoluteDir().exists())
        throw ExportError(QStringLiteral("Le dossier du fichier « %1 » n'existe pas.").arg(target));
    // The workbook library writes the temporary by its name; the writer syncs it and renames it into place.
    std::optional<FileWriter> file;
    try {
        file.emplace(target);
    } catch (const FileError &e) {
        throw ExportError(e.message());
    }
    const QString partial = file->handOver();
    {
        // The workbook lives only in this scope, so it is finished by close() or by its destructor
        // before the file is committed.
        Workbook book(partial);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const auto c = static_cast<lxw_col_t>(i);
            // The width is the larger of the title length and the field's display width, held
            // between 8 and 60: a 3-letter title on a field of width 2 gets 8.
            const double width = std::clamp<double>(
                std::max<double>(columns[i].title.size(), source.displayWidth(columns[i].field)), 8, 60);
            book.check(book.lib().setColumn(book.sheet(), c, c, width,
                                            columns[i].kind == Kind::Text ? book.text : nullptr),
                       0, static_cast<int>(i));
        }
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const QByteArray title = columns[i].title.toUtf8();
            book.check(book.lib().writeString(book.sheet(), 0, static_cast<lxw_col_t>(i), title.constData(),
                                              nullptr),
                       0, static_cast<int>(i));
        }
        // 250 rows give step 2: progress at rows 2, 4 … 250, with percent (r + 1) * 100 / 250.
        const int step = std::max(1, sent / 100);
        for (int r = 0; r < sent; ++r) {
            for (std::size_t i = 0; i < columns.size(); ++i)
                writeCell(book, r + 1, static_cast<int>(i), source.value(first + r, columns[i].field),
                          columns[i].kind);
            if (progress && ((r + 1) % step == 0 || r + 1 == sent))
                progress({sent ? (r + 1) * 100 / sent : 100, timer.elapsed(), r + 1});
        }
        // Close errors are raised here, before commit, so a workbook that failed to close is not
        // put in place.
        book.close();
    } // an error on the way leaves the writer to remove the temporary
    try {
        file->commit();
    } catch (const FileError &e) {
        throw ExportError(e.message());
    }
    // With no row the loop never reported, so the caller still gets a final 100%.
    if (progress && sent == 0)
        progress({100, timer.elapsed(), 0});
    return target;
}
