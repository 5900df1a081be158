#include "annexes/AnnexCreation.h"

#include "annexes/AnnexData.h"
#include "annexes/AnnexDefinitions.h"
#include "annexes/AnnexRules.h"
#include "annexes/RouteRows.h"
#include "annexes/WithholdingMapping.h"
#include "data/ControlCharacters.h"
#include "data/DbError.h"
#include "data/JobRun.h"
#include "data/RowCursor.h"
#include "data/TDatadeclaration.h"
#include "data/UnitOfWork.h"
#include "data/Win1252.h"
#include "reference/Companies.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace {

const JobKind kAnnexCreationJob{"CREATION", "la création des annexes", false};

// The lines of the company and year in the range, and those without a date (no range holds them, so they
// are named), narrow: the third party's texts are read once per third party. A group's lines follow each
// other, the latest last: it gives the group's rate, kind of amounts and category. The range ends before
// the day after `to`, so that a line of the last day stored with a time of day counts.
const char kJournalQuery[] =
    "select CODE, TYPERETENUE, NUMERO, DATERETENUE, MONTANTBRUT, MONTANTRETENUE, TAUX, TYPEMONTANTS, "
    "CATEGORIERETENUE from RTENUEALASOURCE where CODESOCIETE = :codesociete and EXERCICE = :exercice and "
    "(DATERETENUE >= :datedu and DATERETENUE < :lendemain or DATERETENUE is null) "
    "order by CODE, TYPERETENUE, DATERETENUE, NUMERO";

const char kThirdPartyQuery[] = "select TYPEIDENTIFIANT, IDENTIFIANT, NOMBENEFICIAIRE, ADRESSE, ACTIVITE, "
                                "PHYSIQUEMORALE from TIERS where CODE = :code";

// An Annex I beneficiary is an employee of PERSONNEL whose IDENTIFIANT is the third party's identifier, the
// first by registration number: it gives the civil status and the children.
const char kEmployeeQuery[] =
    "select first 1 ETATCIVIL, ENFANT from PERSONNEL where IDENTIFIANT = :identifiant order by MATRICULE";

// Refusals named in the message; the others are counted.
constexpr int kRefusalsShown = 20;

struct ThirdParty {
    int code = 0;
    bool exists = false;
    QString identifierType, identifier, name, address, activity, person;
};

// The lines of one third party and one type, summed; the rest is taken from the group's last line.
struct Group {
    int code = 0;
    int type = 0;
    double gross = 0;
    double withheld = 0;
    std::vector<int> numeros; // of its lines, to name them if the group goes to no annex
    // Of its last line as stored, taken as the lines come.
    std::optional<double> lastRate;
    std::string lastKind, lastCategory;
    // The same as the annexes take them, once the group is complete.
    QVariant rate;
    QString kind;
    QString category;

    void takeLast(const RowCursor &line, int fRate, int fKind, int fCategory) {
        lastRate = line.isNull(fRate) ? std::nullopt : std::optional<double>(line.number(fRate));
        const QByteArrayView kindBytes = line.bytes(fKind), categoryBytes = line.bytes(fCategory);
        lastKind.assign(kindBytes.data(), static_cast<std::size_t>(kindBytes.size()));
        lastCategory.assign(categoryBytes.data(), static_cast<std::size_t>(categoryBytes.size()));
    }
    void settle() {
        rate = lastRate ? QVariant(*lastRate) : QVariant();
        // Empty: the route gives the kind that keeps the type on its own recap line.
        kind = win1252::decode(lastKind.data(), static_cast<qsizetype>(lastKind.size())).trimmed();
        category = win1252::decode(lastCategory.data(), static_cast<qsizetype>(lastCategory.size()));
    }
};

// The Annex I row of one employee over the range: every Annex I route of the third party's groups.
struct EmployeeRow : EmployeeAmounts<double> {
    QList<int> types;
};

