#include "declaration/DeclarationFiles.h"

#include "data/ControlCharacters.h"
#include "data/Dataset.h"
#include "data/Win1252.h"
#include "declaration/AnnexRows.h"
#include "declaration/DeclarationCheck.h"
#include "declaration/DeclarationError.h"
#include "declaration/RecapComputation.h"
#include "declaration/RecordWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

constexpr qsizetype kChunk = 1 << 20;

HeldValues heldValues(const CompanyRow &company, int declarationType, const std::array<bool, 7> &present) {
    HeldValues held;
    held.declarant = win1252::encode(company.code);
    held.exercice = company.exercice.toLatin1();
    held.declarationType = QByteArray::number(declarationType);
    for (bool p : present)
        held.presence += p ? '0' : '1';
    return held;
}

HeldValues heldValues(const DeclarationContent &content) {
    std::array<bool, 7> present{};
    for (std::size_t i = 0; i < 7; ++i)
        present[i] = content.annexes[i] && !content.annexes[i]->isEmpty();
    HeldValues held = heldValues(content.company, content.declarationType, present);
    held.company = &content.company;
    return held;
}

QString shownValue(const FieldFault &f) {
    if (f.field->encoding == Encoding::WholeNumberText || f.value.typeId() == QMetaType::QString)
        return QStringLiteral("« %1 »").arg(f.value.toString());
    const double v = f.value.toDouble();
    const int decimals = f.field->encoding == Encoding::Amount ? 3
                         : v == static_cast<double>(qint64(v)) ? 0
                                                               : 2;
    return shownNumber(v, decimals);
}

// What is wrong with the value: "« -5,000 » est négatif", "la valeur contient un caractère de contrôle
// (saut de ligne) en position 4 : « ... »".
QString valueFault(const FieldFault &f) {
    if (f.fault == Fault::ControlCharacter) {
        QString text = f.value.typeId() == QMetaType::QByteArray ? win1252::decode(f.value.toByteArray())
                                                                 : f.value.toString();
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        return QStringLiteral("la valeur contient ") +
               controlchars::describe(text, controlchars::indexIn(QStringView(text)));
    }
    return shownValue(f) + QLatin1Char(' ') + faultText(f.fault, f.field->width);
}

QString rowFault(int annex, const AnnexRows &rows, const FieldFault &f) {
    return QStringLiteral("%1, numéro d'ordre %2, colonne %3 (positions %4-%5) : %6.")
        .arg(annexName(annex))
        .arg(rows.value(rows.columnIndex(QStringLiteral("NUMEROORDRE"))).toInt())
        .arg(QLatin1String(f.field->name))
        .arg(f.field->first)
        .arg(f.field->last())
        .arg(valueFault(f));
}

// The company's texts, which every E record repeats: each one that holds a control character, once.
QStringList companyFaults(const CompanyRow &company, const HeldValues &held) {
    QStringList faults;
    for (const Field &f : annexFormat(1).header.fields) {
        if (f.source != Source::Company && f.source != Source::Declarant)
            continue;
        const QByteArray bytes = f.source == Source::Company ? company.text(f.name) : held.declarant;
        if (checkText(bytes) == Fault::None)
            continue;
        const QString column = f.source == Source::Company
                                   ? QStringLiteral("colonne %1").arg(QLatin1String(f.name))
                                   : QStringLiteral("code déclarant");
        faults << QStringLiteral("Société %1, %2 : %3.")
                      .arg(controlchars::shown(company.code), column,
                           valueFault(FieldFault{&f, Fault::ControlCharacter, bytes}));
    }
    return faults;
}

QString recordFault(int annex, const char *record, const FieldFault &f) {
    const QString what = f.field->source == Source::Sum
                             ? QStringLiteral("le total de la colonne %1").arg(QLatin1String(f.field->name))
                             : QStringLiteral("le nombre de lignes");
    return QStringLiteral("%1, enregistrement %2, %3 (positions %4-%5) : %6.")
        .arg(annexName(annex), QLatin1String(record), what)
        .arg(f.field->first)
        .arg(f.field->last())
        .arg(valueFault(f));
}

QString systemReason() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The name a file is written under until the whole set is complete; an interrupted run leaves it behind.
QString temporaryPath(const QString &path) {
    return path + QLatin1String(kTemporarySuffix);
}

