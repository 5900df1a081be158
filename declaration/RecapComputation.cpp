#include "declaration/RecapComputation.h"

#include "annexes/AnnexData.h"
#include "data/FbStatement.h"
#include "data/JobRun.h"
#include "data/NumberFormat.h"
#include "data/TDatadeclaration.h"
#include "data/Win1252.h"
#include "declaration/AnnexRows.h"
#include "declaration/DeclarationError.h"
#include "declaration/FieldEncoding.h"
#include "declaration/RecapCorrections.h"
#include "declaration/RecapData.h"
#include "declaration/RecapLines.h"
#include "declaration/RecapSums.h"

#include <algorithm>

namespace {

// Recomputed from the annexes each time: after an unknown outcome the next run simply computes it again.
const JobKind kRecapJob{"RECAP", "la mise à jour du tableau récapitulatif", true};

// Holds two strings, code then year, once a table has been stored; an invalid value means the
// table is computed for no company.
constexpr const char *kOwnerProperty = "talvaneRecapComputedFor";
constexpr int kTotalOrdre = 38;

QString dinars(double value) {
    return shownNumber(value, 3);
}

// The current row of an annex's rows, as the recap sums read it.
class RowsRecapRow : public recap::AnnexRow {
public:
    // NUMEROORDRE is looked up once; ordre() uses it only to name the row in error messages.
    RowsRecapRow(const AnnexRows &rows, int annex)
        : m_rows(rows), m_annex(annex), m_ordre(rows.columnIndex(QStringLiteral("NUMEROORDRE"))) {}
    // Throws instead of returning a negative index, so the sums never read a column the annex does
    // not carry.
    int columnIndex(const char *name) const override {
        const int i = m_rows.columnIndex(QLatin1String(name));
        if (i < 0)
            throw DeclarationError(QStringLiteral("La colonne %1 est absente de la table de l'%2.")
                                       .arg(QLatin1String(name), annexName(m_annex)));
        return i;
    }
    QString columnName(int column) const override { return m_rows.column(column).name; }
    // Each stored amount rounded to the millime once, as its annex file writes it. Doubles are read
    // without the variant's conversions.
    bool readMillimes(int column, Millimes *value) const override {
        double dinars = 0;
        if (const std::optional<double> d = m_rows.doubleValue(column)) {
            dinars = *d;
        } else {
            const QVariant v = m_rows.value(column);
            dinars =
                v.typeId() == QMetaType::Double ? *static_cast<const double *>(v.constData()) : v.toDouble();
        }
        // An empty result means the amount has no representation as millimes of at most 18 digits,
        // and the whole computation stops with the annex, order number and column named.
        const std::optional<Millimes> millimes = millimesOf(dinars);
        if (!millimes)
            throw DeclarationError(
                QStringLiteral("%1, numéro d'ordre %2, colonne %3 : le montant n'est pas un nombre de "
                               "millimes de 18 chiffres au plus ; le tableau récapitulatif n'a pas pu être "
                               "calculé.")
                    .arg(annexName(m_annex))
                    .arg(ordre())
                    .arg(columnName(column)));
        *value = *millimes;
        return true;
    }
    std::optional<QByteArray> text(int column) const override {
        return win1252::encode(m_rows.value(column).toString());
    }
    int ordre() const override { return m_rows.value(m_ordre).toInt(); }

private:
    const AnnexRows &m_rows;
    int m_annex;
    int m_ordre;
};

// Writes the value as a 15-character zone; on a fault the message names the line code and amount
// and, when the line's sum recorded a negative contribution, the annex row and column that
// produced it.
QByteArray encodeLineAmount(const recap::Line &line, const recap::LineSum &acc, Millimes value,
                            const char *what) {
    QByteArray out(15, ' ');
    const Fault fault = writeDigits(value, 15, out.data());
    if (fault != Fault::None) {
        QString message = QStringLiteral("Ligne %1 du tableau récapitulatif : %2 (%3 dinars) %4")
                              .arg(QLatin1String(line.code), QLatin1String(what), dinars(dinarsOf(value)),
                                   faultText(fault, 15));
        if (acc.negative)
            message += QStringLiteral(" ; %1, numéro d'ordre %2, colonne %3 : %4")
                           .arg(annexName(acc.negative->annex))
                           .arg(acc.negative->ordre)
                           .arg(acc.negative->column, dinars(dinarsOf(acc.negative->value)));
        throw DeclarationError(message +
                               QStringLiteral(". Le tableau récapitulatif n'a pas pu être calculé."));
    }
    return out;
}

// Closed before the scope changes, so the reopened dataset shows only the rows of this company and
// year.
void showRecapOf(TDatadeclaration &dm, const QString &code, const QString &exercice) {
    Dataset &t = recapData(dm).Itableaurecap;
    t.close();
    t.setScope({code, exercice});
    t.open();
}

// recapComputedFor accepts only a list of exactly two strings, so clearing with an invalid variant
// makes it report no owner.
void setOwner(TDatadeclaration &dm, const std::optional<RecapOwner> &owner) {
    dm.setProperty(kOwnerProperty, owner ? QVariant(QStringList{owner->code, owner->exercice}) : QVariant());
}

// Reads the annex queries as openAnnexQueries left them open; Annex VII is opened there but never
// summed.
recap::Sums sumAnnexQueries(TDatadeclaration &dm) {
    RecapFeed feed;
    for (int annex = 1; annex <= 6; ++annex) {
        DatasetRows rows(annexData(dm).annexQuery(annex));
        feed.start(annex, rows);
        while (rows.next())
            feed.add();
    }
    return feed.sums();
}

// The millimes of a withholding zone as written, corrected or not; 0 for one that holds no number.
qint64 zoneMillimes(const QByteArray &zone) {
    // Trimmed first so padded zones parse: "000000000001500" gives 1500, and a zone of spaces
    // gives 0.
    bool ok = false;
    const qint64 v = zone.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

// The 38 lines from the sums, the lines the user corrected for this company and year taking their
// corrected zones; line 999 is the total of the withholdings as written on the other lines, so that the
// file adds up to the millime, corrections included.
std::vector<RecapRecord> recapFromSums(const recap::Sums &sums,
                                       const std::vector<RecapCorrection> &corrections) {
    const auto &lines = recap::lines();
    const std::vector<recap::LineSum> &acc = sums.lines();
    std::vector<RecapRecord> records;
    qint64 total = 0;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const recap::Line &line = lines[l];
        RecapRecord r;
        r.ordre = line.ordre;
        r.zone1 = line.code;
        r.zone3 = line.rate;
        if (line.total) {
            // The total line has a blank base and carries only the summed withholdings in ZONE4.
            r.zone2 = QByteArray(15, ' ');
            r.zone4 = QByteArray(15, ' ');
            if (writeDigits(total, 15, r.zone4.data()) != Fault::None)
                throw DeclarationError(QStringLiteral("Ligne 999 du tableau récapitulatif : le total des "
                                                      "retenues dépasse 15 chiffres."));
        } else {
            const auto corrected =
                std::find_if(corrections.begin(), corrections.end(),
                             [&](const RecapCorrection &c) { return c.ordre == line.ordre; });
            // A corrected line is written with its corrected zones, and the total takes the
            // corrected ZONE4: computed 1500 corrected to "000000000002000" next to another line
            // of 1000 gives a total of 3000.
            if (corrected != corrections.end()) {
                r.zone2 = corrected->zone2;
                r.zone4 = corrected->zone4;
                total += zoneMillimes(r.zone4);
                r.corrected = true;
                r.replacedZone2 = corrected->computedZone2;
                r.replacedZone4 = corrected->computedZone4;
                // A computed line that cannot be written is overridden by the correction: it is then
                // stale by any measure.
                try {
                    r.computedZone2 = line.blankBase
                                          ? QByteArray(15, ' ')
                                          : encodeLineAmount(line, acc[l], acc[l].base, "le montant de base");
                    r.computedZone4 = encodeLineAmount(line, acc[l], acc[l].withholding, "le montant retenu");
                } catch (const DeclarationError &) {
                    r.computedZone2 = r.computedZone4 = QByteArray();
                }
                // A correction recorded without computed zones is not stale; store then records
                // today's computed zones as its reference.
                r.stale = r.computedZone4.isEmpty() ||
                          (!r.replacedZone4.isEmpty() &&
                           (r.replacedZone2 != r.computedZone2 || r.replacedZone4 != r.computedZone4));
            } else {
                // An uncorrected line that cannot be encoded throws out of the whole function, so
                // nothing is inserted and the table stays as clearRecap left it.
                r.zone2 = line.blankBase ? QByteArray(15, ' ')
                                         : encodeLineAmount(line, acc[l], acc[l].base, "le montant de base");
                r.zone4 = encodeLineAmount(line, acc[l], acc[l].withholding, "le montant retenu");
                total += acc[l].withholding;
            }
        }
        records.push_back(r);
    }
    return records;
}

// The 38 rows go in through the shared transaction with one commit at the end, rather than one commit per
// row through Itableaurecap: the table is never seen half filled, and 38 forced writes are spared.
void store(TDatadeclaration &dm, const std::vector<RecapRecord> &records, const QString &code,
           const QString &exercice, JobRun &job) {
    // Prepared once on the shared transaction; the seven parameters are set again for each row
    // before it is executed.
    FbStatement insert(dm.IBTransaction1);
    insert.prepare(
        QStringLiteral("insert into TABLEAURECAPITULATIF (CODESOCIETE, EXERCICE, ORDRE, ZONE1, ZONE2, "
                       "ZONE3, ZONE4) values (?, ?, ?, ?, ?, ?, ?)"));
    for (const RecapRecord &r : records) {
        insert.setParameter(0, code);
        insert.setParameter(1, exercice);
        insert.setParameter(2, r.ordre);
        insert.setParameter(3, r.zone1);
        insert.setParameter(4, r.zone2);
        insert.setParameter(5, r.zone3);
        insert.setParameter(6, r.zone4);
        insert.execute();
        // A correction kept before the computed zones were: those of now become its reference.
        if (r.corrected && r.replacedZone4.isEmpty() && !r.computedZone4.isEmpty())
            recordComputedZones(dm, code, exercice, r.ordre, r.computedZone2, r.computedZone4);
    }
    // The last record's ZONE4, trimmed, serves only the job log line; it is empty when there are
    // no records.
    const QByteArray total = records.empty() ? QByteArray() : records.back().zone4.trimmed();
    job.record(QStringLiteral("les %1 lignes du tableau, total des retenues (ligne 999) : %2 millimes")
                   .arg(records.size())
                   .arg(QString::fromLatin1(total)));
    // The commit goes through the job so that it is recorded with the run; the dataset is then
    // reopened to show the new rows.
    job.commit([&dm] { dm.commit(); });
    showRecapOf(dm, code, exercice);
}

} // namespace

