/*
 * Checks a folder of declaration files, DECEMP_ with its recap table and the ANXEMP_ annex files,
 * record by record, and returns the problems found as French messages. FolderCheck::run lists the
 * folder and groups the files by the two digits of their year. For each year it reads DECEMP_
 * first, which yields the declarant block and the presence flags that the annex checks compare
 * against. Each annex file is streamed through forEachRecord and its L records are added to
 * recap::Sums. When every file was read and counted and the flags agree, compareRecap sets
 * DECEMP_'s recap lines against those sums; every message goes through problem(), which caps them
 * per file.
 */
#include "declaration/DeclarationCheck.h"

#include "data/ControlCharacters.h"
#include "data/Win1252.h"
#include "declaration/AnnexRecordRow.h"
#include "declaration/ControlBytes.h"
#include "declaration/DeclarationError.h"
#include "declaration/RecapLines.h"
#include "declaration/RecapSums.h"
#include "declaration/RecordFormats.h"
#include "declaration/RecordStream.h"
#include "declaration/RecordTemplate.h"
#include "declaration/RecordWriter.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sys/stat.h>

namespace {

// True for an empty view as well; used for zones that a layout fills with spaces or that may be
// left blank.
bool allBlanks(QByteArrayView v) {
    for (char c : v)
        if (c != ' ')
            return false;
    return true;
}

// The bytes of a file as a message shows them: control characters escaped (\x1B), so that a file cannot
// put escape sequences on the terminal of whoever reads the report.
QString printable(QByteArrayView v) {
    QString out;
    for (char c : v) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes 0x00 to 0x1F and 0x7F become a four-character escape, e.g. 0x09 gives \x09 after
        // padding to two hex digits; every other byte is taken as the Latin-1 character of that
        // code.
        if (u < 0x20 || u == 0x7F)
            out +=
                QStringLiteral("\\x") + QString::number(u, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            out += QChar(u);
    }
    return out;
}

// Every piece of a file shown in a message is escaped first, then quoted with French guillemets.
QString shown(QByteArrayView v) {
    return QStringLiteral("« %1 »").arg(printable(v));
}

// Recap amounts are stored in millimes: 1234567 is shown as 1234.567 dinars, with three decimals.
QString shownDinars(qint64 millimes) {
    return shownNumber(static_cast<double>(millimes) / 1000.0, 3);
}

// No honest file needs more messages than this; past it, the file's reading stops.
constexpr int kMaxProblemsPerFile = 100;

// Whether a zone holds the constant `text` of a layout, '#' standing for the annex number.
bool isConstant(QByteArrayView v, const char *text, int annex) {
    // Compares byte by byte and returns false at the first difference or when the text ends before
    // the zone; for text "L#" and annex 3, the zone must read "L3".
    for (qsizetype i = 0; i < v.size(); ++i) {
        const char expected = text[i] == '#' ? static_cast<char>('0' + annex) : text[i];
        if (text[i] == '\0' || v[i] != expected)
            return false;
    }
    // The text must also end where the zone ends, so a zone shorter than the constant does not
    // match.
    return text[v.size()] == '\0';
}

// Field positions are 1-based and inclusive: a field with first 4 and width 3 covers bytes 3 to 5
// of the view. Callers check the record's width first, since the slice must lie within it.
QByteArrayView at(QByteArrayView record, const Field &f) {
    return record.sliced(f.first - 1, f.width);
}

// A control character inside a record (a line break or a tab copied into a name) shifts every field after
// it; empty when the record holds none.
QString controlCharacterProblem(QByteArrayView record) {
    // The reported position is 1-based, and the character is named after decoding that one byte
    // from WIN1252.
    const qsizetype position = firstControlByte(record);
    if (position < 0)
        return {};
    return QStringLiteral("caractère de contrôle (%1) en position %2.")
        .arg(controlchars::name(win1252::decode(record.data() + position, 1).at(0).unicode()))
        .arg(position + 1);
}

// The company block that every record of the declaration repeats.
struct Declarant {
    QByteArray code, exercice;
};

// What the recap cross-check needs of DECEMP_: its recap records, one per line of the table (empty when
// missing or unreadable).
struct Declaration {
    std::optional<QByteArray> flags;
    std::vector<QByteArray> recap;
};

// The files of one generation share one modification time, and DECEMP_ takes its name after its annex
// files: an annex file modified after DECEMP_ comes from a later run that stopped before putting its
// DECEMP_ in place (or was edited since), and does not belong with this DECEMP_. The leeway allows for
// file systems and archives that keep times to two seconds.
QStringList annexFilesNewerThanDeclaration(const QDir &dir, const QString &suffix, const QString &declaration,
                                           const std::map<int, QString> &annexes) {
    // Example: DECEMP_ modified at 10:00:00 and an annex at 10:00:03 differ by 3000 ms, which is
    // over the leeway, so the annex is reported; at 10:00:02 it is not.
    constexpr qint64 kLeewayMs = 2000;
    const QDateTime declared = QFileInfo(dir.filePath(declaration + suffix)).lastModified();
    QStringList problems;
    for (const auto &[annex, name] : annexes) {
        const QDateTime modified = QFileInfo(dir.filePath(name + suffix)).lastModified();
        if (declared.msecsTo(modified) > kLeewayMs)
            problems << QStringLiteral("%1 : modifié le %2, après %3 (%4) : il vient d'une génération "
                                       "plus récente que %3, qui n'a pas été menée à son terme ; générez "
                                       "de nouveau les fichiers.")
                            .arg(name, modified.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), declaration,
                                 declared.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    }
    return problems;
}

// One check of one folder: run() drives it once, and the problems of every file accumulate in
// m_problems in the order they were found.
class FolderCheck {
public:
    FolderCheck(QString folder, bool fieldByField, QString suffix = {}, QString year = {},
                std::set<int> correctedLines = {})
        : m_folder(std::move(folder)), m_dir(m_folder), m_fieldByField(fieldByField),
          m_suffix(std::move(suffix)), m_year(std::move(year)), m_correctedLines(std::move(correctedLines)) {}
    QStringList run();

private:
    // `numbers`: the numbers `prepare` read from a record it found clean (framed by CR LF, without control
    // characters), null for any other record.
    using RecordHandler =
        std::function<void(int index, QByteArrayView record, bool last, const qint64 *numbers)>;
    // Hands the records of a file to `handler` one at a time, reporting their framing; false when the file
    // could not be read to its end. `prepare` is done on each record by the reading thread (RecordStream).
    bool forEachRecord(const QString &name, int maxWidth, const RecordHandler &handler, int numberCount = 0,
                       const RecordStream::Prepare &prepare = {});
    void problem(const QString &file, int record, const Field *f, const QString &text);
    // The fields of a record of the given format that need no other record; returns false when the
    // record's length forbids reading its fields.
    bool checkFields(const QString &file, int index, QByteArrayView record, const RecordFormat &format,
                     int annex, const Declarant &declarant);
    Declaration checkDeclaration(const QString &file, const QString &year, Declarant *declarant);
    // Also adds the annex's L records to the recap sums; false when some could not be counted.
    bool checkAnnex(const QString &file, int annex, const QString &year, const Declarant &declarant,
                    recap::Sums *recapSums);
    void addToRecap(const QString &file, int index, AnnexRecordRow *row, recap::Sums *sums, bool *counted);
    // The DECEMP_ presence flags against the annex files present; false when they disagree.
    bool checkPresence(const QString &declaration, const QString &year, const QByteArray &flags,
                       const std::map<int, QString> &present);
    void compareRecap(const QString &file, const std::vector<QByteArray> &recap, const recap::Sums &sums);

