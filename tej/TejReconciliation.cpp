#include "tej/TejReconciliation.h"

#include "annexes/AnnexDefinitions.h"
#include "annexes/RouteRows.h"
#include "annexes/WithholdingMapping.h"
#include "data/RowCursor.h"
#include "data/TDatadeclaration.h"
#include "data/Win1252.h"
#include "declaration/AnnexRows.h"
#include "declaration/CompanyRow.h"
#include "declaration/RecapComputation.h"
#include "declaration/RecapLines.h"
#include "declaration/RecapSums.h"
#include "reference/BeneficiaryIdentifiers.h"
#include "tej/TejError.h"
#include "tej/TejMonth.h"
#include "tej/TejSchema.h"
#include "tej/TejTypeCodes.h"
#include "tej/TejWriter.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <set>

namespace {

// The first year whose withholdings are deductible only with their certificate on the platform.
constexpr int kFirstTejYear = 2026;

// The entry of a certificate whose withholding no annex declares (its type goes to no annex column).
constexpr std::size_t kNoLine = std::numeric_limits<std::size_t>::max();

// Types the creation of annexes leaves to Annex VI, typed there by hand: their certificates are counted
// where the recap reads them.
const std::vector<WithholdingRoute> &annexVIRoutes() {
    // Consulted only when routesFor finds nothing for a type, and also walked by reachableLines
    // alongside withholdingRoutes.
    static const std::vector<WithholdingRoute> routes = {
        {36, 6, "MONTANTJEUX", {"RETENUEJEUX"}, {}},
        {37, 6, "MONTANTINF20000", {"RETENUEINF20000"}, {}},
    };
    return routes;
}

// Where a certificate line of a type goes, for a beneficiary's identifier type and the line's category.
std::vector<const WithholdingRoute *> certificateRoutes(int type, const QString &identifierType,
                                                        const QString &category) {
    // routesFor's answer wins. The Annex VI table is only a fallback, so a type found there goes
    // to Annex VI whatever the identifier type and category.
    std::vector<const WithholdingRoute *> routes = routesFor(type, identifierType, category);
    if (routes.empty())
        for (const WithholdingRoute &r : annexVIRoutes())
            if (r.type == type)
                routes.push_back(&r);
    return routes;
}

// The certificates of the establishment's months of the year in the files marked deposited, each with its
// lines, by reference then file: the last file that carried a reference says what the platform holds of it.
// The certificates are reached from each file's rows (an outer join keeps that order; the condition on the
// establishment makes it an inner one): taken the other way round, every file would walk all the
// declarant's references.
const char kDepositedQuery[] =
    "select e.REFERENCE, e.NUMEROFICHIER, e.ACTION, e.TYPEIDENTIFIANT, e.IDENTIFIANT, e.NOM, "
    "e.DATEPAIEMENT, c.CLEPAIEMENT, c.CODESOCIETE, c.EXERCICE, c.NUMERO, l.RANG, l.TYPERETENUE, "
    "l.CODEOPERATION, l.TYPEMONTANTS, l.CATEGORIERETENUE, l.TAUX, l.BRUT, l.RETENUE, e.PHYSIQUEMORALE, "
    "f.MOIS, e.EMPREINTE "
    "from TEJFICHIER f join TEJENVOI e on e.NUMEROFICHIER = f.NUMEROFICHIER "
    "left join TEJCERTIFICAT c on c.DECLARANT = f.DECLARANT and c.REFERENCE = e.REFERENCE "
    "left join TEJENVOILIGNE l on l.NUMEROFICHIER = e.NUMEROFICHIER and l.REFERENCE = e.REFERENCE "
    "where f.DECLARANT = :declarant and f.ETAT = 'D' and f.MOIS starting with :annee and "
    "c.CODESOCIETE = :code order by e.REFERENCE, e.NUMEROFICHIER, l.RANG";

// A row of an annex made in memory, as the creation of annexes would write it, for the recap sums to
// count: every column of the annex, amounts 0 and texts empty until set.
class VirtualRow : public recap::AnnexRow {
public:
    // Sizes both vectors to the annex's columns, so every index columnIndex returns is valid for
    // reads.
    explicit VirtualRow(int annex) : m_annex(annexDefinition(annex)) {
        m_amounts.assign(m_annex.columns.size(), 0);
        m_texts.assign(m_annex.columns.size(), QByteArray());
    }
    // Case-insensitive linear search; an unknown column gives -1, which set turns into a no-op.
    int columnIndex(const char *name) const override {
        for (std::size_t i = 0; i < m_annex.columns.size(); ++i)
            if (qstricmp(m_annex.columns[i].column, name) == 0)
                return static_cast<int>(i);
        return -1;
    }
    QString columnName(int column) const override {
        return QLatin1String(m_annex.columns[static_cast<std::size_t>(column)].column);
    }
    // Always succeeds: an unset amount reads as 0.
    bool readMillimes(int column, Millimes *value) const override {
        *value = m_amounts[static_cast<std::size_t>(column)];
        return true;
    }
    std::optional<QByteArray> text(int column) const override {
        return m_texts[static_cast<std::size_t>(column)];
    }
    int ordre() const override { return 0; }