QString whereOf(const ThirdParty &t, const QList<int> &types, int annex) {
    QStringList numbers;
    for (int type : types)
        numbers << QString::number(type);
    return QStringLiteral("Tiers %1 (%2), %3 %4, Annexe %5")
        .arg(QString::number(t.code), controlchars::shown(t.name.trimmed()),
             types.size() == 1 ? QStringLiteral("type de retenue") : QStringLiteral("types de retenue"),
             numbers.join(QStringLiteral(", ")), QLatin1String(annexDefinition(annex).roman));
}

bool typeHasRoutes(int type) {
    const std::vector<WithholdingRoute> &routes = withholdingRoutes();
    return std::any_of(routes.begin(), routes.end(),
                       [type](const WithholdingRoute &r) { return r.type == type; });
}

char firstChar(const QString &text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? ' ' : t.at(0).toLatin1();
}

// The rows of one annex as the creation writes them: one prepared insert of every column of the annex,
// the columns the creation leaves empty given what the annex rules give them (starting value, completion),
// each row numbered on from the highest number of the company and year.
class AnnexWriter {
public:
    AnnexWriter(TDatadeclaration &dm, int annex, const CompanyScope &company)
        : m_dm(dm), m_annex(annexDefinition(annex)), m_company(company), m_insert(dm.IBTransaction1) {
        for (const AnnexColumn &c : m_annex.columns) {
            const QString name = QLatin1String(c.column);
            if (m_index.contains(name))
                continue;
            m_index.insert(name, static_cast<int>(m_columns.size()));
            m_columns.push_back(&c);
            // Every amount at 0, Annex IV's other rates too; the group's own values come over them.
            m_start.push_back(c.field == AnnexField::Amount ? QVariant(0.0) : annexEmptyColumnValue(c));
        }
        if (annex == 4)
            for (const char *rate : {"TAUXREMUNIRATIONS", "TAUXPLUSVALUE", "TAUXVALEURMOBILIERE",
                                     "TAUXPLUSVALUECESSION", "TAUXMONTANT"})
                m_start[static_cast<std::size_t>(index(rate))] = 0.0;
        for (std::size_t i = 0; i < m_columns.size(); ++i)
            if (m_columns[i]->field != AnnexField::Amount)
                m_texts.push_back(static_cast<int>(i));
        for (const char *column : {"TYPEIDENTIFIANT", "IDENTIFIANTBENEFICIAIRE", m_annex.nameColumn,
                                   "ADRESSE", m_annex.activityColumn, "PHYSIQUEMORALE"}) {
            const auto it = m_index.constFind(QLatin1String(column));
            if (it != m_index.constEnd() && (m_columns[static_cast<std::size_t>(*it)]->flags & Required))
                m_requiredOfThirdParty.push_back(*it);
        }
    }

    const AnnexDefinition &annex() const { return m_annex; }
    std::vector<QVariant> newRow() const { return m_start; }
    // As a dataset takes a value: an empty text is no value.
    void set(std::vector<QVariant> &row, const char *column, const QVariant &value) const {
        const bool empty = value.typeId() == QMetaType::QString && value.toString().isEmpty();
        row[static_cast<std::size_t>(index(column))] = empty ? QVariant() : value;
    }

    // What stops the row: a required text of the third party empty, a text with a control character.
    QStringList problems(const std::vector<QVariant> &row) const {
        QStringList out;
        for (int i : m_texts) {
            const QVariant &value = row[static_cast<std::size_t>(i)];
            if (value.typeId() != QMetaType::QString)
                continue;
            const QString text = value.toString();
            const qsizetype at = controlchars::indexIn(text);
            if (at >= 0)
                out << QStringLiteral("le champ %1 contient %2.")
                           .arg(QLatin1String(m_columns[static_cast<std::size_t>(i)]->column),
                                controlchars::describe(text, at));
        }
        for (int i : m_requiredOfThirdParty) {
            const AnnexColumn &c = *m_columns[static_cast<std::size_t>(i)];
            if (row[static_cast<std::size_t>(i)].toString().trimmed().isEmpty())
                out << QStringLiteral("le champ %1 (« %2 ») est vide chez le tiers.")
                           .arg(QLatin1String(c.column), QString::fromUtf8(c.label).trimmed());
        }
        return out;
    }