    QString m_folder; // as given: QDir turns an empty name into "."
    QDir m_dir;
    // The files checked are named as the set names them followed by this (a run's temporaries); messages
    // name them without it.
    bool m_fieldByField;
    QString m_suffix;
    QString m_year; // the two digits of the only fiscal year checked; empty for every year
    // Recap lines the user corrected and chose to keep: not compared with the annexes.
    std::set<int> m_correctedLines;
    QStringList m_problems;
    QString m_file; // the file whose problems are being counted
    // Problems counted for m_file so far; reset when problem() or forEachRecord moves on to
    // another file.
    int m_fileProblems = 0;
};

void FolderCheck::problem(const QString &file, int record, const Field *f, const QString &text) {
    // Counting restarts whenever the file named changes, so the cap applies to each file
    // separately.
    if (file != m_file) {
        m_file = file;
        m_fileProblems = 0;
    }
    // Past the cap, problems are dropped. The hundredth is replaced by the line saying the reading
    // stops, so a file shows at most 99 problems of its own plus that line.
    if (++m_fileProblems > kMaxProblemsPerFile)
        return;
    if (m_fileProblems == kMaxProblemsPerFile) {
        m_problems << QStringLiteral("%1 : plus de %2 anomalies, la lecture du fichier s'arrête là.")
                          .arg(file)
                          .arg(kMaxProblemsPerFile);
        return;
    }
    // The message names a position range for a field wider than one byte, a single position
    // otherwise, only the record when there is no field, and only the file for record 0.
    if (f && f->width > 1)
        m_problems << QStringLiteral("%1, enregistrement %2, positions %3-%4 : %5")
                          .arg(file)
                          .arg(record)
                          .arg(f->first)
                          .arg(f->last())
                          .arg(text);
    else if (f)
        m_problems << QStringLiteral("%1, enregistrement %2, position %3 : %4")
                          .arg(file)
                          .arg(record)
                          .arg(f->first)
                          .arg(text);
    else if (record > 0)
        m_problems << QStringLiteral("%1, enregistrement %2 : %3").arg(file).arg(record).arg(text);
    else
        m_problems << QStringLiteral("%1 : %2").arg(file, text);
}

bool FolderCheck::forEachRecord(const QString &name, int maxWidth, const RecordHandler &handler,
                                int numberCount, const RecordStream::Prepare &prepare) {
    // The path on disk carries the suffix; messages and m_file use the bare name.
    const QString path = m_dir.filePath(name + m_suffix);
    m_file = name;
    m_fileProblems = 0;
    // A FIFO or socket is refused before any stream is opened on it; a failed stat is left for
    // RecordStream to report.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0 &&
        (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))) {
        problem(name, 0, nullptr, QStringLiteral("ce n'est pas un fichier ordinaire."));
        return false;
    }
    // maxWidth bounds a record; a longer one ends the reading with TooLong.
    RecordStream stream(path, maxWidth, numberCount, prepare);
    QByteArrayView record;
    RecordStream::Ending ending = RecordStream::Ending::None;
    RecordStream::State state = stream.next(&record, &ending);
    int index = 0;
    while (state == RecordStream::State::Record) {
        ++index;
        // Only a record that the prepare step handled and that ended with CR LF counts as clean.
        // Its numbers are handed to the handler, and it is not searched again for control
        // characters.
        const bool clean = stream.prepared() && ending == RecordStream::Ending::CrLf;
        if (ending == RecordStream::Ending::LfOnly)
            problem(name, index, nullptr, QStringLiteral("fin d'enregistrement LF sans CR."));
        else if (ending == RecordStream::Ending::None)
            problem(name, index, nullptr,
                    QStringLiteral("le dernier enregistrement n'est pas terminé par CR LF."));
        if (!clean)
            if (const QString control = controlCharacterProblem(record); !control.isEmpty())
                problem(name, index, nullptr, control);
        // Whether this record is the file's last decides, in the annex check, that it must be a T
        // record.
        const bool last = stream.atEnd();
        handler(index, record, last, clean ? stream.numbers() : nullptr);
        // Checked after the handler, so the record that reaches the cap is still fully handled.
        if (m_fileProblems >= kMaxProblemsPerFile) {
            // The reading stops; the file counts as read to its end when that record was its last.
            state = last ? RecordStream::State::End : RecordStream::State::Record;
            break;
        }
        state = stream.next(&record, &ending);
    }
    // Returns true only when the file was read to its end and held at least one record; an
    // unreadable, over-long or empty file, or one cut short by the cap, gives false.
    switch (state) {
    case RecordStream::State::Unreadable:
        problem(name, 0, nullptr, QStringLiteral("illisible (%1).").arg(stream.errorString()));
        return false;
    case RecordStream::State::TooLong:
        problem(name, stream.index(), nullptr,
                QStringLiteral("plus de %1 caractères ; la lecture du fichier s'arrête là.").arg(maxWidth));
        return false;
    case RecordStream::State::End:
        // index 0 means the stream ended before any record.
        if (index == 0)
            problem(name, 0, nullptr, QStringLiteral("le fichier est vide."));
        return index > 0;
    case RecordStream::State::Record: return false; // too many problems
    }
    return false;
}