// Each of the seven queries is closed, rescoped and reopened; the row count of annex n goes into
// index n - 1, so Annex III's count is in rows[2].
std::array<int, 7> openAnnexQueries(TDatadeclaration &dm, const QString &code, const QString &exercice) {
    std::array<int, 7> rows{};
    for (int annex = 1; annex <= 7; ++annex) {
        Dataset &ds = annexData(dm).annexQuery(annex);
        ds.close();
        ds.setScope({code, exercice});
        ds.open();
        rows[static_cast<std::size_t>(annex - 1)] = ds.rowCount();
    }
    return rows;
}

std::vector<RecapRecord> computeRecapFromQueries(TDatadeclaration &dm, const QString &code,
                                                 const QString &exercice) {
    // The table is emptied and committed before any annex is summed, so a failing sum leaves no
    // table and no owner.
    JobRun job(dm.IBTransaction1, kRecapJob, {code, exercice});
    clearRecap(dm, code, exercice);
    return storeRecap(dm, sumAnnexQueries(dm), code, exercice);
}

// Each annex is read once through a statement of the columns the lines read, its rows summed as they come.
std::vector<RecapRecord> computeRecap(TDatadeclaration &dm, const QString &code, const QString &exercice) {
    // Same order as computeRecapFromQueries, but each annex is read through a statement of its
    // recap columns instead of through the open annex queries.
    JobRun job(dm.IBTransaction1, kRecapJob, {code, exercice});
    clearRecap(dm, code, exercice);
    RecapFeed feed;
    for (int annex = 1; annex <= 6; ++annex) {
        AnnexStatementRows rows(dm, annex, code, exercice, annexRecapColumns(annex), false);
        feed.start(annex, rows);
        while (rows.next())
            feed.add();
    }
    return storeRecap(dm, feed.sums(), code, exercice);
}

