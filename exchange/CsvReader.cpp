/*
 * Reads a delimited text file as one sheet of rows for the spreadsheet import. The constructor
 * loads the whole file, drops a UTF-8 byte order mark, picks UTF-8 or Windows-1252 by a trial
 * decode, and guesses the delimiter when none is given. readRows feeds the bytes to libcsv one
 * line at a time. Its callbacks gather fields into a Collector and hand each non-empty record to
 * the handler, which stops the read by returning false. Faults are reported with the line, and
 * where known the column, of the file.
 */
#include "exchange/CsvReader.h"

#include "data/Win1252.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cstdlib>
#include <csv.h>

namespace {

// Beyond this a text file is not an accountant's export but a mistake; reading it whole would exhaust memory.
constexpr qint64 kMaxTextFile = 1024LL * 1024 * 1024;

// Counts each candidate outside quotes in the first record only, which ends at the first line
// break outside quotes. For the header a;b,c;d there are 2 semicolons and 1 comma, giving ';'. On
// a tie the earlier candidate wins, and a record with none of them gives ';'.
char guessDelimiter(const QByteArray &data) {
    int counts[3] = {0, 0, 0};
    const char candidates[3] = {';', ',', '\t'};
    bool quoted = false;
    for (char c : data) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted)
            for (int i = 0; i < 3; ++i)
                counts[i] += c == candidates[i];
    }
    int best = 0;
    for (int i = 1; i < 3; ++i)
        if (counts[i] > counts[best])
            best = i;
    return counts[best] > 0 ? candidates[best] : ';';
}

// libcsv treats tab as a blank by default and would trim it from field edges; with tab as the
// delimiter only the space may count as a blank.
int onlyBlank(unsigned char c) {
    return c == CSV_SPACE;
}

} // namespace

CsvReader::CsvReader(const QString &path, char delimiter) : SpreadsheetReader(path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("impossible de l'ouvrir (%1).").arg(file.errorString()));
    if (file.size() > kMaxTextFile)
        fail(QStringLiteral("fichier texte trop volumineux (%1 octets).").arg(file.size()));
    m_data = file.readAll();
    if (m_data.startsWith("\xEF\xBB\xBF"))
        m_data.remove(0, 3);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(m_data); // decoding happens on conversion to QString
    // A single invalid UTF-8 sequence anywhere makes the whole file decode as Windows-1252.
    m_utf8 = !decoder.hasError();
    m_delimiter = delimiter ? delimiter : guessDelimiter(m_data);
}

QStringList CsvReader::sheets() const {
    return {QFileInfo(path()).completeBaseName()};
}

namespace {

// State shared by the libcsv callbacks through their data pointer, read back by readRows after
// each slice is parsed.
struct Collector {
    const SpreadsheetReader::RowHandler *handler = nullptr;
    bool utf8 = true;
    int line = 1;        // line of the text being parsed
    int recordStart = 1; // line after the last record ended
    SheetRow row;
    bool stopped = false;
    bool tooWide = false;
    int longField = -1; // the column of a field longer than a cell holds
};

// libcsv grows the buffer of a field through this: a field of 32,767 characters takes at most 3 bytes a
// character, so a larger buffer is refused and the parse ends with CSV_ENOMEM, reported as a long field.
void *boundedRealloc(void *buffer, size_t size) {
    return size > 3 * static_cast<size_t>(kMaxCellChars) + 16 ? nullptr : std::realloc(buffer, size);
}

void onField(void *field, size_t size, void *data) {
    auto *c = static_cast<Collector *>(data);
    // Once a record has faulted, its remaining fields are ignored; readRows raises the fault after
    // csv_parse returns.
    if (c->stopped || c->tooWide || c->longField >= 0)
        return;
    // The number is taken at the first field, so a record whose quoted field spans several lines
    // carries the line where it began.
    if (c->row.cells.isEmpty())
        c->row.number = c->line;
    if (c->row.cells.size() >= kMaxColumns) {
        c->tooWide = true;
        return;
    }
    const auto *bytes = static_cast<const char *>(field);
    const auto n = static_cast<qsizetype>(size);
    const QString text = c->utf8 ? QString::fromUtf8(bytes, n) : win1252::decode(bytes, n);
    if (text.size() > kMaxCellChars) {
        c->longField = static_cast<int>(c->row.cells.size());
        return;
    }
    // Empty fields become null, the same as a cell left blank.
    c->row.cells.append(text.isEmpty() ? QVariant() : QVariant(text));
}

void onRow(int, void *data) {
    auto *c = static_cast<Collector *>(data);
    if (c->stopped || c->tooWide)
        return;
    // A record whose fields are all empty is not passed to the handler; the row is reset in either
    // case.
    bool empty = true;
    for (const QVariant &v : std::as_const(c->row.cells))
        empty = empty && v.isNull();
    if (!empty && !(*c->handler)(c->row))
        c->stopped = true;
    c->row = SheetRow();
    // recordStart places an unclosed quote found by csv_fini when the pending record has no field
    // yet.
    c->recordStart = c->line + 1;
}

} // namespace