    // Throws DbError when the database refuses the row.
    void write(std::vector<QVariant> &row) {
        if (!m_insert.isPrepared()) {
            QStringList names, marks;
            for (const AnnexColumn *c : m_columns) {
                names << QLatin1String(c->column);
                marks << QStringLiteral("?");
            }
            m_insert.prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                                 .arg(QLatin1String(m_annex.table), names.join(QLatin1Char(',')),
                                      marks.join(QLatin1Char(','))));
            m_next = firstNumber();
        }
        set(row, m_annex.companyColumn, m_company.code);
        set(row, "EXERCICE", m_company.exercice);
        set(row, "NUMEROORDRE", m_next);
        for (std::size_t i = 0; i < row.size(); ++i) {
            const QVariant &value = row[i];
            m_insert.setParameter(static_cast<int>(i), value.isNull() && (m_columns[i]->flags & Complete)
                                                           ? annexEmptyColumnValue(*m_columns[i])
                                                           : value);
        }
        m_insert.execute();
        ++m_next;
    }

private:
    // Column names come from the tables as the same few literals: each is looked up by name once.
    int index(const char *column) const {
        const auto known = m_byPointer.find(column);
        if (known != m_byPointer.end())
            return known->second;
        const auto it = m_index.constFind(QLatin1String(column));
        if (it == m_index.constEnd())
            throw DbError(QStringLiteral("La colonne %1 n'est pas de l'annexe %2.")
                              .arg(QLatin1String(column), QLatin1String(m_annex.roman)));
        m_byPointer.emplace(column, *it);
        return *it;
    }
    // The numbering rule of the annex rows, taken once: the rows of the run follow each other.
    int firstNumber() {
        RowCursor max(
            m_dm.IBTransaction1,
            QStringLiteral("select max(NUMEROORDRE) from %1 where %2 = :code and EXERCICE = :exercice")
                .arg(QLatin1String(m_annex.table), QLatin1String(m_annex.companyColumn)));
        max.setParameter(QStringLiteral("code"), m_company.code);
        max.setParameter(QStringLiteral("exercice"), m_company.exercice);
        max.open();
        const int highest = max.next() && !max.isNull(0) ? max.value(0).toInt() : 0;
        while (max.next()) {
        }
        return highest + 1;
    }

    TDatadeclaration &m_dm;
    const AnnexDefinition &m_annex;
    CompanyScope m_company;
    std::vector<const AnnexColumn *> m_columns;
    QHash<QString, int> m_index;
    mutable std::unordered_map<const char *, int> m_byPointer;
    std::vector<QVariant> m_start;
    std::vector<int> m_texts;                // columns that are not amounts
    std::vector<int> m_requiredOfThirdParty; // required texts taken from the third party
    FbStatement m_insert;
    int m_next = 1;
};

// One run: the groups as they complete, checked and written; the refusals to name.
class Creation {
public:
    Creation(TDatadeclaration &dm, AnnexCreationResult &result)
        : m_dm(dm), m_result(result), m_thirdParties(dm.IBTransaction1, QLatin1String(kThirdPartyQuery)) {}

    // A group of the third party read last is complete.
    void complete(Group &g) {
        ++m_result.groups;
        if (!m_thirdParty.exists) {
            skip(g, SkippedLine::Reason::ThirdPartyGone);
            return;
        }
        const std::vector<const WithholdingRoute *> routes =
            routesFor(g.type, m_thirdParty.identifierType, g.category);
        if (routes.empty())
            skip(g, typeHasRoutes(g.type) ? SkippedLine::Reason::NoAnnexForThirdParty
                                          : SkippedLine::Reason::TypeWithoutAnnex);
        for (const WithholdingRoute *route : routes) {
            if (route->annex == 1)
                addToEmployee(g, *route);
            else
                writeRow(g, *route);
        }
    }