// Only the table of the company and year goes: another workstation's table of another company stays.
void clearRecap(TDatadeclaration &dm, const QString &code, const QString &exercice) {
    // The owner is reset first: until storeRecap succeeds, corrections have no company and year to
    // be kept for.
    setOwner(dm, std::nullopt);
    FbStatement remove(dm.IBTransaction1);
    // Rows without a company are removed together with those of this company and year.
    remove.prepare(QStringLiteral("delete from TABLEAURECAPITULATIF where (CODESOCIETE = ? and EXERCICE = ?) "
                                  "or CODESOCIETE is null"));
    remove.setParameter(0, code);
    remove.setParameter(1, exercice);
    remove.execute();
    dm.commit();
}

std::vector<RecapRecord> storeRecap(TDatadeclaration &dm, const recap::Sums &sums, const QString &code,
                                    const QString &exercice) {
    JobRun job(dm.IBTransaction1, kRecapJob, {code, exercice});
    clearRecap(dm, code, exercice);
    // Every record is built before the first insert, so a line that cannot be written throws while
    // the table is still empty.
    const std::vector<RecapRecord> records = recapFromSums(sums, recapCorrections(dm, code, exercice));
    store(dm, records, code, exercice, job);
    // Set only after the commit, so a failed store leaves the table computed for no company.
    setOwner(dm, RecapOwner{code, exercice});
    return records;
}