bool FolderCheck::checkFields(const QString &file, int index, QByteArrayView record,
                              const RecordFormat &format, int annex, const Declarant &declarant) {
    // A wrong width stops the field checks, since every zone is located by position; callers then
    // treat the record as unreadable.
    if (record.size() != format.width) {
        problem(file, index, nullptr,
                QStringLiteral("%1 caractères au lieu de %2.").arg(record.size()).arg(format.width));
        return false;
    }
    for (const Field &f : format.fields) {
        const QByteArrayView v = at(record, f);
        switch (f.source) {
        case Source::Constant: {
            if (&f == &format.fields.front() || isConstant(v, f.name, annex))
                break; // the record type is checked with the order
            // Built only for the message, with '#' replaced by the annex number.
            QByteArray expected(f.name);
            expected.replace('#', QByteArray::number(annex));
            problem(file, index, &f, QStringLiteral("%1 au lieu de %2.").arg(shown(v), shown(expected)));
            break;
        }
        case Source::Declarant:
            // The declarant and exercice zones must equal the bytes of the header read earlier,
            // byte for byte.
            if (v != declarant.code)
                problem(
                    file, index, &f,
                    QStringLiteral("code déclarant %1 au lieu de %2.").arg(shown(v), shown(declarant.code)));
            break;
        case Source::Exercice:
            if (v != declarant.exercice)
                problem(
                    file, index, &f,
                    QStringLiteral("exercice %1 au lieu de %2.").arg(shown(v), shown(declarant.exercice)));
            break;
        case Source::DeclarationType:
            if (v != "0" && v != "1" && v != "2")
                problem(file, index, &f,
                        QStringLiteral("type de déclaration %1 : 0, 1 ou 2 attendu.").arg(shown(v)));
            break;
        case Source::Presence:
            if (v != "0" && v != "1")
                problem(file, index, &f,
                        QStringLiteral("indicateur de présence %1 : 0 ou 1 attendu.").arg(shown(v)));
            break;
        case Source::Blank:
            if (!allBlanks(v))
                problem(file, index, &f, QStringLiteral("blancs attendus, %1 trouvé.").arg(shown(v)));
            break;
        case Source::RowCount:
        case Source::Sum:
        case Source::Column:
            // Numbers must be all digits; zones whose encoding is text or filler are left
            // unchecked here.
            if (f.encoding != Encoding::StoredText && f.encoding != Encoding::TrimmedText &&
                f.encoding != Encoding::Filler && !allDigits(v))
                problem(file, index, &f, QStringLiteral("%1 n'est pas un nombre.").arg(shown(v)));
            break;
        case Source::Company: break;
        }
    }
    // True means the record had the right width, whatever field problems were reported.
    return true;
}