    // Must run before each fill, because the same row object is reused for every group and route.
    void clear() {
        std::fill(m_amounts.begin(), m_amounts.end(), 0);
        std::fill(m_texts.begin(), m_texts.end(), QByteArray());
    }
    // An amount sets both the number and its decimal text, so readers of either see the same
    // value.
    void set(const char *column, Millimes amount) {
        if (const int i = columnIndex(column); i >= 0) {
            m_amounts[static_cast<std::size_t>(i)] = amount;
            m_texts[static_cast<std::size_t>(i)] = QByteArray::number(amount);
        }
    }
    void set(const char *column, const QVariant &value) {
        const int i = columnIndex(column);
        if (i < 0)
            return;
        // Strings are stored only as Windows-1252 text and leave the amount unchanged. Other
        // variants become millimes through millimesOrZero of their double, plus a Latin-1 text.
        if (value.typeId() == QMetaType::QString) {
            m_texts[static_cast<std::size_t>(i)] = win1252::encode(value.toString());
        } else {
            m_amounts[static_cast<std::size_t>(i)] = millimesOrZero(value.toDouble());
            m_texts[static_cast<std::size_t>(i)] = value.toString().toLatin1();
        }
    }

private:
    const AnnexDefinition &m_annex;
    std::vector<Millimes> m_amounts;
    std::vector<QByteArray> m_texts;
};

// The recap sums fed one row at a time, each row's share of every line taken as the difference it made.
class LineShares {
public:
    // One before-pair of base and withholding per recap line.
    LineShares() : m_before(recap::lines().size()) {}
    void bind(int annex, const recap::AnnexRow &columns) { m_sums.bind(annex, columns); }
    // Adds the row and calls `share(line index, base, withholding)` for each line it moved.
    template <typename F> void add(const recap::AnnexRow &row, F &&share) {
        const std::vector<recap::LineSum> &lines = m_sums.lines();
        for (std::size_t i = 0; i < lines.size(); ++i)
            m_before[i] = {lines[i].base, lines[i].withholding};
        m_sums.add(row);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Millimes base = lines[i].base - m_before[i][0],
                           withholding = lines[i].withholding - m_before[i][1];
            if ((base != 0 || withholding != 0) && !recap::lines()[i].total)
                share(i, base, withholding);
        }
    }

private:
    recap::Sums m_sums;
    std::vector<std::array<Millimes, 2>> m_before;
};

// One beneficiary on one recap line.
struct Entry {
    QString name;
    bool annex = false, certificate = false;
    Millimes annexGross = 0, annexWithheld = 0, certificateGross = 0, certificateWithheld = 0;
    QStringList codes;
    std::vector<TejAnnexRowRef> annexRows;
    std::vector<TejCertificateRef> certificates;
};

// A beneficiary's certificate lines of one withholding type over the year, summed as the creation of
// annexes sums a third party's journal lines of one type; the latest line gives the kind of amounts, the
// category and the rate.
struct Group {
    int type = 0;
    QString identifierType, person;
    Millimes gross = 0, withheld = 0;
    // latest and latestReference decide which line's kind, category and rate represent the group.
    QDate latest;
    QString latestReference;
    QString kind, category;
    qint64 rateHundredths = 0;
    QStringList codes;
    std::vector<TejCertificateRef> certificates;
};

// A certificate as the last deposited file carried it.
struct Deposited {
    QString reference;
    QString action;
    QString identifierType, identifier, name, person;
    QDate date;
    TejCertificateRef ref;
    struct Line {
        int type = 0;
        QString code, kind, category;
        qint64 rate = 0;
        Millimes gross = 0, withheld = 0;
    };
    std::vector<Line> lines;
    bool recorded = true;  // written by a version that kept its amounts
    QString month, digest; // of the file that carried it last, and of the certificate as it carried it
};