    // The lines that follow are of this third party: the previous one's Annex I row is complete.
    void startThirdParty(int code) {
        finishEmployee();
        m_thirdParty = ThirdParty{};
        m_thirdParty.code = code;
        m_thirdParties.setParameter(QStringLiteral("code"), code);
        m_thirdParties.open();
        if (m_thirdParties.next()) {
            m_thirdParty.exists = true;
            m_thirdParty.identifierType = m_thirdParties.text(0);
            m_thirdParty.identifier = m_thirdParties.text(1);
            m_thirdParty.name = m_thirdParties.text(2);
            m_thirdParty.address = m_thirdParties.text(3);
            m_thirdParty.activity = m_thirdParties.text(4);
            m_thirdParty.person = m_thirdParties.text(5);
            while (m_thirdParties.next()) {
            }
        }
    }

    void finishEmployee() {
        if (!m_employee.open)
            return;
        const EmployeeRow e = std::move(m_employee);
        m_employee = EmployeeRow{};
        AnnexWriter &w = writer(1);
        std::vector<QVariant> row = w.newRow();
        setBeneficiary(w, row);
        e.write(w.annex().netColumn,
                [&](const char *column, const QVariant &value) { w.set(row, column, value); });

        QStringList problems;
        if (const std::optional<std::pair<QString, QVariant>> status = civilStatus()) {
            w.set(row, "ETATCIVIL", status->first);
            w.set(row, "ENFANT", status->second.isNull() ? QVariant(0) : status->second);
        } else {
            problems << QStringLiteral(
                            "aucun employé du personnel d'identifiant « %1 » ne donne l'état civil "
                            "du bénéficiaire.")
                            .arg(m_thirdParty.identifier.trimmed());
        }
        problems << w.problems(row);
        submit(1, row, whereOf(m_thirdParty, e.types, 1), problems);
    }

    bool failed() const { return m_refusals > 0; }
    [[noreturn]] void stop() const {
        QStringList shown = m_refused;
        if (m_refusals > kRefusalsShown)
            shown << QStringLiteral("… et %1 autres.").arg(m_refusals - kRefusalsShown);
        throw AnnexCreationError(
            QStringLiteral("La création des annexes est arrêtée ; aucune ligne n'a été écrite :\n") +
            shown.join(QLatin1Char('\n')));
    }

private:
    void skip(const Group &g, SkippedLine::Reason reason) {
        for (int numero : g.numeros)
            m_result.skipped.push_back({numero, g.type, g.code, reason,
                                        firstChar(m_thirdParty.identifierType), firstChar(g.category)});
    }

    AnnexWriter &writer(int annex) {
        std::unique_ptr<AnnexWriter> &w = m_writers[static_cast<std::size_t>(annex - 1)];
        if (!w)
            w = std::make_unique<AnnexWriter>(m_dm, annex, m_result.company);
        return *w;
    }

    void setBeneficiary(const AnnexWriter &w, std::vector<QVariant> &row) const {
        const AnnexDefinition &a = w.annex();
        w.set(row, "TYPEIDENTIFIANT", m_thirdParty.identifierType);
        w.set(row, "IDENTIFIANTBENEFICIAIRE", m_thirdParty.identifier);
        w.set(row, a.nameColumn, m_thirdParty.name);
        w.set(row, "ADRESSE", m_thirdParty.address);
        w.set(row, a.activityColumn, m_thirdParty.activity);
        if (a.number >= 2)
            w.set(row, "PHYSIQUEMORALE", m_thirdParty.person);
    }

    void writeRow(const Group &g, const WithholdingRoute &route) {
        AnnexWriter &w = writer(route.annex);
        std::vector<QVariant> row = w.newRow();
        setBeneficiary(w, row);
        writeRouteAmounts(route, w.annex().netColumn, g.gross, g.withheld, g.kind, g.rate,
                          [&](const char *column, const QVariant &value) { w.set(row, column, value); });
        submit(route.annex, row, whereOf(m_thirdParty, {g.type}, route.annex), w.problems(row));
    }