// Reads DECEMP_: record 1 is the header, and records 2 onwards are the recap lines in the order of
// recap::lines(). Fills *declarant from the header for the annex checks that follow.
Declaration FolderCheck::checkDeclaration(const QString &file, const QString &year, Declarant *declarant) {
    const RecordFormat &header = declarationHeaderFormat();
    const auto &lines = recap::lines();
    const RecordFormat &format = recapRecordFormat();
    const Field &zone1 = format.fields[0], &zone2 = format.fields[1], &zone3 = format.fields[2],
                &zone4 = format.fields[3];
    Declaration declaration;
    declaration.recap.resize(lines.size());
    // withheld sums zone 4 of the non-total lines read so far, for the total line's check;
    // totalKnown turns false once a line's width or its zone 4 cannot be read.
    qint64 withheld = 0;
    bool totalKnown = true;
    int records = 0;
    auto checkHeader = [&](const QByteArray &first) {
        if (!first.startsWith("000"))
            problem(file, 1, &header.fields.front(),
                    QStringLiteral("l'en-tête doit commencer par « 000 », %1 trouvé.")
                        .arg(shown(QByteArrayView(first).first(std::min<qsizetype>(3, first.size())))));
        // Only a header of the right width gives the declarant block and flags: bytes 4 to 15 are
        // the code, 16 to 19 the year, and 20 to 26 the seven presence flags, one per annex.
        if (first.size() == header.width) {
            declarant->code = first.mid(3, 12);
            declarant->exercice = first.mid(15, 4);
            // The year must be digits ending with the two digits of the file name, e.g. 2023 in
            // DECEMP_23.
            if (!allDigits(declarant->exercice) || !declarant->exercice.endsWith(year.toLatin1()))
                problem(file, 1, &header.fields[2],
                        QStringLiteral("exercice %1 : une année finissant par %2 est attendue.")
                            .arg(shown(declarant->exercice), year));
            if (checkFields(file, 1, first, header, 0, *declarant))
                declaration.flags = first.mid(19, 7);
        } else {
            // A header of the wrong width only gets its width reported; the flags stay empty, so
            // run() skips the presence and recap checks.
            checkFields(file, 1, first, header, 0, *declarant);
        }
    };
    auto checkLine = [&](int index, const QByteArray &record) {
        if (record.size() != format.width) {
            problem(file, index, nullptr,
                    QStringLiteral("%1 caractères au lieu de %2.").arg(record.size()).arg(format.width));
            totalKnown = false;
            return;
        }
        // Record 2 maps to lines[0]; any record past the last line is reported as extra and not
        // stored.
        const std::size_t i = static_cast<std::size_t>(index) - 2;
        const recap::Line *line = i < lines.size() ? &lines[i] : nullptr;
        if (!line) {
            problem(file, index, &zone1,
                    QStringLiteral("ligne en trop %1 après la ligne 999.").arg(shown(at(record, zone1))));
            return;
        }
        bool readable = true;
        if (at(record, zone1) != line->code) {
            problem(file, index, &zone1,
                    QStringLiteral("code de ligne %1 au lieu de « %2 ».")
                        .arg(shown(at(record, zone1)), QLatin1String(line->code)));
            readable = false;
        }
        for (const Field *z : {&zone2, &zone3, &zone4}) {
            const QByteArrayView v = at(record, *z);
            // A line with blankBase may leave zones 2 and 3 blank; zone 4, the amount withheld,
            // must always be digits.
            const bool mayBeBlank = line->blankBase && z != &zone4;
            if (!allDigits(v) && !(mayBeBlank && allBlanks(v))) {
                problem(file, index, z, QStringLiteral("%1 n'est pas un nombre.").arg(shown(v)));
                readable = false;
                if (z == &zone4)
                    totalKnown = false;
            }
        }
        // Only a line whose code and three zones can be read is kept for compareRecap; an empty
        // entry is skipped there.
        if (readable)
            declaration.recap[i] = record;
        // The amount is taken even from a line reported above. A zone 4 that is not digits has
        // already made totalKnown false, so the total is then not compared.
        const qint64 amount = at(record, zone4).toLongLong();
        // A total line is compared with the sum of every non-total line before it; lines of 100
        // and 250 require a total of 350.
        if (!line->total) {
            withheld += amount;
        } else if (totalKnown && amount != withheld) {
            problem(file, index, &zone4,
                    QStringLiteral("le total %1 n'est pas la somme des retenues des lignes, %2.")
                        .arg(shown(at(record, zone4)),
                             QString::number(withheld).rightJustified(15, QLatin1Char('0'))));
        }
    };
    const bool whole = forEachRecord(file, kDeclarationRecordWidth,
                                     [&](int index, QByteArrayView view, bool, const qint64 *) {
                                         const QByteArray record = view.toByteArray(); // 39 short records
                                         records = index;
                                         if (index == 1)
                                             checkHeader(record);
                                         else
                                             checkLine(index, record);
                                     });
    // A complete file has the header plus one record per recap line.
    if (whole && records != static_cast<int>(lines.size()) + 1)
        problem(file, 0, nullptr,
                QStringLiteral("%1 lignes de tableau récapitulatif au lieu de %2.")
                    .arg(records - 1)
                    .arg(lines.size()));
    // A file not read to its end gives no recap lines, so nothing of it is compared with the
    // annexes.
    if (!whole)
        declaration.recap.assign(lines.size(), QByteArray());
    return declaration;
}