void CsvReader::readRows(int sheet, const RowHandler &handler) {
    checkSheet(sheet);
    csv_parser parser;
    // CSV_STRICT rejects misplaced quotes, CSV_STRICT_FINI makes csv_fini fail on a quote left
    // open, and CSV_APPEND_NULL terminates each field buffer.
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_APPEND_NULL) != 0)
        fail(QStringLiteral("mémoire insuffisante pour le lire."));
    // Frees the parser on every exit from this function, including each fail below.
    struct Free {
        csv_parser *p;
        ~Free() { csv_free(p); }
    } freeParser{&parser};
    csv_set_delim(&parser, static_cast<unsigned char>(m_delimiter));
    csv_set_realloc_func(&parser, boundedRealloc);
    if (m_delimiter == '\t')
        csv_set_space_func(&parser, onlyBlank);

    Collector collector;
    collector.handler = &handler;
    collector.utf8 = m_utf8;
    const char *data = m_data.constData();
    const qsizetype size = m_data.size();
    qsizetype start = 0;
    // Line by line, so that a fault is placed on its line of the file.
    while (start < size && !collector.stopped) {
        // Each slice includes its newline; the last one may end without one. The parser keeps its
        // state between slices, so a quoted field continues across lines.
        qsizetype end = m_data.indexOf('\n', start);
        end = end < 0 ? size : end + 1;
        const auto length = static_cast<size_t>(end - start);
        const size_t parsed = csv_parse(&parser, data + start, length, onField, onRow, &collector);
        if (collector.tooWide)
            fail(QStringLiteral("ligne %1 : plus de %2 colonnes.").arg(collector.line).arg(kMaxColumns));
        if (collector.longField >= 0)
            checkCellLength(kMaxCellChars + 1, QStringLiteral("ligne %1, colonne %2")
                                                   .arg(collector.line)
                                                   .arg(columnLetters(collector.longField)));
        // Fewer bytes parsed than given means libcsv stopped on an error. Its position gives the
        // 1-based character within the line: with parsed 4 the fault is at character 5.
        if (parsed != length) {
            if (csv_error(&parser) == CSV_ENOMEM)
                checkCellLength(kMaxCellChars + 1,
                                QStringLiteral("ligne %1, colonne %2")
                                    .arg(collector.line)
                                    .arg(columnLetters(static_cast<int>(collector.row.cells.size()))));
            if (csv_error(&parser) == CSV_ETOOBIG)
                fail(QStringLiteral("ligne %1 : champ trop long.").arg(collector.line));
            fail(QStringLiteral("ligne %1, caractère %2 : guillemet mal placé (un champ entre guillemets "
                                "doit commencer et finir par un guillemet, et un guillemet à l'intérieur "
                                "s'écrit deux fois).")
                     .arg(collector.line)
                     .arg(parsed + 1));
        }
        // Counts lines of the file, including lines inside a quoted field.
        ++collector.line;
        start = end;
    }
    // After the handler stopped, csv_fini would deliver the pending record, so it is skipped.
    if (collector.stopped)
        return;
    // csv_fini delivers the last record when the file does not end with a newline, and fails only
    // when a quote is still open.
    if (csv_fini(&parser, onField, onRow, &collector) != 0)
        fail(QStringLiteral("ligne %1 : un guillemet ouvert n'est jamais refermé avant la fin du fichier.")
                 .arg(collector.row.number > 0 ? collector.row.number : collector.recordStart));
    if (collector.tooWide)
        fail(QStringLiteral("dernière ligne : plus de %1 colonnes.").arg(kMaxColumns));
    if (collector.longField >= 0)
        checkCellLength(kMaxCellChars + 1,
                        QStringLiteral("dernière ligne, colonne %1").arg(columnLetters(collector.longField)));
}