QString lineCodeOf(std::size_t index) {
    return QLatin1String(recap::lines()[index].code);
}

// The rows a group's route makes, as the creation writes them, outside Annex I.
void fillRow(VirtualRow &row, const Group &g, const WithholdingRoute &route) {
    row.clear();
    row.set("TYPEIDENTIFIANT", g.identifierType);
    row.set("PHYSIQUEMORALE", g.person);
    // The rate goes in as a percentage, e.g. 150 hundredths become 1.5.
    writeRouteAmounts(route, annexDefinition(route.annex).netColumn, g.gross, g.withheld, g.kind.trimmed(),
                      QVariant(g.rateHundredths / 100.0),
                      [&row](const char *column, const auto &value) { row.set(column, value); });
}

// The Annex I row of one employee, as the creation writes it.
struct EmployeeRow : EmployeeAmounts<Millimes> {
    QString identifierType;

    void fill(VirtualRow &row) const {
        row.clear();
        row.set("TYPEIDENTIFIANT", identifierType);
        write(annexDefinition(1).netColumn,
              [&row](const char *column, const auto &value) { row.set(column, value); });
    }
};

class Reconciler {
public:
    // Creates one virtual row and one running LineShares per annex 1 to 6, bound together at index
    // annex − 1. The certificate sums keep running across beneficiaries for the whole
    // reconciliation.
    Reconciler(TDatadeclaration &dm, TejReconciliation &r) : m_dm(dm), m_r(r) {
        for (int annex = 1; annex <= 6; ++annex) {
            m_rows[static_cast<std::size_t>(annex - 1)] = std::make_unique<VirtualRow>(annex);
            m_shares[static_cast<std::size_t>(annex - 1)].bind(annex,
                                                               *m_rows[static_cast<std::size_t>(annex - 1)]);
        }
    }

    // Walks rows ordered by reference, file and rank. A change of reference closes the previous
    // certificate through finish, and a change of file within a reference discards the earlier
    // lines, so only the last deposited file's version counts. Certificates without stored amounts
    // are gathered per month and passed to recoverFromJournal at the end.
    void readCertificates(const QString &declarant) {
        RowCursor q(m_dm.IBTransaction1, QLatin1String(kDepositedQuery));
        q.setParameter(QStringLiteral("declarant"), declarant);
        // Months are stored as "YYYY-MM", so the year followed by '-' selects that fiscal year's
        // months with starting with.
        q.setParameter(QStringLiteral("annee"), m_r.exercice + QLatin1Char('-'));
        q.setParameter(QStringLiteral("code"), m_r.code);
        q.open();
        Deposited current;
        int currentFile = -1;
        std::map<QString, std::vector<Deposited>> unrecorded; // by month
        auto finish = [&] {
            if (current.reference.isEmpty())
                return;
            // A certificate whose last file action is "C" is neither counted nor recovered.
            if (current.action != QLatin1String("C")) {
                if (!current.recorded)
                    unrecorded[current.month].push_back(current);
                else
                    take(current);
            }
            current = Deposited{};
        };
        while (q.next()) {
            const QString reference = q.text(0).trimmed();
            const int file = static_cast<int>(q.integer(1));
            if (reference != current.reference) {
                finish();
                current.reference = reference;
                currentFile = -1;
            }
            if (file != currentFile) {
                // A later file carried the certificate again: it replaces what an earlier one said.
                currentFile = file;
                current.lines.clear();
                current.action = q.text(2).trimmed();
                current.identifierType = q.text(3).trimmed();
                // A null TYPEIDENTIFIANT marks a row written before amounts were kept. Action "C"
                // rows count as recorded, and finish drops them anyway.
                current.recorded = !q.isNull(3) || current.action == QLatin1String("C");
                current.identifier = q.text(4).trimmed();
                current.name = q.text(5).trimmed();
                current.person = q.text(19).trimmed();
                current.date = q.value(6).toDate();
                current.ref = {reference, static_cast<int>(q.integer(7)), q.text(8).trimmed(),
                               q.text(9).trimmed(), static_cast<int>(q.integer(10))};
                current.month = q.text(20).trimmed();
                current.digest = q.text(21).trimmed();
            }
            // RANG is null when the outer join found no line, which leaves the certificate without
            // lines.
            if (!q.isNull(11))
                current.lines.push_back({static_cast<int>(q.integer(12)), q.text(13).trimmed(),
                                         q.text(14).trimmed(), q.text(15).trimmed(), q.integer(16),
                                         static_cast<Millimes>(q.number(17)),
                                         static_cast<Millimes>(q.number(18))});
        }
        // Closes the last reference, since no change of reference follows it.
        finish();
        for (auto &[month, certificates] : unrecorded)
            recoverFromJournal(declarant, month, certificates);
    }

