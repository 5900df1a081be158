/*
 * Checks that the table and column names spread over the application's definitions all exist in
 * the schema of a freshly created database. The fixture reads the user tables and their columns
 * from the catalogue into a map keyed by table. Check takes that map along with the data module.
 * Each entry of kSources walks one family of definitions and feeds Check names, SQL to prepare, or
 * data-layer work to run. A miss never stops the walk: each one is recorded with its location, and
 * all of them are reported in one failure, while the second test pins down Check's own verdicts
 * and message formats.
 */
#include "tests/annexes/AnnexFixture.h"

#include "annexes/AnnexData.h"
#include "annexes/AnnexReports.h"
#include "annexes/SalaryCertificate.h"
#include "annexes/windows/AnnexBrowseDefinitions.h"
#include "data/DbError.h"
#include "data/FbStatement.h"
#include "declaration/RecapCoverSheet.h"
#include "declaration/RecapData.h"
#include "declaration/RecapLines.h"
#include "declaration/RecordFormats.h"
#include "declaration/windows/TFrmTableaurecap.h"
#include "exchange/ImportPresets.h"
#include "exchange/ImportTargets.h"
#include "reference/ReferenceData.h"
#include "reference/windows/CompanyWindows.h"
#include "reference/windows/ReferencePickers.h"
#include "reference/windows/ReferenceWindows.h"

#include <QHash>
#include <QSet>

// Every column that a table of definitions names exists in the schema of a fresh database: a misspelled
// one would otherwise show only at run time, as an empty cell or a failure. The catalogue is the
// database's own (RDB$RELATION_FIELDS); the computed columns a table's datasets declare count as its own.

namespace {

// Converts the UTF-8 C strings held by the static definition tables into QString.
QString text(const char *s) {
    return QString::fromUtf8(s);
}

// What the definitions name, checked against the catalogue as they are walked. The misses are kept, each
// as "TABLE.COLUMN (where it is named)", to be reported together.
class Check {
public:
    // The catalogue is taken by value and moved in. The data module is held by reference, so it
    // must outlive the Check, because statement() and isCalculated() use it on every call.
    Check(TDatadeclaration &dm, QHash<QString, QSet<QString>> catalogue)
        : m_dm(dm), m_catalogue(std::move(catalogue)) {}

    void column(const QString &table, const QString &column, const QString &where) {
        // Both names are trimmed and upper-cased before lookup, so 'montantnet' on ANNEXEI is
        // checked as MONTANTNET; the second test relies on this. The branches are tried in order:
        // an empty name, then an unknown table, then a column that is neither stored nor computed.
        // Only the first two add a reason after the location, so a plain misspelling reads
        // 'ANNEXEI.MONTANTNETT (grille)'.
        const QString t = table.trimmed().toUpper(), c = column.trimmed().toUpper();
        if (t.isEmpty() || c.isEmpty())
            m_misses << QStringLiteral("%1.%2 (%3): nom vide").arg(t, c, where);
        else if (!m_catalogue.contains(t))
            m_misses << QStringLiteral("%1.%2 (%3): table inconnue").arg(t, c, where);
        else if (!m_catalogue.value(t).contains(c) && !isCalculated(t, c))
            m_misses << QStringLiteral("%1.%2 (%3)").arg(t, c, where);
    }
    // Checks each name of the list in turn against the same table and location; an empty list adds
    // nothing.
    void columns(const QString &table, const QStringList &columns, const QString &where) {
        for (const QString &c : columns)
            column(table, c, where);
    }
    // A statement prepared by the server, which refuses an unknown table or column.
    void statement(const QString &sql, const QString &where) {
        // The statement is only prepared on IBTransaction1, never executed. Any DbError raised by
        // the preparation becomes a miss through run().
        run(where, [&] { FbStatement(m_dm.IBTransaction1).prepare(sql); });
    }
    // Work that reads or writes columns by name: the data layer refuses an unknown one.
    void run(const QString &where, const std::function<void()> &work) {
        // Only DbError is turned into a miss. Any other exception leaves this method and fails the
        // test. A gtest expectation that fails inside work is reported by gtest itself, not added
        // to the misses.
        try {
            work();
        } catch (const DbError &e) {
            // Recorded as 'where: message', with the location first. The second test checks that
            // prefix and that the server message names the unknown column.
            m_misses << QStringLiteral("%1: %2").arg(where, e.message());
        }
    }
    // A name that must be among others of the same definition (a search title among its grid's titles).
    void among(const QString &name, const QStringList &names, const QString &where) {
        // This is an exact, case-sensitive match on the whole text, unlike column(), which trims
        // and upper-cases. A miss lists every name the search title could have matched.
        if (!names.contains(name))
            m_misses << QStringLiteral("«%1» (%2): absent de %3")
                            .arg(name, where, names.join(QLatin1String(", ")));
    }