// The returned row keeps a reference to `rows`, which must outlive it.
std::unique_ptr<recap::AnnexRow> recapRowOf(const AnnexRows &rows, int annex) {
    return std::make_unique<RowsRecapRow>(rows, annex);
}

RecapFeed::RecapFeed() = default;
RecapFeed::~RecapFeed() = default;

void RecapFeed::start(int annex, const AnnexRows &rows) {
    // The previous annex's row is dropped first, so after an annex outside 1 to 6 or without rows,
    // add() does nothing until the next start.
    m_row.reset();
    if (annex < 1 || annex > 6 || rows.count() == 0)
        return;
    m_row = std::make_unique<RowsRecapRow>(rows, annex);
    m_sums.bind(annex, *m_row);
}

void RecapFeed::add() {
    // Without a bound row the call is ignored, which is how Annex VII and empty annexes add
    // nothing.
    if (m_row)
        m_sums.add(*m_row);
}

std::vector<RecapRecord> readRecap(TDatadeclaration &dm, const QString &code, const QString &exercice) {
    // Records read back carry only the order and the zones; corrected and stale stay false.
    showRecapOf(dm, code, exercice);
    return recapRecords(recapData(dm).Itableaurecap);
}

QStringList staleCorrectionLines(const std::vector<RecapRecord> &records) {
    // "incalculable" stands for a computed zone that could not be encoded, and "-" for a blank
    // base.
    auto amounts = [](const QByteArray &zone2, const QByteArray &zone4) {
        if (zone4.isEmpty())
            return QStringLiteral("incalculable");
        // As the recap window shows amounts.
        auto shown = [](const QByteArray &zone) {
            return formatNumber(dinarsOf(zoneMillimes(zone)), QStringLiteral("# ##0.000"));
        };
        const QString base = zone2.trimmed().isEmpty() ? QStringLiteral("-") : shown(zone2);
        return QStringLiteral("%1 / %2").arg(base, shown(zone4));
    };
    QStringList lines;
    for (const RecapRecord &r : records)
        if (r.stale)
            lines << QStringLiteral("Ligne %1 : corrigée à %2 ; calculée %3 lors de la correction, %4 "
                                    "aujourd'hui.")
                         .arg(QString::fromLatin1(r.zone1), amounts(r.zone2, r.zone4),
                              amounts(r.replacedZone2, r.replacedZone4),
                              amounts(r.computedZone2, r.computedZone4));
    return lines;
}