// Checks one annex file, with the E record first, the T record last and L records between, and
// feeds every readable L record to recapSums. The header's row count and the totals' sums are
// compared once the whole file has been read.
bool FolderCheck::checkAnnex(const QString &file, int annex, const QString &year, const Declarant &expected,
                             recap::Sums *recapSums) {
    // A copy, filled from the annex's own header when DECEMP_ gave no declarant.
    Declarant declarant = expected;
    const AnnexFormat &format = annexFormat(annex);
    const QByteArray n = QByteArray::number(annex);
    const std::vector<const Field *> amounts = amountFields(format.line);
    std::vector<qint64> sums(amounts.size(), 0);
    std::vector<bool> sumKnown(amounts.size(), true);
    qint64 lineCount = 0;
    std::optional<std::pair<int, QByteArray>> header, totals;
    std::vector<int> amountColumns; // of the row, in the order of `amounts`
    std::vector<Zone> amountZones;  // of the record, the same
    // Column indices of the amount fields in the line layout and their 0-based zones in the
    // record, in the order of amounts. This way millimes[s] read by prepare matches sums[s] and
    // the row column amountColumns[s].
    for (const Field *f : amounts) {
        amountColumns.push_back(static_cast<int>(f - format.line.fields.data()));
        amountZones.push_back({f->first - 1, f->width});
    }
    // One row object is reused for every L record; recapSums is bound to it once, before the
    // reading.
    AnnexRecordRow row(format.line);
    recapSums->bind(annex, row);
    bool counted = true;
    const QByteArray headerType = "E" + n, lineType = "L" + n, totalsType = "T" + n;
    // On the reading thread: an L record that matches its layout's template has its amounts read there.
    const RecordTemplate lineTemplate(format.line, annex);
    // Runs on the reading thread: a record matching the L template has its amounts written to
    // millimes, while returning false leaves the record to the field-by-field path.
    auto prepare = [&](QByteArrayView record, qint64 *millimes) {
        if (!lineTemplate.matches(record))
            return false;
        readWholeNumbers(record, amountZones, millimes);
        return true;
    };
    std::vector<const Field *> companyBlock; // the declarant code and the year, compared with the file's
    for (const Field &f : format.line.fields)
        if (f.source == Source::Declarant || f.source == Source::Exercice)
            companyBlock.push_back(&f);
    // Compares the record's declarant and year zones with the expected bytes; an expected value
    // whose width differs from its zone never matches.
    auto sameCompany = [&](QByteArrayView record) {
        for (const Field *f : companyBlock) {
            const QByteArray &expected = f->source == Source::Declarant ? declarant.code : declarant.exercice;
            if (expected.size() != f->width ||
                !sameBytes(expected.constData(), record.data() + f->first - 1, f->width))
                return false;
        }
        return true;
    };
    auto checkRecord = [&](int index, QByteArrayView record, bool last, const qint64 *millimes) {
        // The fast path needs prepared amounts and a record that is neither first nor last, since
        // those must be E and T; the company block is compared here as well.
        if (millimes && index != 1 && !last && sameCompany(record)) {
            // An L record in its place with nothing to report: counted and summed from what was read.
            ++lineCount;
            for (std::size_t s = 0; s < amounts.size(); ++s)
                sums[s] += millimes[s];
            row.setRecord(record);
            row.setAmounts(amountColumns, millimes);
            addToRecap(file, index, &row, recapSums, &counted);
            return;
        }
        // Without DECEMP_, the annex's first record gives the declarant: bytes 3 to 14 are the
        // code and 15 to 18 the year.
        if (index == 1 && declarant.code.isEmpty() && record.size() >= 18) {
            declarant.code = record.sliced(2, 12).toByteArray();
            declarant.exercice = record.sliced(14, 4).toByteArray();
            if (!declarant.exercice.endsWith(year.toLatin1()))
                problem(file, 1, &format.header.fields[2],
                        QStringLiteral("exercice %1 : une année finissant par %2 est attendue.")
                            .arg(shown(declarant.exercice), year));
        }
        const QByteArrayView type = record.first(std::min<qsizetype>(record.size(), 2));
        // The expected type follows the record's place: E plus the annex number for record 1, T
        // for the last record, L for the others; in annex 4 these are "E4", "T4" and "L4".
        const QByteArray &expectedType = index == 1 ? headerType : last ? totalsType : lineType;
        if (type != expectedType)
            problem(file, index, &format.line.fields.front(),
                    QStringLiteral("type d'enregistrement %1 au lieu de « %2 ».")
                        .arg(shown(type), QString::fromLatin1(expectedType)));
        // The layout follows the type actually found, so a misplaced record is still checked
        // against the layout of its own type.
        const RecordFormat *recordFormat = type == headerType   ? &format.header
                                           : type == lineType   ? &format.line
                                           : type == totalsType ? &format.totals
                                                                : nullptr;
        // Every L record counts toward the row count, readable or not.
        if (recordFormat == &format.line)
            ++lineCount;
        // A record of unknown type has only its width checked.
        if (!recordFormat) {
            if (record.size() != kAnnexRecordWidth)
                problem(
                    file, index, nullptr,
                    QStringLiteral("%1 caractères au lieu de %2.").arg(record.size()).arg(kAnnexRecordWidth));
            return;
        }
        const bool readable = checkFields(file, index, record, *recordFormat, annex, declarant);
        // The first readable E record and the last readable T record are kept for the comparisons
        // after the reading.
        if (recordFormat == &format.header && readable && !header)
            header = std::make_pair(index, record.toByteArray());
        else if (recordFormat == &format.totals && readable)
            totals = std::make_pair(index, record.toByteArray());
        else if (recordFormat == &format.line) {
            // An amount that cannot be read makes that sum unknown, and its total is then not
            // compared.
            for (std::size_t s = 0; s < amounts.size(); ++s) {
                qint64 value = 0;
                if (readable && readDigits(at(record, *amounts[s]), &value))
                    sums[s] += value;
                else
                    sumKnown[s] = false;
            }
            // One unreadable L record is enough to keep the recap from being recomputed.
            counted = counted && readable;
            if (readable) {
                row.setRecord(record);
                addToRecap(file, index, &row, recapSums, &counted);
            }
        }
    };
    // With fieldByField the stream gets no prepare step; a file not read to its end also rules out
    // the recap comparison.
    if (!forEachRecord(file, kAnnexRecordWidth, checkRecord, static_cast<int>(amounts.size()),
                       m_fieldByField ? RecordStream::Prepare() : prepare))
        counted = false;
    if (header) {
        for (const Field &f : format.header.fields) {
            if (f.source != Source::RowCount)
                continue;
            const QByteArrayView v = at(header->second, f);
            // A row count that is not digits was already reported by checkFields; only a readable
            // count that differs is reported here.
            if (allDigits(v) && v.toLongLong() != lineCount)
                problem(file, header->first, &f,
                        QStringLiteral("%1 enregistrements L annoncés, le fichier en a %2.")
                            .arg(v.toLongLong())
                            .arg(lineCount));
        }
    }
    if (totals) {
        for (const Field &f : format.totals.fields) {
            if (f.source != Source::Sum)
                continue;
            for (std::size_t s = 0; s < amounts.size(); ++s) {
                // A Sum field of the totals is matched to the amount field of the same name, and
                // is compared with the sum of that amount over every L record.
                if (QByteArrayView(amounts[s]->name) != QByteArrayView(f.name) || !sumKnown[s])
                    continue;
                const QByteArrayView v = at(totals->second, f);
                if (allDigits(v) && v.toLongLong() != sums[s])
                    problem(file, totals->first, &f,
                            QStringLiteral("total %1 de %2, la somme des enregistrements L est %3.")
                                .arg(shown(v), QLatin1String(f.name),
                                     QString::number(sums[s]).rightJustified(15, QLatin1Char('0'))));
            }
        }
    }
    return counted;
}