    void addToEmployee(const Group &g, const WithholdingRoute &route) {
        EmployeeRow &e = m_employee;
        if (!e.types.contains(g.type))
            e.types << g.type;
        e.add(g.type, g.gross, g.withheld, route);
    }

    std::optional<std::pair<QString, QVariant>> civilStatus() {
        if (!m_employees)
            m_employees = std::make_unique<RowCursor>(m_dm.IBTransaction1, QLatin1String(kEmployeeQuery));
        m_employees->setParameter(QStringLiteral("identifiant"), m_thirdParty.identifier.trimmed());
        m_employees->open();
        std::optional<std::pair<QString, QVariant>> status;
        if (m_employees->next()) {
            const QString etatCivil = m_employees->text(0).trimmed();
            if (!etatCivil.isEmpty())
                status = std::make_pair(etatCivil, m_employees->value(1));
            while (m_employees->next()) {
            }
        }
        return status;
    }

    // Writes a checked row; after the first refusal, rows are only checked, to name every refusal.
    void submit(int annex, std::vector<QVariant> &row, const QString &where, const QStringList &problems) {
        for (const QString &p : problems)
            refuse(where + QStringLiteral(" : ") + p);
        if (failed())
            return;
        try {
            writer(annex).write(row);
            ++m_result.rowsPerAnnex[static_cast<std::size_t>(annex - 1)];
        } catch (const DbError &e) {
            refuse(where + QStringLiteral(" : ") + e.message());
        }
    }

    void refuse(const QString &message) {
        if (++m_refusals <= kRefusalsShown)
            m_refused << message;
    }

    TDatadeclaration &m_dm;
    AnnexCreationResult &m_result;
    RowCursor m_thirdParties;
    std::unique_ptr<RowCursor> m_employees;
    std::array<std::unique_ptr<AnnexWriter>, 5> m_writers;
    ThirdParty m_thirdParty;
    EmployeeRow m_employee;
    QStringList m_refused;
    int m_refusals = 0;
};

} // namespace

QString skippedLineText(const SkippedLine &line) {
    const QString where = QStringLiteral("Retenue n° %1, type %2")
                              .arg(QString::number(line.numero), QString::number(line.type));
    const QString thirdParty = QStringLiteral(", tiers %1").arg(line.code);
    switch (line.reason) {
    case SkippedLine::Reason::NoDate:
        return where + thirdParty +
               QStringLiteral(" : elle n'a pas de date de retenue, aucune période ne la "
                              "comprend.");
    case SkippedLine::Reason::ThirdPartyGone:
        return where + QStringLiteral(" : le tiers %1 n'existe plus.").arg(line.code);
    case SkippedLine::Reason::TypeWithoutAnnex:
        return where + thirdParty + QStringLiteral(" : aucune annexe ne reçoit ce type de retenue.");
    case SkippedLine::Reason::NoAnnexForThirdParty:
        return where + thirdParty +
               QStringLiteral(" : ce type ne va à aucune annexe pour un identifiant de type « %1 » et la "
                              "catégorie « %2 ».")
                   .arg(QString(QLatin1Char(line.identifierType)), QString(QLatin1Char(line.category)));
    }
    return where;
}

QStringList AnnexCreationResult::rowCounts() const {
    QStringList out;
    for (int annex = 0; annex < 5; ++annex)
        out << QStringLiteral("Annexe %1 : %2 ligne(s)")
                   .arg(QLatin1String(annexDefinition(annex + 1).roman))
                   .arg(rowsPerAnnex[static_cast<std::size_t>(annex)]);
    return out;
}