    const QStringList &misses() const { return m_misses; }

private:
    // A computed column of the table: one of its rules, or a calculated field of a data module dataset that
    // writes it.
    bool isCalculated(const QString &table, const QString &column) const {
        // Checked first: the calculated entries of the table's own rules, when the data module has
        // rules for it, compared without regard to case.
        if (const TableRules *rules = m_dm.rules.find(table))
            for (const TableRules::Calculated &c : rules->calculated)
                if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                    return true;
        // Then every dataset of the data module that writes this table is tried. A field it knows
        // by this name, for which column(f) gives nothing, counts as computed. A field the dataset
        // does not know (fieldIndex below zero) is passed over, and the next dataset is tried.
        for (const Dataset *ds : m_dm.datasets()) {
            if (ds->writeTable().compare(table, Qt::CaseInsensitive) != 0)
                continue;
            const int f = ds->fieldIndex(column);
            if (f >= 0 && !ds->column(f))
                return true;
        }
        return false;
    }

    TDatadeclaration &m_dm;
    // Upper-cased table names, each with the set of its column names as the catalogue gives them.
    QHash<QString, QSet<QString>> m_catalogue;
    // Kept in the order the misses were found; the second test compares positions in it.
    QStringList m_misses;
};

// Annex numbers start at 1 while kAnnexTables is indexed from 0, so annex 3 reads entry 2. A
// number past the table's end makes at() throw std::out_of_range.
QString annexTable(int annex) {
    return text(kAnnexTables.at(static_cast<std::size_t>(annex - 1)).table);
}

// Builds the location shown in a miss: the kind, a space, the name, then the detail in « » only
// when it is not empty. So where("grille de", "X", "Code") gives 'grille de X «Code»', and
// where("clé de", "X") gives 'clé de X'.
QString where(const char *kind, const QString &name, const QString &detail = {}) {
    return text(kind) + QLatin1Char(' ') + name +
           (detail.isEmpty() ? QString() : QStringLiteral(" «%1»").arg(detail));
}

// The sources of the names, one per family of definitions.

void dataModuleDatasets(Check &check, TDatadeclaration &dm) {
    // Each dataset's SQL, when it has any, is prepared on the server. A writable dataset also has
    // the key columns it writes by checked against its write table.
    for (Dataset *ds : dm.datasets()) {
        if (!ds->sql().isEmpty())
            check.statement(ds->sql(), where("requête de", ds->name()));
        if (ds->isWritable())
            check.columns(ds->writeTable(), dm.writeKey(ds->writeTable()), where("clé de", ds->name()));
    }
}

// The starting values of a new row and the completion before a save, run on a row left unsaved.
void tableRules(Check &check, TDatadeclaration &dm) {
    for (Dataset *ds : dm.datasets()) {
        if (!ds->isWritable())
            continue;
        // The dataset is scoped to company 1234567AM000 and year 2018, reopened, and given an
        // appended row on which each before-post hook runs. The row is never posted, so the hooks'
        // reads and writes by column name are exercised without saving it.
        check.run(where("règles de", ds->writeTable()), [ds] {
            ds->setScope({QStringLiteral("1234567AM000"), QStringLiteral("2018")});
            ds->reopen();
            ds->append();
            if (const TableRules *rules = ds->tableRules())
                for (const TableRules::Hook &hook : rules->beforePost)
                    hook(*ds);
        });
        // Runs after run() has returned, whether or not the work threw a DbError. Each dataset
        // thus leaves this loop with its appended row dropped, closed and unscoped before the next
        // dataset and the later sources use it.
        ds->cancel();
        ds->close();
        ds->setScope({});
    }
}

// Walks the static annex tables. First the company column of each entry of kAnnexTables, then, for
// each annex definition, its named columns (null ones skipped), its grid columns with their
// labels, its window sums and its verification sum.
void annexColumns(Check &check, TDatadeclaration &) {
    for (const AnnexTable &t : kAnnexTables)
        check.column(text(t.table), text(t.companyColumn), QStringLiteral("kAnnexTables"));
    for (const AnnexDefinition &a : annexDefinitions()) {
        const QString table = text(a.table), name = QStringLiteral("Annexe ") + text(a.roman);
        for (const char *c : {a.companyColumn, a.nameColumn, a.activityColumn, a.netColumn})
            if (c)
                check.column(table, text(c), where("définition de", name));
        for (const AnnexColumn &c : a.columns)
            check.column(table, text(c.column), where("colonne de", name, text(c.label)));
        // A sum that is not set is skipped; a set one has its target and every plus and minus
        // column checked.
        auto sum = [&](const AnnexSum &s, const QString &at) {
            if (!s.isSet())
                return;
            check.column(table, text(s.target), at);
            check.columns(table, s.plus, at);
            check.columns(table, s.minus, at);
        };
        for (const AnnexWindowSum &s : a.windowSums) {
            // The leaving columns of a window sum are checked along with the sum itself, both
            // under the same location.
            check.columns(table, s.leaving, where("somme de la fenêtre de", name));
            sum(s.sum, where("somme de la fenêtre de", name));
        }
        sum(a.verificationSum, where("somme de la vérification de", name));
    }
}

// The columns a report of the table family prints, sums, heads or lists.
void tableReportColumns(Check &check, const QString &table, const report::TableReport &r) {
    // Used only for the group column; the other names carry their heading or label as detail.
    // Totals and heading values with an empty column are skipped, while every page list and every
    // column of every printed column is checked.
    const QString at = where("état", r.caption);
    for (const report::TableColumn &c : r.columns)
        check.columns(table, c.columns, where("état", r.caption, c.heading.simplified()));
    for (const report::TableTotal &t : r.totals)
        if (!t.column.isEmpty())
            check.column(table, t.column, where("état", r.caption, t.label));
    for (const report::TableHeadingValue &v : r.headingValues)
        if (!v.column.isEmpty())
            check.column(table, v.column, where("état", r.caption, v.label));
    for (const report::TablePageList &l : r.pageLists)
        check.column(table, l.column, where("état", r.caption, l.label));
    if (!r.groupColumn.isEmpty())
        check.column(table, r.groupColumn, at);
}

void annexReports(Check &check, TDatadeclaration &) {
    // Each of the seven annexes' report definitions, checked against that annex's table.
    for (int annex = 1; annex <= 7; ++annex)
        tableReportColumns(check, annexTable(annex), annexReportDefinition(annex));
}

// The readers of the certificates and of the cover sheet over a row of every annex.
void reportReaders(Check &check, TDatadeclaration &dm) {
    // Both readers work for the active company's code and year. The count of exactly one
    // certificate for the range 1 to 99 rests on the rows the main test posts before the sources
    // run. That count is a gtest expectation, so it fails under this source's trace rather than as
    // a miss.
    const QString code = dm.activeCompany.code, year = dm.activeCompany.exercice;
    check.run(QStringLiteral("certificats de salaires"),
              [&] { EXPECT_EQ(readSalaryCertificates(dm, code, year, 1, 99).size(), 1u); });
    // Read for code 'TVA' and 1 March 2019. Only a DbError raised while reading counts here; the
    // sheet itself is not inspected.
    check.run(QStringLiteral("feuille de couverture"),
              [&] { readRecapCoverSheet(dm, QStringLiteral("TVA"), QDate(2019, 3, 1)); });
}

void annexBrowseWindows(Check &check, TDatadeclaration &) {
    // For each of the seven browse windows, each grid column is checked and its title collected,
    // then each searchable title must be one of those titles. A sort order is split on commas into
    // columns; a space after a comma does no harm, since column() trims.
    for (int annex = 1; annex <= 7; ++annex) {
        const AnnexBrowseDefinition &d = annexBrowseDefinition(annex);
        const QString table = annexTable(annex), name = text(d.className);
        QStringList titles;
        for (const AnnexGridColumn &c : d.grid) {
            check.column(table, text(c.column), where("grille de", name, text(c.title)));
            titles << text(c.title);
        }
        for (const AnnexSearchTitle &s : d.searchable) {
            check.among(text(s.title), titles, where("recherche de", name));
            if (s.order)
                check.columns(table, text(s.order).split(QLatin1Char(',')),
                              where("tri de", name, text(s.title)));
        }
        // Both statements are prepared: the opening one and the one used when searching.
        check.statement(text(d.openingStatement), where("ouverture de", name));
        check.statement(text(d.scopedStatement), where("recherche de", name));
    }
}

// Grid fields and search columns are checked against the dataset's write table, the table the
// window's rows are saved to.
void browseColumns(Check &check, const Dataset &ds, const char *window, const QList<GridColumn> &grid,
                   const std::map<QString, QString> &search = {}) {
    for (const GridColumn &c : grid)
        check.column(ds.writeTable(), c.field, where("grille de", text(window), c.caption));
    for (const auto &[caption, column] : search)
        check.column(ds.writeTable(), column, where("recherche de", text(window), caption));
}

void editColumns(Check &check, const Dataset &ds, const char *window, const QList<EditField> &fields) {
    for (const EditField &f : fields)
        check.column(ds.writeTable(), f.column, where("champ de", text(window), f.caption));
}

// Each reference browse window and its editing window are checked against the same dataset of the
// reference data.
void referenceWindows(Check &check, TDatadeclaration &dm) {
    browseColumns(check, referenceData(dm).Isociete, "Tfrmsocietes", Tfrmsocietes::columns());
    editColumns(check, referenceData(dm).Isociete, "Tfrmparamsociete", Tfrmparamsociete::fields());
    browseColumns(check, referenceData(dm).ityperetenue, "TFrmtyperetenue", TFrmtyperetenue::columns(),
                  TFrmtyperetenue::searchCaptions());
    editColumns(check, referenceData(dm).ityperetenue, "TFrmtyperetenuemaj", TFrmtyperetenuemaj::fields());
    browseColumns(check, referenceData(dm).Itiers, "TFrmtiersgrille", TFrmtiersgrille::columns(),
                  TFrmtiersgrille::searchCaptions());
    editColumns(check, referenceData(dm).Itiers, "TFrmtiersmaj", TFrmtiersmaj::fields());
    browseColumns(check, referenceData(dm).ipersonnel, "TFrmpersonnel", TFrmpersonnel::columns(),
                  TFrmpersonnel::searchCaptions());
    editColumns(check, referenceData(dm).ipersonnel, "TFrmpersonnelmaj", TFrmpersonnelmaj::fields());
}

void selectionDialogs(Check &check, TDatadeclaration &) {
    // Each selection dialog names its own table, so its grid columns, search columns and statement
    // are checked against that table rather than a dataset's.
    for (const SelectionDialog::Definition *d : selectionDialogDefinitions()) {
        const QString table = text(d->table), name = text(d->caption);
        for (const GridColumn &c : d->columns)
            check.column(table, c.field, where("grille de la sélection", name, c.caption));
        for (const auto &[caption, column] : d->searchCaptions)
            check.column(table, column, where("recherche de la sélection", name, caption));
        check.statement(text(d->statement), where("sélection", name));
    }
}

// The recap window's grid, over the stored zones and the amounts computed from them.
void recapWindow(Check &check, TDatadeclaration &dm) {
    browseColumns(check, recapData(dm).Itableaurecap, "TFrmTableaurecap", TFrmTableaurecap::columns());
}

void imports(Check &check, TDatadeclaration &) {
    // Each preset's mapping text is parsed by ImportSpecification::parseMappings. The target field
    // of each mapping is checked against the preset's table; the source name serves only as
    // detail.
    for (const ImportPreset &p : importPresets())
        for (const ColumnMapping &m : ImportSpecification::parseMappings(text(p.mapping)))
            check.column(text(p.table), m.field, where("import préréglé de", text(p.table), m.source));
    for (const ImportTarget &t : importTargets()) {
        // An import key is a comma-separated list of columns. The statements that empty the target
        // and that count what would be emptied are prepared, not run.
        check.columns(text(t.table), text(t.key).split(QLatin1Char(',')),
                      where("clé d'import", text(t.choice)));
        check.statement(emptyStatement(t), where("vidage de", text(t.choice)));
        check.statement(emptyCountStatement(t), where("compte du vidage de", text(t.choice)));
    }
}

// Company fields are checked against SOCIETE whatever table is given, and Column and Sum fields
// against the given table. Fields of any other source are not checked. The location carries each
// field's starting position.
void recordColumns(Check &check, const RecordFormat &format, const QString &table, const QString &name) {
    for (const Field &f : format.fields) {
        const QString at = where("fichier", name, QStringLiteral("position %1").arg(f.first));
        if (f.source == Source::Company)
            check.column(QStringLiteral("SOCIETE"), text(f.name), at);
        else if (f.source == Source::Column || f.source == Source::Sum)
            check.column(table, text(f.name), at);
    }
}

void declarationFiles(Check &check, TDatadeclaration &) {
    // The header record is given no table. A Column or Sum field in it would be reported with 'nom
    // vide', while its company fields are checked against SOCIETE.
    recordColumns(check, declarationHeaderFormat(), {}, QStringLiteral("DECEMP (en-tête)"));
    recordColumns(check, recapRecordFormat(), QStringLiteral("TABLEAURECAPITULATIF"),
                  QStringLiteral("DECEMP"));
    // Three record layouts per annex, each checked against the annex's table: header, line and
    // totals, labelled E, L and T.
    for (int annex = 1; annex <= 7; ++annex) {
        const AnnexFormat &f = annexFormat(annex);
        const QString name = QStringLiteral("ANXEMP_%1").arg(annex);
        recordColumns(check, f.header, annexTable(annex), name + QStringLiteral(" E"));
        recordColumns(check, f.line, annexTable(annex), name + QStringLiteral(" L"));
        recordColumns(check, f.totals, annexTable(annex), name + QStringLiteral(" T"));
    }
}

void recapLines(Check &check, TDatadeclaration &) {
    for (const recap::Line &line : recap::lines()) {
        const QString at = where("ligne du récapitulatif", text(line.code));
        for (const recap::Source &s : line.sources) {
            // Each source reads from the annex it names, so its conditions, base and withholding
            // columns are checked against that annex's table.
            const QString table = annexTable(s.annex);
            for (const recap::Condition &c : s.conditions) {
                check.column(table, text(c.column), at);
                // For an EitherPositive test, the value is itself a column name, so it is checked
                // as well; for any other test it is not checked.
                if (c.test == recap::Test::EitherPositive)
                    check.column(table, text(c.value), at);
            }
            for (const char *b : s.base)
                check.column(table, text(b), at);
            check.column(table, text(s.withholding), at);
        }
    }
}

// Every family of definitions; a new one is one more entry.
const std::vector<std::pair<const char *, void (*)(Check &, TDatadeclaration &)>> kSources{
    {"datasets of the data module", dataModuleDatasets},
    {"table rules", tableRules},
    {"annex columns", annexColumns},
    {"annex lists", annexReports},
    {"certificates and cover sheet", reportReaders},
    {"annex browse windows", annexBrowseWindows},
    {"reference windows", referenceWindows},
    {"selection dialogs", selectionDialogs},
    {"recap window", recapWindow},
    {"import presets and targets", imports},
    {"declaration record layouts", declarationFiles},
    {"recap lines", recapLines},
};

// The fixture over the annex fixture's data module; catalogue() reads whatever schema the database
// has when it is called.
class CatalogueTest : public AnnexFixture {
protected:
    // The columns of every table of the schema, by table.
    QHash<QString, QSet<QString>> catalogue() {
        // Joining RDB$RELATIONS drops the system tables, whose flag is non-zero; a null flag
        // counts as zero. Views are listed in RDB$RELATIONS too, so their columns are kept.
        auto query = dm.newQuery(QStringLiteral("catalogue"));
        query->setSql(QStringLiteral(
            "select rf.RDB$RELATION_NAME, rf.RDB$FIELD_NAME from RDB$RELATION_FIELDS rf join RDB$RELATIONS r "
            "on r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME where coalesce(r.RDB$SYSTEM_FLAG, 0) = 0"));
        query->open();
        QHash<QString, QSet<QString>> tables;
        // Catalogue names come back padded with blanks, hence the trimming. A table with no
        // columns has no row here and so does not appear at all.
        for (int row = 0; row < query->rowCount(); ++row)
            tables[query->valueAt(row, 0).toString().trimmed()].insert(
                query->valueAt(row, 1).toString().trimmed());
        return tables;
    }
};

TEST_F(CatalogueTest, EveryColumnNamedByADefinitionExists) {
    // The active company with a row in every annex, for the readers that read rows by column name.
    exec(QStringLiteral(
        "insert into SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, RAISON_SOCIALE, ACTIVITE, VILLE, "
        "RUE, NUMERO, CODEPOSTAL, EXERCICE, ACTIVEON) values ('1234567', 'A', 'M', '000', 'SOCIETE TEST', "
        "'COMMERCE', 'TUNIS', 'RUE DE MARSEILLE', '12', '1000', 2018, 'O')"));
    // One row per annex is filled and posted through that annex's dataset. The rows are committed
    // before any source reopens, appends to or cancels datasets.
    for (int annex = 1; annex <= 7; ++annex) {
        openAnnex(annex);
        appendFilled(annex);
        annexData(dm).annex(annex).post();
    }
    dm.commit();

    const QHash<QString, QSet<QString>> tables = catalogue();
    // A guard: with the catalogue unread, every name would be a miss, and one known table proves
    // it was read.
    ASSERT_TRUE(tables.contains(QStringLiteral("ANNEXEI")));
    Check check(dm, tables);
    // SCOPED_TRACE names the source in any gtest failure raised inside it; the misses already
    // carry their own location.
    for (const auto &[name, source] : kSources) {
        SCOPED_TRACE(name);
        source(check, dm);
    }
    // All misses are reported in one failure, with their count, rather than stopping at the first.
    EXPECT_TRUE(check.misses().isEmpty()) << check.misses().size() << " nom(s) absent(s) du schéma:\n"
                                          << check.misses().join(QLatin1Char('\n')).toStdString();
}

// The check itself: a misspelled column, an unknown table and a failing statement are each reported with
// where they are named; a stored column and a column the table's datasets compute are not.
TEST_F(CatalogueTest, ReportsEveryMissAndAcceptsComputedColumns) {
    // First the accepted cases: a lower-case column name on a stored table, and other names that
    // are either stored or computed by the table's rules or datasets. None may add a miss.
    Check check(dm, catalogue());
    check.column(QStringLiteral("ANNEXEI"), QStringLiteral("montantnet"), QStringLiteral("ici"));
    check.column(QStringLiteral("RTENUEALASOURCE"), QStringLiteral("MONTANTNET"), QStringLiteral("ici"));
    check.column(QStringLiteral("RETENUEPERSONNEL"), QStringLiteral("NETSERVIS"), QStringLiteral("ici"));
    check.column(QStringLiteral("TABLEAURECAPITULATIF"), QStringLiteral("libelleretenue"),
                 QStringLiteral("ici"));
    EXPECT_EQ(check.misses(), QStringList());

    // Then three column misses and a failing statement, expected in this order. A misspelled
    // column, a column that ANNEXEII lacks, an unknown table (the only one with a reason
    // appended), and an unknown column in SQL, reported under the statement's location with the
    // server's message.
    check.column(QStringLiteral("ANNEXEI"), QStringLiteral("MONTANTNETT"), QStringLiteral("grille"));
    check.column(QStringLiteral("ANNEXEII"), QStringLiteral("MONTANTNET"), QStringLiteral("état"));
    check.column(QStringLiteral("ANNEXE8"), QStringLiteral("NETSERVIS"), QStringLiteral("import"));
    check.statement(QStringLiteral("select NETSERVI from ANNEXEII"), QStringLiteral("requête"));
    ASSERT_EQ(check.misses().size(), 4);
    EXPECT_EQ(check.misses()[0], QStringLiteral("ANNEXEI.MONTANTNETT (grille)"));
    EXPECT_EQ(check.misses()[1], QStringLiteral("ANNEXEII.MONTANTNET (état)"));
    EXPECT_EQ(check.misses()[2], QStringLiteral("ANNEXE8.NETSERVIS (import): table inconnue"));
    EXPECT_TRUE(check.misses()[3].startsWith(QStringLiteral("requête: "))) << check.misses()[3].toStdString();
    EXPECT_TRUE(check.misses()[3].contains(QStringLiteral("NETSERVI"))) << check.misses()[3].toStdString();
}

} // namespace