void FolderCheck::addToRecap(const QString &file, int index, AnnexRecordRow *row, recap::Sums *sums,
                             bool *counted) {
    // A row that recap::Sums cannot place raises DeclarationError; its message is reported at the
    // record, and the annex no longer counts as summed.
    try {
        sums->add(*row);
    } catch (const DeclarationError &e) {
        problem(file, index, nullptr, e.message());
        *counted = false;
    }
}

bool FolderCheck::checkPresence(const QString &declaration, const QString &year, const QByteArray &flags,
                                const std::map<int, QString> &present) {
    const RecordFormat &header = declarationHeaderFormat();
    bool agree = true;
    // Flag k of the seven and header field 2+k stand for annex k. As the messages read, '0'
    // declares the annex present and '1' absent; any other byte is not compared here.
    for (int annex = 1; annex <= 7; ++annex) {
        const Field &f = header.fields[static_cast<std::size_t>(2 + annex)];
        const char flag = flags.at(annex - 1);
        const QString name = QStringLiteral("ANXEMP_%1_%2_1").arg(annex).arg(year);
        if (flag == '0' && !present.count(annex))
            problem(declaration, 1, &f,
                    QStringLiteral("l'annexe %1 est déclarée présente mais le fichier %2 est absent.")
                        .arg(annex)
                        .arg(name));
        else if (flag == '1' && present.count(annex))
            problem(declaration, 1, &f,
                    QStringLiteral("l'annexe %1 est déclarée absente mais le fichier %2 est présent.")
                        .arg(annex)
                        .arg(name));
        else
            continue;
        agree = false;
    }
    return agree;
}