    // Certificates deposited in files written before the files kept their amounts: the journal gives them
    // back where the certificate it makes now is, byte for byte, the one deposited (same digest); the others
    // are named, and not counted.
    void recoverFromJournal(const QString &declarant, const QString &month,
                            std::vector<Deposited> &certificates) {
        // Keyed by payment key, and insert replaces. Of two unrecorded certificates of one payment
        // in the month, only the later in reference order can be recovered; the other gets the
        // warning below.
        QHash<int, Deposited *> byPayment;
        for (Deposited &d : certificates)
            byPayment.insert(d.ref.paymentKey, &d);
        // The month "YYYY-MM" is split into the year (first four characters) and the month (two
        // after the dash).
        TejMonthReader reader(m_dm, declarant, month.left(4).toInt(), month.mid(5, 2).toInt());
        TejHeader h;
        while (reader.next(h)) {
            Deposited *d = byPayment.value(h.paymentKey);
            if (!d || !h.certificate)
                continue;
            TejCertificate &c = *h.certificate;
            // The deposited reference is set before the digest is taken, so the rebuilt
            // certificate is compared carrying that reference.
            c.reference = d->reference;
            // A digest different from the deposited one means the payment changed; its amounts
            // stay unknown and it is warned about below.
            if (tejCertificateDigest(c) != d->digest)
                continue;
            d->recorded = true;
            d->identifierType = c.identifierType;
            d->identifier = c.identifier;
            d->name = h.name;
            d->person = c.person;
            d->date = c.paymentDate;
            // Kinds and categories are trimmed as readCertificates trims them, so groups match
            // whichever path filled them.
            for (const TejJournalLine &l : c.journalLines)
                d->lines.push_back({l.type, l.code, l.kindOfAmounts.trimmed(), l.category.trimmed(),
                                    l.rateHundredths, l.gross, l.withheld});
        }
        for (const Deposited &d : certificates) {
            if (d.recorded)
                take(d);
            else
                m_r.warnings << QStringLiteral(
                                    "Certificat %1 (%2) : déposé par une version antérieure du "
                                    "programme, qui n'en gardait pas les montants, et son paiement a "
                                    "changé depuis ; ses montants déposés ne sont pas connus, il "
                                    "n'est pas compté.")
                                    .arg(d.reference, month);
        }
    }

    // Keys are sorted because QHash iteration order is unspecified; this keeps the codes and
    // certificate lists of the entries in a stable order.
    void countCertificates() {
        // Per beneficiary, its groups in type order: the Annex I row of an employee gathers them.
        std::vector<QString> keys(m_groups.keyBegin(), m_groups.keyEnd());
        std::sort(keys.begin(), keys.end());
        for (const QString &key : keys) {
            std::map<int, Group> &groups = m_groups[key];
            EmployeeRow employee;
            std::vector<const Group *> employeeGroups;
            for (const auto &[type, g] : groups) {
                const std::vector<const WithholdingRoute *> routes =
                    certificateRoutes(type, g.identifierType, g.category);
                // A type that no annex takes goes to the out-of-table entry.
                if (routes.empty())
                    shareUndeclared(key, g);
                for (const WithholdingRoute *route : routes) {
                    if (route->annex == 1) {
                        employee.add(type, g.gross, g.withheld, *route);
                        employee.identifierType = g.identifierType;
                        employeeGroups.push_back(&g);
                        continue;
                    }
                    VirtualRow &row = *m_rows[static_cast<std::size_t>(route->annex - 1)];
                    fillRow(row, g, *route);
                    shareCertificate(key, route->annex, row, {&g});
                }
            }
            if (employee.open) {
                VirtualRow &row = *m_rows[0];
                employee.fill(row);
                shareCertificate(key, 1, row, employeeGroups);
            }
        }
    }