// The records of one file, written by chunks to its temporary name in the folder and renamed into place
// by moveIntoPlace. The chunks go straight to the file descriptor: a short write (a full disk, a size
// limit) must stop the run with the system's reason, where a buffered device may report success. A file
// never moved into place takes its temporary with it.
class FileOutput {
public:
    explicit FileOutput(const QString &path) : m_path(path), m_file(temporaryPath(path)) {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            fail(m_file.errorString());
        m_buffer.reserve(kChunk + kAnnexRecordWidth + 2);
    }
    ~FileOutput() {
        if (!m_inPlace)
            m_file.remove();
    }
    FileOutput(const FileOutput &) = delete;
    FileOutput &operator=(const FileOutput &) = delete;

    char *record(int width) {
        const qsizetype at = m_buffer.size();
        m_buffer.resize(at + width + 2);
        m_buffer[at + width] = '\r';
        m_buffer[at + width + 1] = '\n';
        return m_buffer.data() + at;
    }
    void flushIfFull() {
        if (m_buffer.size() >= kChunk)
            flush();
    }
    void finish() { flush(); }
    // Writes over the first record once the file is written (its E record, whose count is known last).
    void rewriteFirst(const QByteArray &record) {
        flush();
        if (::pwrite(m_file.handle(), record.constData(), static_cast<std::size_t>(record.size()), 0) !=
            record.size())
            fail(systemReason());
    }
    // Every file of a run carries the same modification time, and reaches the disk before any is renamed.
    void seal(const QDateTime &stamp) {
        m_file.setFileTime(stamp, QFileDevice::FileModificationTime);
        if (::fsync(m_file.handle()) != 0)
            fail(systemReason());
        m_file.close();
    }
    bool moveIntoPlace() {
        m_inPlace = std::rename(QFile::encodeName(m_file.fileName()).constData(),
                                QFile::encodeName(m_path).constData()) == 0;
        return m_inPlace;
    }
    QString path() const { return m_path; }

private:
    [[noreturn]] void fail(const QString &reason) {
        throw DeclarationError(
            QStringLiteral(
                "Le fichier « %1 » n'a pas pu être écrit : %2. Aucun fichier de déclaration n'a été "
                "remplacé.")
                .arg(QDir::toNativeSeparators(m_path), reason));
    }
    void flush() {
        const char *data = m_buffer.constData();
        qsizetype left = m_buffer.size();
        while (left > 0) {
            const ssize_t n = ::write(m_file.handle(), data, static_cast<std::size_t>(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                fail(QString::fromLocal8Bit(std::strerror(n < 0 ? errno : ENOSPC)));
            data += n;
            left -= n;
        }
        m_buffer.clear();
    }
    QString m_path;
    QFile m_file;
    QByteArray m_buffer;
    bool m_inPlace = false;
};

// The renames and removals of a run reach the disk before the next step (DECEMP_ renamed last) relies on
// them. A file system that cannot sync a directory is left to its own order.
void syncFolder(const QString &folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

std::function<void(int)> &afterRenameHook() {
    static std::function<void(int)> hook;
    return hook;
}

// Removes a file of the folder, saying so; throws when it stays.
void removeFromFolder(const QString &path, QStringList *removed, const QString &unplacedMessage) {
    if (!QFileInfo::exists(path))
        return;
    QFile file(path);
    if (!file.remove())
        throw DeclarationError(unplacedMessage.arg(QDir::toNativeSeparators(path), file.errorString()));
    *removed << path;
}

// The faults of a run: the first ones kept to be shown, the others counted.
class Faults {
public:
    static constexpr int kShown = 10;
    void add(const QString &fault) {
        if (m_shown.size() < kShown)
            m_shown << fault;
        ++m_count;
    }
    void add(const QStringList &faults) {
        for (const QString &f : faults)
            add(f);
    }
    bool isEmpty() const { return m_count == 0; }
    QString message() const {
        QStringList shown = m_shown;
        if (m_count > kShown)
            shown << QStringLiteral("… et %1 autres anomalies.").arg(m_count - kShown);
        return QStringLiteral("Les fichiers de déclaration ne peuvent pas être écrits :\n") +
               shown.join(QLatin1Char('\n')) + QStringLiteral("\nAucun fichier n'a été écrit.");
    }

private:
    QStringList m_shown;
    qint64 m_count = 0;
};

// The faults of the year, the declaration type and the company's texts, which no row changes.
QStringList runFaults(const CompanyRow &company, int declarationType) {
    QStringList faults;
    if (!company.hasFourDigitYear())
        faults << QStringLiteral("L'exercice « %1 » de la société %2 n'est pas une année de quatre chiffres.")
                      .arg(company.exercice, company.code);
    if (declarationType < 0 || declarationType > 2)
        faults << QStringLiteral("Le type de déclaration doit être 0 (Spontané), 1 (Régularisation) ou 2 "
                                 "(Redressement).");
    return faults;
}

QStringList recapFaults(const Dataset &recap) {
    try {
        checkRecapForWriting(recapRecords(recap));
    } catch (const DeclarationError &e) {
        return {e.message()};
    }
    return {};
}

// The first number of rows that the row count of an E record cannot hold.
qint64 rowCountLimit(const RecordFormat &header) {
    qint64 limit = 1;
    for (const Field &f : header.fields)
        if (f.source == Source::RowCount)
            for (int digit = 0; digit < f.width; ++digit)
                limit *= 10;
    return limit;
}

// A record written, or the fault that stops it. A text held for the whole run (the declarant code) is
// reported once with the company: the record's own fields are then checked without it.
FieldFault writeRecord(FileOutput &out, const RecordWriter &writer, const HeldValues &held,
                       std::vector<qint64> &sums) {
    const std::vector<qint64> before = sums;
    FieldFault f = writer.write(held, out.record(writer.width()), sums);
    if (f && f.field->source == Source::Declarant) {
        sums = before;
        f = writer.check(held, sums);
    }
    return f;
}

void writeDeclaration(FileOutput &out, const Dataset &recap, const HeldValues &held) {
    std::vector<qint64> none;
    writeRecord(out, RecordWriter(declarationHeaderFormat(), 0, nullptr), held, none);
    DatasetRows rows(recap);
    const RecordWriter line(recapRecordFormat(), 0, &rows);
    while (rows.next()) {
        if (FieldFault f = writeRecord(out, line, held, none))
            throw DeclarationError(
                QStringLiteral("Écriture interrompue : la colonne %1 ne peut pas être écrite.")
                    .arg(QLatin1String(f.field->name)));
        out.flushIfFull();
    }
    out.finish();
}

// One annex file from its rows, read once: every row checked and encoded as it is written, its amounts
// summed for the T record, and fed to the recap when one is computed on the way.
// Rows whose number is not known beforehand are counted as they are written: the E record is written with
// a count of 0 and written again over itself at the end, and the rows stop at the first that its count
// field cannot hold.
void writeAnnex(FileOutput &out, int annex, AnnexRows &rows, HeldValues held, RecapFeed *feed,
                Faults &faults) {
    const AnnexFormat &format = annexFormat(annex);
    const bool counted = rows.count() >= 0;
    held.rowCount = counted ? rows.count() : 0;
    const RecordWriter header(format.header, annex, nullptr);
    const RecordWriter line(format.line, annex, &rows);
    std::vector<qint64> sums(line.sumSlots(), 0);
    writeRecord(out, header, held, sums); // checked before the rows
    if (feed)
        feed->start(annex, rows);
    const qint64 countLimit = rowCountLimit(format.header);
    qint64 read = 0;
    while (rows.next()) {
        ++read;
        if (!counted && read == countLimit) {
            held.rowCount = read;
            std::vector<qint64> none;
            faults.add(recordFault(annex, "E", header.check(held, none)));
            throw DeclarationError(faults.message());
        }
        if (FieldFault f = writeRecord(out, line, held, sums))
            faults.add(rowFault(annex, rows, f));
        if (feed)
            feed->add();
        out.flushIfFull();
    }
    if (!counted) {
        held.rowCount = read;
        QByteArray record(format.header.width + 2, ' ');
        std::vector<qint64> none;
        header.write(held, record.data(), none);
        record[format.header.width] = '\r';
        record[format.header.width + 1] = '\n';
        out.rewriteFirst(record);
    } else if (read != held.rowCount)
        faults.add(QStringLiteral("%1 : %2 lignes comptées, %3 lues ; les lignes ont changé pendant la "
                                  "génération, générez de nouveau les fichiers.")
                       .arg(annexName(annex))
                       .arg(held.rowCount)
                       .arg(read));
    if (FieldFault f =
            writeRecord(out, RecordWriter(format.totals, annex, nullptr, &format.line), held, sums))
        faults.add(recordFault(annex, "T", f));
    out.finish();
}

} // namespace

QStringList checkBeforeWriting(const DeclarationContent &content) {
    HeldValues held = heldValues(content);
    QStringList faults = runFaults(content.company, content.declarationType);
    if (content.recap)
        faults << recapFaults(*content.recap);
    faults << companyFaults(content.company, held);
    for (int annex = 1; annex <= 7; ++annex) {
        const Dataset *dataset = content.annexes[static_cast<std::size_t>(annex - 1)];
        if (!dataset || dataset->isEmpty())
            continue;
        DatasetRows rows(*dataset);
        const AnnexFormat &format = annexFormat(annex);
        held.rowCount = rows.count();
        const RecordWriter line(format.line, annex, &rows);
        std::vector<qint64> sums(line.sumSlots(), 0);
        // The company's texts were checked once above.
        if (FieldFault f = RecordWriter(format.header, annex, nullptr).check(held, sums);
            f && f.fault != Fault::ControlCharacter)
            faults << recordFault(annex, "E", f);
        while (rows.next())
            if (FieldFault f = line.check(held, sums))
                faults << rowFault(annex, rows, f);
        if (FieldFault f = RecordWriter(format.totals, annex, nullptr, &format.line).check(held, sums))
            faults << recordFault(annex, "T", f);
    }
    return faults;
}

WrittenFiles writeDeclarationFiles(const DeclarationContent &content, const QString &folder) {
    std::vector<std::unique_ptr<DatasetRows>> rows;
    DeclarationPass pass;
    pass.company = content.company;
    pass.declarationType = content.declarationType;
    for (std::size_t i = 0; i < 7; ++i)
        if (content.annexes[i] && !content.annexes[i]->isEmpty()) {
            rows.push_back(std::make_unique<DatasetRows>(*content.annexes[i]));
            pass.annexes[i] = rows.back().get();
        }
    pass.recap = [&]() -> const Dataset & { return *content.recap; };
    return writeDeclarationInOnePass(pass, folder);
}

namespace {

// The set as written under its temporary names, read back by the folder check: whatever it refuses (a
// recap line that the annex files do not add up to, say) stops the run before any file is put in place.
void refuseWhatTheCheckRefuses(const QString &folder, const QString &exercice,
                               const std::set<int> &keptCorrections) {
    constexpr int kShown = 10;
    const QStringList problems =
        checkDeclarationSet(folder, QLatin1String(kTemporarySuffix), exercice.mid(2, 2), keptCorrections);
    if (problems.isEmpty())
        return;
    QStringList shown = problems.mid(0, kShown);
    if (problems.size() > kShown)
        shown << QStringLiteral("… et %1 autres.").arg(problems.size() - kShown);
    throw DeclarationError(
        QStringLiteral("Les fichiers générés ne passent pas la vérification ; aucun fichier "
                       "de déclaration n'a été écrit ni remplacé :\n") +
        shown.join(QLatin1Char('\n')));
}

} // namespace

WrittenFiles writeDeclarationInOnePass(DeclarationPass &pass, const QString &folder) {
    const QDir dir(folder);
    const QString &exercice = pass.company.exercice;
    const QString declaration = dir.filePath(declarationFileName(exercice));
    WrittenFiles result;
    const QString leftoverMessage =
        QStringLiteral("Le fichier temporaire « %1 » d'une génération interrompue n'a pas pu être supprimé : "
                       "%2. Aucun fichier de déclaration n'a été remplacé.");
    removeFromFolder(temporaryPath(declaration), &result.removedTemporaries, leftoverMessage);
    for (int annex = 1; annex <= 7; ++annex)
        removeFromFolder(temporaryPath(dir.filePath(annexFileName(annex, exercice))),
                         &result.removedTemporaries, leftoverMessage);

    auto rowsOf = [&](int annex) { return pass.annexes[static_cast<std::size_t>(annex - 1)]; };
    std::array<bool, 7> presence{};
    for (int annex = 1; annex <= 7; ++annex)
        presence[static_cast<std::size_t>(annex - 1)] = rowsOf(annex) && rowsOf(annex)->hasRows();
    auto present = [&](int annex) { return presence[static_cast<std::size_t>(annex - 1)]; };
    HeldValues held = heldValues(pass.company, pass.declarationType, presence);
    held.company = &pass.company;

    Faults faults;
    faults.add(runFaults(pass.company, pass.declarationType));
    // Without a feed the table does not depend on the rows: it is checked and written first.
    std::unique_ptr<FileOutput> declarationFile;
    auto declare = [&] {
        const Dataset &recap = pass.recap();
        const QStringList recapFault = recapFaults(recap);
        faults.add(recapFault);
        declarationFile = std::make_unique<FileOutput>(declaration);
        if (recapFault.isEmpty() && faults.isEmpty())
            writeDeclaration(*declarationFile, recap, held);
    };
    if (!pass.recapFeed)
        declare();
    faults.add(companyFaults(pass.company, held));
    // The counts, before any row is read: an annex whose rows cannot be counted in its E record is
    // refused without reading them.
    bool countRefused = false;
    for (int annex = 1; annex <= 7; ++annex) {
        if (!present(annex))
            continue;
        const qint64 limit = rowCountLimit(annexFormat(annex).header);
        AnnexRows &rows = *rowsOf(annex);
        // Unknown and within the limit: counted as written.
        held.rowCount = rows.count() >= 0 ? rows.count() : rows.countReaches(limit) ? limit : 0;
        std::vector<qint64> none;
        if (FieldFault f = RecordWriter(annexFormat(annex).header, annex, nullptr).check(held, none);
            f && f.fault != Fault::ControlCharacter) {
            faults.add(recordFault(annex, "E", f));
            countRefused = countRefused || f.field->source == Source::RowCount;
        }
    }
    if (countRefused)
        throw DeclarationError(faults.message());

    std::vector<std::unique_ptr<FileOutput>> annexFiles;
    for (int annex = 1; annex <= 7; ++annex) {
        if (!present(annex))
            continue;
        annexFiles.push_back(std::make_unique<FileOutput>(dir.filePath(annexFileName(annex, exercice))));
        writeAnnex(*annexFiles.back(), annex, *rowsOf(annex), held, pass.recapFeed, faults);
    }
    if (pass.recapFeed)
        declare();
    if (!faults.isEmpty())
        throw DeclarationError(faults.message());

    const QDateTime stamp = QDateTime::currentDateTimeUtc();
    declarationFile->seal(stamp);
    for (const auto &file : annexFiles)
        file->seal(stamp);
    refuseWhatTheCheckRefuses(folder, exercice, pass.keptCorrections);
    // The annex files take their names first and DECEMP_ last, once the files of annexes now empty are
    // gone: a new DECEMP_ in the folder means that its whole set is there.
    QStringList placed;
    int renamed = 0;
    auto moveIntoPlace = [&](FileOutput &file) {
        if (!file.moveIntoPlace()) {
            const QString reason = systemReason();
            QString message = QStringLiteral("Le fichier « %1 » n'a pas pu être mis en place : %2.")
                                  .arg(QDir::toNativeSeparators(file.path()), reason);
            if (placed.isEmpty())
                message += QStringLiteral(" Aucun fichier de déclaration n'a été remplacé.");
            else
                message += QStringLiteral(" Ont déjà été remplacés : %1 ; %2 ne l'a pas été, générez de "
                                          "nouveau les fichiers.")
                               .arg(placed.join(QStringLiteral(", ")), declarationFileName(exercice));
            throw DeclarationError(message);
        }
        placed << QDir::toNativeSeparators(file.path());
        ++renamed;
        if (afterRenameHook())
            afterRenameHook()(renamed);
    };
    for (const auto &file : annexFiles)
        moveIntoPlace(*file);
    for (int annex = 1; annex <= 7; ++annex) {
        if (!present(annex))
            removeFromFolder(
                dir.filePath(annexFileName(annex, exercice)), &result.removedAnnexFiles,
                QStringLiteral("Le fichier « %1 » d'une génération précédente, dont l'annexe n'a plus de "
                               "lignes, n'a pas pu être supprimé : %2. ") +
                    QStringLiteral("%1 n'a pas été remplacé : supprimez ce fichier, puis générez de nouveau "
                                   "les fichiers.")
                        .arg(declarationFileName(exercice)));
    }
    syncFolder(folder);
    moveIntoPlace(*declarationFile);
    syncFolder(folder);
    result.files << declarationFile->path();
    for (const auto &file : annexFiles)
        result.files << file->path();
    return result;
}

void setAfterRenameHook(std::function<void(int renamed)> hook) {
    afterRenameHook() = std::move(hook);
}