// Reads by row index without moving the dataset's cursor, and turns each zone back into
// Windows-1252 bytes as the file writes them.
std::vector<RecapRecord> recapRecords(const Dataset &t) {
    std::vector<RecapRecord> records;
    records.reserve(static_cast<std::size_t>(t.rowCount()));
    for (int row = 0; row < t.rowCount(); ++row) {
        auto zone = [&](const char *name) {
            return win1252::encode(t.valueAt(row, QLatin1String(name)).toString());
        };
        RecapRecord r;
        r.ordre = t.valueAt(row, QStringLiteral("ORDRE")).toInt();
        r.zone1 = zone("ZONE1");
        r.zone2 = zone("ZONE2");
        r.zone3 = zone("ZONE3");
        r.zone4 = zone("ZONE4");
        records.push_back(r);
    }
    return records;
}

std::optional<RecapOwner> recapComputedFor(const TDatadeclaration &dm) {
    // An unset property gives an empty list, which fails the size check and reports no owner.
    const QStringList owner = dm.property(kOwnerProperty).toStringList();
    if (owner.size() != 2)
        return std::nullopt;
    return RecapOwner{owner.at(0), owner.at(1)};
}

void checkRecapForWriting(const std::vector<RecapRecord> &records) {
    const auto &lines = recap::lines();
    const QString recompute = QStringLiteral(" Rouvrez le tableau récapitulatif pour le recalculer.");
    // The count is checked first because every later check pairs record i with line i by position.
    if (records.size() != lines.size())
        throw DeclarationError(QStringLiteral("Le tableau récapitulatif contient %1 lignes au lieu de %2.")
                                   .arg(records.size())
                                   .arg(lines.size()) +
                               recompute);
    // Accepts only exactly `width` ASCII digits, so a zone padded with spaces such as "     15000"
    // fails.
    auto digits = [](const QByteArray &zone, int width) {
        if (zone.size() != width)
            return false;
        for (char c : zone)
            if (c < '0' || c > '9')
                return false;
        return true;
    };
    auto blank = [](const QByteArray &zone, int width) { return zone == QByteArray(width, ' '); };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const recap::Line &line = lines[i];
        const RecapRecord &r = records[i];
        // The message counts records by position from 1, not by their ORDRE.
        const QString where = QStringLiteral("Tableau récapitulatif, ligne N° %1").arg(i + 1);
        if (r.ordre != line.ordre || r.zone1 != line.code)
            throw DeclarationError(where +
                                   QStringLiteral(" : le code « %1 » (ordre %2) est attendu, le tableau "
                                                  "porte « %3 » (ordre %4).")
                                       .arg(QLatin1String(line.code))
                                       .arg(line.ordre)
                                       .arg(QString::fromLatin1(r.zone1))
                                       .arg(r.ordre) +
                                   recompute);
        auto check = [&](const QByteArray &zone, int width, bool mayBeBlank, const char *name) {
            if (digits(zone, width) || (mayBeBlank && blank(zone, width)))
                return;
            throw DeclarationError(
                where + QStringLiteral(" (code %1), %2 : « %3 » n'est pas un nombre de %4 "
                                       "chiffres.")
                            .arg(QLatin1String(line.code), QLatin1String(name), win1252::decode(zone))
                            .arg(width));
        };
        // ZONE2 and ZONE3 may be blank only on lines whose base is blank; ZONE4 must always hold
        // 15 digits.
        check(r.zone2, 15, line.blankBase, "ZONE2");
        check(r.zone3, 5, line.blankBase, "ZONE3");
        check(r.zone4, 15, false, "ZONE4");
    }
}