    // Reads every stored row of annexes 1 to 6 for the establishment and year, with the columns
    // the recap needs plus the identifier type, identifier and name. Each line a row moves is
    // credited to its beneficiary's entry. Each annex uses its own fresh LineShares, kept apart
    // from the certificates' ones.
    void readAnnexes() {
        for (int annex = 1; annex <= 6; ++annex) {
            const AnnexDefinition &a = annexDefinition(annex);
            QStringList columns = annexRecapColumns(annex);
            for (const QString &c :
                 {QStringLiteral("TYPEIDENTIFIANT"), QStringLiteral("IDENTIFIANTBENEFICIAIRE"),
                  QString::fromLatin1(a.nameColumn)})
                if (!columns.contains(c, Qt::CaseInsensitive))
                    columns << c;
            AnnexStatementRows rows(m_dm, annex, m_r.code, m_r.exercice, columns, false);
            const int fType = rows.columnIndex(QStringLiteral("TYPEIDENTIFIANT")),
                      fId = rows.columnIndex(QStringLiteral("IDENTIFIANTBENEFICIAIRE")),
                      fName = rows.columnIndex(QLatin1String(a.nameColumn)),
                      fOrdre = rows.columnIndex(QStringLiteral("NUMEROORDRE"));
            LineShares shares;
            std::unique_ptr<recap::AnnexRow> row = recapRowOf(rows, annex);
            shares.bind(annex, *row);
            while (rows.next()) {
                ++m_r.annexRows;
                const QString type = rows.value(fType).toString().trimmed();
                const QString identifier = rows.value(fId).toString();
                const QString name = rows.value(fName).toString().simplified();
                const int ordre = rows.value(fOrdre).toInt();
                const QString key = beneficiaryKey(type, identifier);
                // Every identifier is also handed to the review, whose warnings conclude puts
                // first.
                m_review.add(type, identifier, name, annexRowName(annex, ordre));
                shares.add(*row, [&](std::size_t line, Millimes base, Millimes withholding) {
                    Entry &e = m_entries[{line, key}];
                    e.annex = true;
                    e.annexGross += base;
                    e.annexWithheld += withholding;
                    // The first non-empty annex name wins; later rows do not rename the entry.
                    if (e.name.isEmpty())
                        e.name = name;
                    e.annexRows.push_back({annex, ordre});
                });
            }
        }
    }

    // The lines a withholding type certified now can reach, whatever the beneficiary and the kind of amounts,
    // Annex I apart.
    void reachableLines() {
        // Only types of nature O or T that are not never-certified count, as read from the type
        // table.
        std::set<int> types;
        for (const TejTypeCode &t : readTejTypeCodes(m_dm))
            if ((t.nature == QLatin1Char('O') || t.nature == QLatin1Char('T')) &&
                !tejTypeNeverCertified(t.type))
                types.insert(t.type);
        std::vector<const WithholdingRoute *> all;
        for (const std::vector<WithholdingRoute> *table : {&withholdingRoutes(), &annexVIRoutes()})
            for (const WithholdingRoute &route : *table)
                all.push_back(&route);
        for (const WithholdingRoute *each : all) {
            const WithholdingRoute &route = *each;
            // Salaries are compared once their certificates exist, not as soon as their type is certified.
            if (!types.count(route.type) || route.annex == 1)
                continue;
            // Annexes 2 and 4 are probed with every kind from '0' to '9' as well as the empty one;
            // other annexes only with the empty one.
            QStringList kinds{QString()};
            if (route.annex == 2 || route.annex == 4)
                for (char k = '0'; k <= '9'; ++k)
                    kinds << QString(QLatin1Char(k));
            for (const QString &kind : kinds)
                for (const char *type : {"1", "2", "3", "4"})
                    for (const char *person : {"1", "2"}) {
                        // A probe group of 1 000 millimes gross and withheld at 1 % (100
                        // hundredths), tried for identifier types 1 to 4 and persons 1 and 2; any
                        // line it moves is marked compared. A fresh LineShares per probe keeps the
                        // probes out of the real sums.
                        Group g;
                        g.type = route.type;
                        g.gross = g.withheld = 1000;
                        g.kind = kind;
                        g.rateHundredths = 100;
                        g.identifierType = QLatin1String(type);
                        g.person = QLatin1String(person);
                        VirtualRow &row = *m_rows[static_cast<std::size_t>(route.annex - 1)];
                        fillRow(row, g, route);
                        LineShares shares;
                        shares.bind(route.annex, row);
                        shares.add(row,
                                   [&](std::size_t line, Millimes, Millimes) { m_compared.insert(line); });
                    }
        }
    }