AnnexCreationResult createAnnexes(TDatadeclaration &dm, const QDate &from, const QDate &to) {
    if (!from.isValid() || !to.isValid())
        throw AnnexCreationError(QStringLiteral("La période de création des annexes n'est pas valide : "
                                                "les dates « Du » et « Au » sont obligatoires."));
    if (from > to)
        throw AnnexCreationError(
            QStringLiteral("La date « Du » (%1) est postérieure à la date « Au » (%2) : "
                           "aucune ligne n'a été écrite.")
                .arg(from.toString(QStringLiteral("dd/MM/yyyy")), to.toString(QStringLiteral("dd/MM/yyyy"))));

    AnnexCreationResult result;
    if (const auto societe = newCompanyLookup(dm); findMarkedCompany(*societe)) {
        const ActiveCompany marked = companyOfRow(*societe);
        result.company = {marked.code, marked.exercice};
    }

    // One creation at a time for the company and year, on every workstation; its record tells a later run
    // whether it took when the server stopped answering during its commit.
    std::optional<JobRun> job;
    if (!result.company.code.isEmpty())
        job.emplace(
            dm.IBTransaction1, kAnnexCreationJob, result.company,
            QStringLiteral("du %1 au %2")
                .arg(from.toString(QStringLiteral("dd/MM/yyyy")), to.toString(QStringLiteral("dd/MM/yyyy"))));
    {
        // Written under the marked company and year, numbered within them; all or nothing.
        UnitOfWork unit(dm.IBTransaction1);
        Creation creation(dm, result);
        RowCursor lines(dm.IBTransaction1, QLatin1String(kJournalQuery));
        lines.setParameter(QStringLiteral("codesociete"), result.company.code);
        lines.setParameter(QStringLiteral("exercice"), result.company.exercice);
        lines.setParameter(QStringLiteral("datedu"), from);
        lines.setParameter(QStringLiteral("lendemain"), to.addDays(1));
        lines.open();
        const int fCode = lines.column(QStringLiteral("CODE")),
                  fType = lines.column(QStringLiteral("TYPERETENUE")),
                  fNumero = lines.column(QStringLiteral("NUMERO")),
                  fDate = lines.column(QStringLiteral("DATERETENUE")),
                  fGross = lines.column(QStringLiteral("MONTANTBRUT")),
                  fWithheld = lines.column(QStringLiteral("MONTANTRETENUE")),
                  fRate = lines.column(QStringLiteral("TAUX")),
                  fKind = lines.column(QStringLiteral("TYPEMONTANTS")),
                  fCategory = lines.column(QStringLiteral("CATEGORIERETENUE"));

        Group g;
        bool inGroup = false, anyThirdParty = false;
        while (lines.next()) {
            const int code = static_cast<int>(lines.integer(fCode));
            const int type = static_cast<int>(lines.integer(fType));
            const int numero = static_cast<int>(lines.integer(fNumero));
            if (lines.isNull(fDate)) {
                result.skipped.push_back({numero, type, code, SkippedLine::Reason::NoDate, ' ', ' '});
                continue;
            }
            ++result.lines;
            if (inGroup && (code != g.code || type != g.type)) {
                g.settle();
                creation.complete(g);
                inGroup = false;
            }
            if (!inGroup) {
                if (!anyThirdParty || code != g.code)
                    creation.startThirdParty(code);
                anyThirdParty = true;
                g.code = code;
                g.type = type;
                g.gross = g.withheld = 0;
                g.numeros.clear();
                inGroup = true;
            }
            g.numeros.push_back(numero);
            g.gross += lines.number(fGross); // an empty amount counts as 0
            g.withheld += lines.number(fWithheld);
            g.takeLast(lines, fRate, fKind, fCategory);
        }
        if (inGroup) {
            g.settle();
            creation.complete(g);
        }
        creation.finishEmployee();
        if (creation.failed())
            creation.stop();
        if (job) {
            job->record(result.rowCounts().join(QStringLiteral(", ")));
            job->commit(unit);
        } else {
            unit.commit();
        }
    }

    // The windows' annex datasets show the new rows.
    for (int annex = 1; annex <= 7; ++annex) {
        Dataset &ds = annexData(dm).annex(annex);
        if (ds.isOpen() && !ds.isEditing())
            ds.reopen();
    }
    return result;
}