void correctRecapLine(TDatadeclaration &dm, int ordre, double base, double withholding) {
    Dataset &t = recapData(dm).Itableaurecap;
    if (!t.isOpen())
        t.open();
    // The total line is refused before the dataset is searched, so its cursor does not move.
    if (ordre == kTotalOrdre)
        throw DeclarationError(QStringLiteral("La ligne 999 est le total des retenues des autres lignes, "
                                              "telles qu'elles sont écrites : elle ne se corrige pas."));
    // A successful locate makes this line the current row, whose zones are read below as the ones
    // being replaced.
    if (!t.locate(QStringLiteral("ORDRE"), ordre))
        throw DeclarationError(
            QStringLiteral("La ligne N° %1 n'est pas dans le tableau récapitulatif.").arg(ordre));
    Fault fault = Fault::None;
    // Both amounts are encoded before any edit, so a negative or too wide amount throws with
    // nothing changed.
    auto encode = [&](double value, const char *what) {
        const QByteArray zone = encodedField(Encoding::Amount, value, 15, &fault);
        if (fault != Fault::None)
            throw DeclarationError(QStringLiteral("%1 %2 %3 : la ligne n'a pas été modifiée.")
                                       .arg(QLatin1String(what), dinars(value), faultText(fault, 15)));
        return zone;
    };
    RecapCorrection correction{
        ordre, encode(base, "Le montant brut"), encode(withholding, "Le montant retenu"), {}, {}};
    const std::optional<RecapOwner> owner = recapComputedFor(dm);
    // The computed zones it replaces: the line's as it stands; for a line corrected already, those the
    // annexes give today (a correction made again is a correction reviewed).
    correction.computedZone2 = win1252::encode(t.value(QStringLiteral("ZONE2")).toString());
    correction.computedZone4 = win1252::encode(t.value(QStringLiteral("ZONE4")).toString());
    // For a line already corrected, the table is computed again to learn today's computed zones;
    // that recomputation commits, reopens the dataset and loses the cursor, hence the second
    // locate.
    if (owner) {
        const std::vector<RecapCorrection> formers = recapCorrections(dm, owner->code, owner->exercice);
        if (std::any_of(formers.begin(), formers.end(),
                        [&](const RecapCorrection &c) { return c.ordre == ordre; })) {
            for (const RecapRecord &r : computeRecap(dm, owner->code, owner->exercice))
                if (r.ordre == ordre) {
                    correction.computedZone2 = r.computedZone2;
                    correction.computedZone4 = r.computedZone4;
                }
            t.locate(QStringLiteral("ORDRE"), ordre);
        }
    }
    t.edit();
    // On any failure the edit is cancelled and the exception passes on to the caller.
    try {
        t.setValue(QStringLiteral("ZONE2"), win1252::decode(correction.zone2));
        t.setValue(QStringLiteral("ZONE4"), win1252::decode(correction.zone4));
        // Remembered in the same commit as the line, for the next computation of this company and year.
        if (owner)
            keepRecapCorrection(dm, owner->code, owner->exercice, correction);
        t.post();
    } catch (...) {
        t.cancel();
        throw;
    }
    // The total line follows the lines as written.
    qint64 total = 0;
    for (int row = 0; row < t.rowCount(); ++row)
        if (t.valueAt(row, QStringLiteral("ORDRE")).toInt() != kTotalOrdre)
            total += zoneMillimes(win1252::encode(t.valueAt(row, QStringLiteral("ZONE4")).toString()));
    QByteArray zone(15, '0');
    if (writeDigits(total, 15, zone.data()) == Fault::None &&
        t.locate(QStringLiteral("ORDRE"), kTotalOrdre)) {
        t.edit();
        try {
            t.setValue(QStringLiteral("ZONE4"), win1252::decode(zone));
            t.post();
        } catch (...) {
            t.cancel();
            throw;
        }
    }
    // The cursor is brought back to the corrected line for the window.
    t.locate(QStringLiteral("ORDRE"), ordre);
}

std::vector<int> correctedRecapLines(TDatadeclaration &dm) {
    std::vector<int> lines;
    // Empty when no table is owned, so corrections cannot be listed for a table that was emptied
    // or never computed.
    if (const std::optional<RecapOwner> owner = recapComputedFor(dm))
        for (const RecapCorrection &c : recapCorrections(dm, owner->code, owner->exercice))
            lines.push_back(c.ordre);
    return lines;
}

// False when no company owns the table or nothing was forgotten; otherwise the table is computed
// again so the line takes its computed zones, and the cursor returns to it.
bool dropRecapCorrection(TDatadeclaration &dm, int ordre) {
    const std::optional<RecapOwner> owner = recapComputedFor(dm);
    if (!owner || !forgetRecapCorrection(dm, owner->code, owner->exercice, ordre))
        return false;
    computeRecap(dm, owner->code, owner->exercice);
    recapData(dm).Itableaurecap.locate(QStringLiteral("ORDRE"), ordre);
    return true;
}