    // Marks every line that has a certificate entry as compared before any total is built, because
    // findings depend on it. Entries are walked in key order, line index then beneficiary key.
    // Each entry adds to its line's total, but findings are made only on compared lines.
    void conclude() {
        std::vector<std::pair<std::pair<std::size_t, QString>, Entry *>> ordered;
        ordered.reserve(m_entries.size());
        for (auto &[k, e] : m_entries) {
            if (e.certificate)
                m_compared.insert(k.first);
            ordered.push_back({k, &e});
        }
        std::map<std::size_t, TejReconciliationTotal> totals;
        for (const auto &[k, e] : ordered) {
            const std::size_t line = k.first;
            TejReconciliationTotal &t = totals[line];
            // The out-of-table entry (kNoLine) has order 0 and is always compared.
            t.ordre = line == kNoLine ? 0 : recap::lines()[line].ordre;
            t.lineCode = line == kNoLine ? QStringLiteral("hors tableau") : lineCodeOf(line);
            t.compared = line == kNoLine || m_compared.count(line) > 0;
            t.annexGross += e->annexGross;
            t.annexWithheld += e->annexWithheld;
            t.certificateGross += e->certificateGross;
            t.certificateWithheld += e->certificateWithheld;
            if (!t.compared)
                continue;
            TejReconciliationLine l;
            if (e->annex && !e->certificate) {
                if (e->annexWithheld == 0)
                    continue; // nothing withheld, nothing to certify
                l.finding = TejReconciliationLine::Finding::WithoutCertificate;
            } else if (!e->annex) {
                l.finding = TejReconciliationLine::Finding::WithoutAnnexRow;
            } else if (e->annexGross != e->certificateGross || e->annexWithheld != e->certificateWithheld) {
                // Example: annex amounts of 10 000 gross and 150 withheld against certificates of
                // 10 000 and 100 give AmountsDiffer; equal amounts give no finding.
                l.finding = TejReconciliationLine::Finding::AmountsDiffer;
            } else {
                continue;
            }
            ++t.differences;
            l.beneficiary = k.second;
            l.identifier = beneficiaryKeyShown(k.second);
            l.name = e->name;
            l.ordre = t.ordre;
            l.lineCode = t.lineCode;
            l.codes = e->codes;
            l.annexGross = e->annexGross;
            l.annexWithheld = e->annexWithheld;
            l.certificateGross = e->certificateGross;
            l.certificateWithheld = e->certificateWithheld;
            l.annexRows = e->annexRows;
            l.certificates = e->certificates;
            m_r.lines.push_back(std::move(l));
        }
        // Findings are listed by recap-line order, then by the identifier shown.
        std::sort(m_r.lines.begin(), m_r.lines.end(),
                  [](const TejReconciliationLine &a, const TejReconciliationLine &b) {
                      return std::tie(a.ordre, a.identifier) < std::tie(b.ordre, b.identifier);
                  });
        // Year totals add only compared lines, but every line's total is reported.
        for (auto &[line, t] : totals) {
            if (t.compared) {
                m_r.year.annexGross += t.annexGross;
                m_r.year.annexWithheld += t.annexWithheld;
                m_r.year.certificateGross += t.certificateGross;
                m_r.year.certificateWithheld += t.certificateWithheld;
                m_r.year.differences += t.differences;
            }
            m_r.totals.push_back(t);
        }
        m_r.year.compared = true;
        // The identifier review's warnings come before those gathered while reading certificates.
        m_r.warnings = m_review.warnings() + m_r.warnings;
    }

private:
    // Counts the certificate and merges its lines into its beneficiary's groups by type, keeping
    // the first name seen for the key.
    void take(const Deposited &d) {
        ++m_r.certificates;
        const QString key = beneficiaryKey(d.identifierType, d.identifier);
        m_review.add(d.identifierType, d.identifier, d.name,
                     QStringLiteral("Certificat %1").arg(d.reference));
        if (!m_names.contains(key))
            m_names.insert(key, d.name);
        std::map<int, Group> &groups = m_groups[key];
        for (const Deposited::Line &l : d.lines) {
            Group &g = groups[l.type];
            g.type = l.type;
            g.identifierType = d.identifierType;
            g.person = d.person;
            g.gross += l.gross;
            g.withheld += l.withheld;
            if (!g.codes.contains(l.code))
                g.codes << l.code;
            // A certificate is cited once per group even when it has several lines of that type,
            // because its lines arrive together.
            if (g.certificates.empty() || g.certificates.back().reference != d.reference)
                g.certificates.push_back(d.ref);
            // A tie on date goes to the greater reference; with equal date and reference, the
            // later line wins through >=.
            if (std::tie(d.date, d.reference) >= std::tie(g.latest, g.latestReference)) {
                g.latest = d.date;
                g.latestReference = d.reference;
                g.kind = l.kind;
                g.category = l.category;
                g.rateHundredths = l.rate;
            }
        }
    }