// The recap lines of DECEMP_ against the same lines recomputed from the annex files' L records, as the
// administration cross-checks them; a line corrected by hand differs. Where a file lacks what decides a
// row (ACTIONPART, JETONSPRESENCES, ...), the line is only required to lie within what the rows allow.
void FolderCheck::compareRecap(const QString &file, const std::vector<QByteArray> &recap,
                               const recap::Sums &sums) {
    const auto &lines = recap::lines();
    const RecordFormat &format = recapRecordFormat();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const recap::Line &line = lines[i];
        // Also skipped: lines that checkDeclaration did not store and lines the user corrected.
        if (line.total || recap[i].isEmpty() || m_correctedLines.count(line.ordre))
            continue; // the total is checked against the lines
        const recap::LineSum &sum = sums.lines()[i];
        QStringList differences;
        auto compare = [&](const Field &zone, Millimes sure, Millimes maybe, bool unbounded,
                           const char *what) {
            const Millimes low = sure, high = sure + maybe;
            // low is what the rows surely give, and high adds what they may give; a negative or
            // inverted range is not compared.
            if (low < 0 || high < low)
                return;
            const qint64 written = at(recap[i], zone).toLongLong();
            // An unbounded sum only sets a floor; otherwise low 5000 with maybe 2000 accepts any
            // written value from 5000 to 7000 millimes.
            if (written >= low && (unbounded || written <= high))
                return;
            const QString recomputed =
                unbounded    ? QStringLiteral("au moins %1").arg(shownDinars(low))
                : low < high ? QStringLiteral("entre %1 et %2").arg(shownDinars(low), shownDinars(high))
                             : shownDinars(low);
            differences << QStringLiteral("%1 %2 dans DECEMP_, %3 d'après les annexes")
                               .arg(QLatin1String(what), shownDinars(written), recomputed);
        };
        // Lines whose base may be blank have only their withheld amount compared.
        if (!line.blankBase)
            compare(format.fields[1], sum.base, sum.maybeBase, sum.baseUnknown, "montant de base");
        compare(format.fields[3], sum.withholding, sum.maybeWithholding, sum.withholdingUnknown,
                "montant retenu");
        if (!differences.isEmpty())
            problem(file, static_cast<int>(i) + 2, nullptr,
                    QStringLiteral("ligne N° %1 (code %2) du tableau récapitulatif : %3.")
                        .arg(line.ordre)
                        .arg(QLatin1String(line.code), differences.join(QStringLiteral(" ; "))));
    }
}