    // A certificate line no annex declares: on the platform, out of the declaration.
    void shareUndeclared(const QString &key, const Group &g) {
        Entry &e = m_entries[{kNoLine, key}];
        e.certificate = true;
        e.certificateGross += g.gross;
        e.certificateWithheld += g.withheld;
        if (e.name.isEmpty())
            e.name = m_names.value(key);
        for (const QString &code : g.codes)
            if (!e.codes.contains(code))
                e.codes << code;
        e.certificates.insert(e.certificates.end(), g.certificates.begin(), g.certificates.end());
    }

    // Uses the annex's running LineShares, so a row's shares are measured against all certificate
    // rows added before it. Every group passed is cited on every line the row moves.
    void shareCertificate(const QString &key, int annex, const VirtualRow &row,
                          const std::vector<const Group *> &groups) {
        m_shares[static_cast<std::size_t>(annex - 1)].add(row, [&](std::size_t line, Millimes base,
                                                                   Millimes withholding) {
            Entry &e = m_entries[{line, key}];
            e.certificate = true;
            e.certificateGross += base;
            e.certificateWithheld += withholding;
            if (e.name.isEmpty())
                e.name = m_names.value(key);
            for (const Group *g : groups) {
                for (const QString &code : g->codes)
                    if (!e.codes.contains(code))
                        e.codes << code;
                e.certificates.insert(e.certificates.end(), g->certificates.begin(), g->certificates.end());
            }
        });
    }

    TDatadeclaration &m_dm;
    TejReconciliation &m_r;
    IdentifierReview m_review;
    std::array<std::unique_ptr<VirtualRow>, 6> m_rows;
    std::array<LineShares, 6> m_shares;
    // Beneficiary key, then type, to summed certificate lines, filled by take.
    QHash<QString, std::map<int, Group>> m_groups;
    QHash<QString, QString> m_names;
    // Keyed by recap line index (or kNoLine) and beneficiary key; both sides write into the same
    // entry, which conclude compares.
    std::map<std::pair<std::size_t, QString>, Entry> m_entries;
    // Recap line indexes on which findings are reported.
    std::set<std::size_t> m_compared;
};

} // namespace

// AmountsDiffer falls out of the switch to the final return, which also covers any other value.
QString TejReconciliationLine::findingText() const {
    switch (finding) {
    case Finding::WithoutCertificate: return QStringLiteral("Sans certificat");
    case Finding::WithoutAnnexRow: return QStringLiteral("Sans ligne d'annexe");
    case Finding::AmountsDiffer: break;
    }
    return QStringLiteral("Montants différents");
}

// Example: -1 234 567 millimes give whole -1 234 and part 567, shown as "-1 234,567". For -500 the
// whole part is 0, so the sign comes from the millimes, giving "-0,500".
QString tejDinars(Millimes millimes) {
    const QLocale french(QLocale::French);
    const Millimes whole = millimes / 1000, part = std::abs(millimes % 1000);
    QString text = french.toString(std::abs(whole)) + QLatin1Char(',') +
                   QStringLiteral("%1").arg(part, 3, 10, QLatin1Char('0'));
    // French grouping may use a narrow or an ordinary no-break space; both become plain spaces in
    // the text report.
    text.replace(QChar(0x202F), QLatin1Char(' ')).replace(QChar(0x00A0), QLatin1Char(' '));
    return millimes < 0 ? QLatin1Char('-') + text : text;
}

// The steps must run in this order: certificates are read before they are counted, and conclude
// needs the entries and compared lines that all the other steps produce.
TejReconciliation reconcileTejYear(TDatadeclaration &dm, const QString &code, const QString &exercice) {
    if (!tejSchemaPresent(dm))
        throw TejError(tejSchemaMissingMessage());
    TejReconciliation r;
    r.code = code.trimmed();
    r.exercice = exercice.trimmed();
    // The declarant is the tax number derived from the establishment code; the query's CODESOCIETE
    // condition then keeps only this establishment's certificates from the declarant's files.
    const QString declarant = taxNumberOf(r.code);
    Reconciler reconciler(dm, r);
    reconciler.readCertificates(declarant);
    reconciler.countCertificates();
    reconciler.readAnnexes();
    // Before 2026 no certificate was required: a line is compared only where certificates were deposited.
    if (r.exercice.toInt() >= kFirstTejYear)
        reconciler.reachableLines();
    else
        r.warnings << QStringLiteral(
                          "Exercice %1 : antérieur à l'obligation des certificats TEJ (%2) ; seules "
                          "les lignes qui portent des certificats déposés sont comparées.")
                          .arg(r.exercice)
                          .arg(kFirstTejYear);
    reconciler.conclude();
    return r;
}

TejReconciliation reconcileMarkedCompany(TDatadeclaration &dm) {
    // Reconciles the establishment and year of the company row marked active, and throws TejError
    // when none is marked.
    const std::optional<CompanyRow> row = markedCompanyRow(dm);
    if (!row)
        throw TejError(
            QStringLiteral("Aucune société n'est marquée « O » (Active O/N) : le rapprochement est "
                           "celui de la société marquée."));
    return reconcileTejYear(dm, row->code, row->exercice);
}

// Builds a plain-text report: the counts, each finding with the annex rows and certificates it
// cites, the per-line totals, the year totals of compared lines, then the warnings. The text ends
// with a newline.
QString tejReconciliationText(const TejReconciliation &r) {
    QStringList out;
    out << QStringLiteral("Rapprochement TEJ / Déclaration annuelle : %1, exercice %2")
               .arg(r.code, r.exercice);
    out << QStringLiteral("Certificats déposés : %1 ; lignes d'annexes : %2")
               .arg(r.certificates)
               .arg(r.annexRows);
    out << QString();
    if (r.lines.empty()) {
        out << QStringLiteral("Aucune différence : les certificats de l'année et les annexes concordent.");
    } else {
        out << QStringLiteral("Différences (%1) :").arg(r.lines.size());
        for (const TejReconciliationLine &l : r.lines) {
            QString where;
            for (const TejAnnexRowRef &a : l.annexRows)
                where += QLatin1Char(' ') + annexRowName(a.annex, a.ordre);
            for (const TejCertificateRef &c : l.certificates)
                where += QStringLiteral(" Certificat %1").arg(c.reference);
            // The first arg fills %1 to %8; the second fills %9 with the codes and %10 with the
            // cited rows and certificates.
            out << QStringLiteral(
                       "  Ligne %1 | %2 | %3 %4 | annexes : brut %5, retenue %6 | certificats : brut "
                       "%7, retenue %8 | %9 |%10")
                       .arg(l.lineCode, l.findingText(), l.identifier, l.name, tejDinars(l.annexGross),
                            tejDinars(l.annexWithheld), tejDinars(l.certificateGross),
                            tejDinars(l.certificateWithheld))
                       .arg(l.codes.join(QLatin1Char(',')), where);
        }
    }
    out << QString();
    out << QStringLiteral("Totaux par ligne du tableau récapitulatif :");
    for (const TejReconciliationTotal &t : r.totals)
        out << QStringLiteral(
                   "  Ligne %1 | annexes : brut %2, retenue %3 | certificats : brut %4, retenue %5 | "
                   "%6")
                   .arg(t.lineCode, tejDinars(t.annexGross), tejDinars(t.annexWithheld),
                        tejDinars(t.certificateGross), tejDinars(t.certificateWithheld),
                        t.compared ? QStringLiteral("%1 différence(s)").arg(t.differences)
                                   : QStringLiteral("non comparée (aucun certificat TEJ pour cette ligne)"));
    out << QStringLiteral("Année (lignes comparées) | annexes : brut %1, retenue %2 | certificats : brut %3, "
                          "retenue %4 | %5 différence(s)")
               .arg(tejDinars(r.year.annexGross), tejDinars(r.year.annexWithheld),
                    tejDinars(r.year.certificateGross), tejDinars(r.year.certificateWithheld))
               .arg(r.year.differences);
    if (!r.warnings.isEmpty()) {
        out << QString();
        out << QStringLiteral("Avertissements (rien n'est bloqué) :");
        for (const QString &w : r.warnings)
            out << QStringLiteral("  ") + w;
    }
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