// Why the folder cannot be listed, in French; empty when it can. QDir alone lists an unreadable folder
// as empty and takes an empty name for the current folder.
QString unlistable(const QString &folder) {
    if (folder.isEmpty())
        return QStringLiteral("aucun dossier indiqué.");
    const QString shownName = QDir::toNativeSeparators(folder);
    // opendir gives the errno that QDir hides, so each reason gets its own message.
    DIR *dir = opendir(QFile::encodeName(folder).constData());
    if (dir) {
        closedir(dir);
        return {};
    }
    const int error = errno;
    // A name given in another encoding than UTF-8 arrives with its bad bytes replaced.
    if (error == ENOENT && folder.contains(QChar::ReplacementCharacter))
        return QStringLiteral("%1 : le nom du dossier n'est pas en UTF-8 ; il ne peut pas être retrouvé "
                              "sous ce nom. Renommez le dossier.")
            .arg(shownName);
    // Every other error is shown with the system's own text for errno.
    switch (error) {
    case ENOENT: return QStringLiteral("%1 : le dossier n'existe pas.").arg(shownName);
    case ENOTDIR: return QStringLiteral("%1 : ce n'est pas un dossier.").arg(shownName);
    case EACCES:
        return QStringLiteral("%1 : le dossier ne peut pas être lu (droits insuffisants).").arg(shownName);
    default:
        return QStringLiteral("%1 : le dossier ne peut pas être lu (%2).")
            .arg(shownName, QString::fromLocal8Bit(std::strerror(error)));
    }
}

QStringList FolderCheck::run() {
    // A folder that cannot be listed gives that single message and nothing else.
    if (const QString problem = unlistable(m_folder); !problem.isEmpty())
        return {problem};
    // Only names of the form DECEMP_yy, or ANXEMP_k_yy_1 with k from 1 to 7, are kept once the
    // suffix is removed; other files are ignored.
    static const QRegularExpression declarationName(QStringLiteral("^DECEMP_(\\d\\d)$"));
    static const QRegularExpression annexName(QStringLiteral("^ANXEMP_([1-7])_(\\d\\d)_1$"));
    std::map<QString, bool> years; // year -> has DECEMP_
    std::map<QString, std::map<int, QString>> annexes;
    // System entries too: a device or a link to one is read like a file, within the same bounds.
    for (QString name : m_dir.entryList(QDir::Files | QDir::System, QDir::Name)) {
        // With a suffix, only files bearing it belong to the set, and they are matched under their
        // name without it.
        if (!m_suffix.isEmpty()) {
            if (!name.endsWith(m_suffix))
                continue;
            name.chop(m_suffix.size());
        }
        if (const auto m = declarationName.match(name); m.hasMatch())
            years[m.captured(1)] = true;
        else if (const auto m = annexName.match(name); m.hasMatch()) {
            annexes[m.captured(2)][m.captured(1).toInt()] = name;
            // emplace leaves true in place when the DECEMP_ of that year came first; a year with
            // only annex files is marked false.
            years.emplace(m.captured(2), false);
        }
    }
    if (years.empty())
        return {QStringLiteral("%1 : aucun fichier DECEMP_ ni ANXEMP_ dans le dossier.")
                    .arg(QDir::toNativeSeparators(m_dir.path()))};
    for (const auto &[year, hasDeclaration] : years) {
        // With m_year set, only that year is checked; years are visited in ascending order of
        // their two digits.
        if (!m_year.isEmpty() && year != m_year)
            continue;
        const QString file = QStringLiteral("DECEMP_") + year;
        Declarant declarant;
        Declaration declaration;
        // Without DECEMP_, the missing file is reported under the first annex file of the year,
        // which exists since the year came from it. The declarant then stays empty, and each annex
        // takes its own.
        if (hasDeclaration)
            declaration = checkDeclaration(file, year, &declarant);
        else
            problem(annexes[year].begin()->second, 0, nullptr,
                    QStringLiteral("le fichier %1 est absent du dossier.").arg(file));
        const auto &present = annexes[year];
        // No flags, or flags that disagree with the files present, rule out the recap comparison,
        // though every annex is still checked.
        bool recomputable = declaration.flags && checkPresence(file, year, *declaration.flags, present);
        recap::Sums sums;
        // The date check needs DECEMP_ on disk to compare with.
        if (hasDeclaration)
            m_problems << annexFilesNewerThanDeclaration(m_dir, m_suffix, file, present);
        for (const auto &[annex, name] : present)
            recomputable = checkAnnex(name, annex, year, declarant, &sums) && recomputable;
        if (recomputable)
            compareRecap(file, declaration.recap, sums);
    }
    return m_problems;
}

} // namespace

// Checks every year of the folder, with files named without suffix and no recap line exempt.
QStringList checkDeclarationFolder(const QString &folder, bool fieldByField) {
    return FolderCheck(folder, fieldByField).run();
}

// Checks one run's temporaries: files with the suffix, only one year when one is given, with the
// corrected recap lines left out of the comparison; the stream always gets its prepare step.
QStringList checkDeclarationSet(const QString &folder, const QString &suffix, const QString &year,
                                const std::set<int> &correctedLines) {
    return FolderCheck(folder, false, suffix, year, correctedLines).run();
}
