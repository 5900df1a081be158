#include "annexes/AnnexCreation.h"
#include "annexes/AnnexData.h"
#include "annexes/WithholdingMapping.h"
#include "app/Subsystems.h"
#include "declaration/RecapData.h"
#include "declaration/RecapLineLabel.h"
#include "declaration/RecapLines.h"
#include "tests/annexes/AnnexFixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <map>
#include <set>

namespace {

// The marked company's key joins its IDENTIFIANT, CLE, CATEGORIE and ETABSECONDAIRE: '1234567',
// 'A', 'M' and '000' give "1234567AM000".
const char kMarked[] = "1234567AM000";
const char kOther[] = "7654321BN000";
// The run's range is the whole of 2018, both bounds included.
const QDate kFrom(2018, 1, 1), kTo(2018, 12, 31);

// A journal of the marked company's supplier withholdings, written by SQL as the journal windows would.
class AnnexCreationTest : public AnnexFixture {
protected:
    AnnexCreationTest() {
        // kMarked spells this company, inserted with ACTIVEON 'O'. The second company, kOther, has
        // 'N'.
        exec(QStringLiteral(
            "insert into SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, RAISON_SOCIALE, "
            "EXERCICE, ACTIVEON) values ('1234567', 'A', 'M', '000', 'MARQUEE', 2018, 'O')"));
        exec(QStringLiteral(
            "insert into SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, RAISON_SOCIALE, "
            "EXERCICE, ACTIVEON) values ('7654321', 'B', 'N', '000', 'AUTRE', 2018, 'N')"));
        // The user works on another company: the rows still go to the marked one.
        dm.activeCompany.code = QLatin1String(kOther);
    }

    // The name is "TIERS " followed by the code, since both %1 are replaced. A null activity or
    // address is written as SQL null. thirdParty(5, "1", "MF5") writes (5, '1', '2', 'MF5', 'TIERS
    // 5', 'CONSEIL', 'RUE DE TUNIS').
    void thirdParty(int code, const QString &idType, const QString &id, const QString &person = "2",
                    const QString &activity = "CONSEIL", const QString &address = "RUE DE TUNIS") {
        exec(QStringLiteral("insert into TIERS (CODE, TYPEIDENTIFIANT, PHYSIQUEMORALE, IDENTIFIANT, "
                            "NOMBENEFICIAIRE, ACTIVITE, ADRESSE) values (%1, '%2', '%3', '%4', 'TIERS %1', "
                            "%5, %6)")
                 .arg(QString::number(code), idType, person, id, quoted(activity), quoted(address)));
    }
    void employee(const QString &matricule, const QString &id, const QString &etatCivil, int children) {
        exec(QStringLiteral("insert into PERSONNEL (MATRICULE, IDENTIFIANT, ETATCIVIL, ENFANT) values "
                            "('%1', '%2', '%3', %4)")
                 .arg(matricule, id, etatCivil, QString::number(children)));
    }
    // By default a line is dated mid-June 2018, of kind "1", category "2" and rate 15, under the
    // marked company and year 2018.
    struct Line {
        int code;
        int type;
        double gross;
        double withheld;
        QDate date = QDate(2018, 6, 15);
        QString kind = QStringLiteral("1");
        QString category = QStringLiteral("2");
        double rate = 15;
        QString company = QLatin1String(kMarked);
        QString year = QStringLiteral("2018");
    };
    void line(const Line &l) {
        // NUMERO comes from ++m_numero, so a test's first line is 1, its second 2, and so on. The
        // first arg call fills %1 to %9. The second fills %10 and %11, the kind and category,
        // through quoted, so a null text becomes SQL null.
        exec(QStringLiteral("insert into RTENUEALASOURCE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, "
                            "MONTANTBRUT, TAUX, MONTANTRETENUE, CODE, DATERETENUE, TYPEMONTANTS, "
                            "CATEGORIERETENUE) values ('%1', '%2', %3, %4, %5, %6, %7, %8, '%9', %10, %11)")
                 .arg(l.company, l.year, QString::number(++m_numero), QString::number(l.type),
                      QString::number(l.gross, 'f', 3), QString::number(l.rate),
                      QString::number(l.withheld, 'f', 3), QString::number(l.code),
                      l.date.toString(QStringLiteral("yyyy-MM-dd")))
                 .arg(quoted(l.kind), quoted(l.category)));
    }
    static QString quoted(const QString &text) {
        // A null string gives the SQL keyword null. An empty but non-null string gives ''.
        return text.isNull() ? QStringLiteral("null") : QLatin1Char('\'') + text + QLatin1Char('\'');
    }

    // The rows of an annex under the marked company, by order number.
    Dataset &annexRows(int annex) {
        // The table and its company column come from the annex's definition.
        const AnnexDefinition &a = annexDefinition(annex);
        Dataset &ds = annexData(dm).annex(annex);
        // The dataset from annexData is shared, so it is closed first. Each call replaces the
        // query of that one object, and a reference kept from an earlier call now shows the new
        // rows.
        ds.close();
        ds.setSql(QStringLiteral("select * from %1 where %2='%3' and exercice='2018' order by NUMEROORDRE")
                      .arg(QLatin1String(a.table), QLatin1String(a.companyColumn), QLatin1String(kMarked)));
        ds.open();
        return ds;
    }
    // Every row of the five annexes, whoever they belong to, as text: what a failed run must leave as it was.
    QString everyAnnexRow() {
        QString all;
        for (int annex = 1; annex <= 5; ++annex) {
            auto q = dm.newQuery(QStringLiteral("toutes"));
            q->setSql(QStringLiteral("select * from %1 order by 1, 2, 3")
                          .arg(QLatin1String(annexDefinition(annex).table)));
            q->open();
            for (int row = 0; row < q->rowCount(); ++row)
                for (int f = 0; f < q->fieldCount(); ++f)
                    all += q->valueAt(row, f).toString() + QLatin1Char('|');
        }
        return all;
    }

    // The last NUMERO given out. line() increments it before use.
    int m_numero = 0;
};

// The routing of every withholding type, as the annexes' columns mean it: each case is one third party with
// one line (gross 1000 + type, withheld 10 + type), whose row must carry the gross, the withheld amount in
// each of its columns, the net, the flags, and 0 in every other amount.
struct RouteCase {
    int type;
    const char *idType;
    const char *category;
    int annex;
    const char *gross; // null: no column
    // A type can fill more than one withheld column, each with the full withheld amount, as types
    // 25 and 26 do.
    std::vector<const char *> withheld;
    // Each pair is a column and the text it must hold.
    std::vector<std::pair<const char *, const char *>> flags;
};

// The cases are built once, on the first call. Several cases share a type when its routes differ
// by identifier type or category: type 32 has four cases, reaching Annexes I, II and III.
const std::vector<RouteCase> &routeCases() {
    static const std::vector<RouteCase> cases = {
        {1, "2", "1", 1, "REVENUIMPOSABLE", {"RETENUEOPERES"}, {}},
        {2, "2", "1", 1, "REVENUIMPOSABLE", {"RETENUES20"}, {}},
        {3, "2", "1", 1, "REVENUIMPOSABLE", {"RETENUECONJONCTURELLE"}, {}},
        {4, "1", "2", 2, "MONTANTBRUT", {"RETENUESOPERES"}, {}},
        {5, "4", "2", 4, "MONTANTBRUTS", {"RETENUS"}, {}},
        {6, "1", "2", 2, "MONTANTBRUTACTEXPORT", {"RETENUESOPERES"}, {}},
        {6, "3", "2", 2, "MONTANTBRUTACTEXPORT", {"RETENUESOPERES"}, {}},
        {6, "4", "2", 4, "MONTACTNONCOMM", {"RETENUS"}, {}},
        {7, "1", "2", 2, "REMUNERATIONARTISTES", {"RETENUESOPERES"}, {}},
        {8, "1", "2", 2, "HONORAIREBUREAU", {"RETENUESOPERES"}, {}},
        {9, "1", "2", 2, "LOYERSHOTELS", {"RETENUESOPERES"}, {}},
        {10, "1", "2", 2, "MONTANTBRUT", {"RETENUESOPERES"}, {}},
        {11, "1", "3", 3, "INTERETDESCOMPTES", {"MONTANTRETENUES"}, {}},
        {12, "1", "3", 3, "INTERETCAPITAUX", {"MONTANTRETENUES"}, {}},
        {13, "4", "3", 3, "INTERETCAPITAUX", {"MONTANTRETENUES"}, {}},
        {14, "4", "2", 4, "REVENUSVELEURMOBILIER", {"RETENUS"}, {}},
        {15, "1", "2", 2, "MONTANTPRIMESCONSEIL", {"RETENUESOPERES"}, {{"ACTIONJETON", "O"}}},
        {16,
         "4",
         "2",
         4,
         "REVENUSVELEURMOBILIER",
         {"RETENUS"},
         {{"ACTIONPART", "O"}, {"TYPEMONTACTCOM", "5"}}},
        {17, "1", "2", 2, "MONTANTPRIMESCONSEIL", {"RETENUESOPERES"}, {{"ACTIONJETON", "N"}}},
        {18,
         "4",
         "2",
         4,
         "REVENUSVELEURMOBILIER",
         {"RETENUS"},
         {{"JETONPRESENCE", "O"}, {"TYPEMONTACTCOM", "5"}}},
        {19, "2", "2", 2, "REMUNIRATIONS", {"RETENUESOPERES"}, {{"ACTIONJETON", "N"}}},
        {20, "4", "3", 3, "INTERETPRETS", {"MONTANTRETENUES"}, {}},
        {21, "2", "2", 2, "PLUSVALUE", {"RETENUESOPERES"}, {}},
        {22, "4", "2", 4, "PLUSVALUE", {"RETENUS"}, {}},
        {23, "4", "2", 4, "PLUSVALUE", {"RETENUS"}, {{"BIENFONCIER", "O"}}},
        {24, "1", "2", 5, "EXPORT10", {"RETENUEEXPORT10"}, {}},
        {25, "1", "2", 5, "MARCHES", {"RETENUESMARCHES", "RETENUETVANONDOMICILIE"}, {}},
        {26, "1", "2", 5, "ASSIETETVA", {"RETENUESURTVA", "RETENUETVANONDOMICILIE"}, {}},
        {27, "4", "2", 5, "MARCHEETRANGER", {"RETENUEMARCHEETRANGER"}, {}},
        {28, "4", "2", 4, "REMUNIRATIONS", {"RETENUS"}, {{"TYPEMONTACTCOM", "5"}}},
        {29, "4", "2", 4, "MONTANTPLUSVALUE", {"RETENUS"}, {}},
        {30, "4", "2", 4, "MONTANTPLUSVALUE", {"RETENUS"}, {}},
        {31, "4", "2", 4, "MONTANTBRUTS", {"RETENUS"}, {}},
        {32, "2", "1", 1, nullptr, {"REDEVANCECOMPENSATION"}, {}},
        {32, "1", "3", 2, nullptr, {"REDEVANCE_C_G_C"}, {}},
        {32, "3", "2", 2, nullptr, {"REDEVANCE_C_G_C"}, {}},
        {32, "4", "3", 3, nullptr, {"RETENUESC_G_C"}, {}},
        {33, "4", "2", 4, "MONTANPARADIS", {"RETENUS"}, {{"TYPEMONTACTCOM", "5"}}},
        {34, "1", "2", 2, "MONTANTBRUT", {"RETENUESOPERES"}, {{"OPERATEURTELEPHONIQUE", "O"}}},
    };
    return cases;
}

} // namespace

TEST_F(AnnexCreationTest, EveryWithholdingTypeReachesItsAnnexAndColumns) {
    // Every route of the table is exercised by at least one case.
    std::set<std::pair<int, int>> routed, covered;
    // Compared as sets of (type, annex): every route in withholdingRoutes needs a case, and no
    // case may name a route absent from it.
    for (const WithholdingRoute &r : withholdingRoutes())
        routed.insert({r.type, r.annex});
    for (const RouteCase &c : routeCases())
        covered.insert({c.type, c.annex});
    EXPECT_EQ(routed, covered);

    const std::vector<RouteCase> &cases = routeCases();
    // Each case gets its own third party, with code i + 1, so no two cases are grouped together.
    for (int i = 0; i < static_cast<int>(cases.size()); ++i) {
        const RouteCase &c = cases[i];
        // i = 0 gives "ID001", and i = 11 gives "ID012".
        const QString id = QStringLiteral("ID%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        thirdParty(i + 1, QLatin1String(c.idType), id);
        // The employee's number of children is the case's index, so the later ENFANT check tells
        // the rows apart.
        if (c.annex == 1)
            employee(QStringLiteral("M%1").arg(i + 1), id, QStringLiteral("M"), i);
        // The kind "2" and rate 12.5 are what the later checks of TYPEMONTANTSERVIS and of the
        // Annex IV rates look for.
        line({i + 1, c.type, 1000.0 + c.type, 10.0 + c.type, QDate(2018, 3, 1), QStringLiteral("2"),
              QLatin1String(c.category), 12.5});
    }
    // Types outside the table write nothing.
    thirdParty(900, QStringLiteral("1"), QStringLiteral("HORS"));
    // Third party 900 has only these lines. Types 0, 35 and 38 are outside the table, so they add
    // no row.
    for (int type : {0, 35, 38})
        line({900, type, 500, 50});

    const AnnexCreationResult result = createAnnexes(dm, kFrom, kTo);
    EXPECT_EQ(result.company, (CompanyScope{QLatin1String(kMarked), QStringLiteral("2018")}));
    // Exactly one row per case, so the three lines of third party 900 must add none.
    EXPECT_EQ(result.rows(), static_cast<int>(cases.size()));

    for (int i = 0; i < static_cast<int>(cases.size()); ++i) {
        const RouteCase &c = cases[i];
        SCOPED_TRACE(QStringLiteral("type %1, identifiant %2, catégorie %3")
                         .arg(QString::number(c.type), QLatin1String(c.idType), QLatin1String(c.category))
                         .toStdString());
        const AnnexDefinition &a = annexDefinition(c.annex);
        Dataset &ds = annexRows(c.annex);
        const QString id = QStringLiteral("ID%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        ASSERT_TRUE(ds.locate(QStringLiteral("IDENTIFIANTBENEFICIAIRE"), id));
        // For type 25 the gross is 1025 and the withheld amount 35. MARCHES must hold 1025,
        // RETENUESMARCHES and RETENUETVANONDOMICILIE 35 each, and the net column 990.
        const double gross = 1000.0 + c.type, withheld = 10.0 + c.type;
        // The set collects the columns checked above. Every other amount column of the annex must
        // hold 0.
        std::set<QString> set;
        if (c.gross) {
            EXPECT_DOUBLE_EQ(ds.number(QLatin1String(c.gross)), gross) << c.gross;
            set.insert(QLatin1String(c.gross));
        }
        for (const char *w : c.withheld) {
            EXPECT_DOUBLE_EQ(ds.number(QLatin1String(w)), withheld) << w;
            set.insert(QLatin1String(w));
        }
        EXPECT_DOUBLE_EQ(ds.number(QLatin1String(a.netColumn)), gross - withheld);
        set.insert(QLatin1String(a.netColumn));
        if (c.annex == 1) {
            EXPECT_DOUBLE_EQ(ds.number(QStringLiteral("TOTALREVENU")), c.gross ? gross : 0.0);
            set.insert(QStringLiteral("TOTALREVENU"));
        }
        for (const auto &[column, value] : c.flags)
            EXPECT_EQ(ds.text(QLatin1String(column)), QLatin1String(value)) << column;
        for (const AnnexColumn &col : a.columns) {
            if (col.field == AnnexField::Amount && !set.count(QLatin1String(col.column))) {
                EXPECT_EQ(ds.number(QLatin1String(col.column)), 0.0) << col.column;
            }
        }
        // Compared after trimming, so spaces around the stored text do not matter.
        EXPECT_EQ(ds.text(QLatin1String(a.nameColumn)).trimmed(), QStringLiteral("TIERS %1").arg(i + 1));
        EXPECT_EQ(ds.text(QLatin1String(a.activityColumn)).trimmed(), QStringLiteral("CONSEIL"));
        EXPECT_EQ(ds.text(QStringLiteral("TYPEIDENTIFIANT")), QLatin1String(c.idType));
        if (c.annex == 1) {
            EXPECT_EQ(ds.text(QStringLiteral("ETATCIVIL")), QStringLiteral("M"));
            EXPECT_EQ(ds.value(QStringLiteral("ENFANT")).toInt(), i);
        } else {
            EXPECT_EQ(ds.text(QStringLiteral("PHYSIQUEMORALE")), QStringLiteral("2"));
        }
        // Every case's line was given kind "2".
        if (c.annex == 2 || c.annex == 4) {
            EXPECT_EQ(ds.text(QStringLiteral("TYPEMONTANTSERVIS")), QStringLiteral("2"));
        }
        if (c.annex == 4) {
            // The rate beside the amount it applies to, and only there.
            const std::map<QString, QString> beside = {{"MONTANTBRUTS", "TAUXMONTANT"},
                                                       {"REMUNIRATIONS", "TAUXREMUNIRATIONS"},
                                                       {"PLUSVALUE", "TAUXPLUSVALUE"},
                                                       {"REVENUSVELEURMOBILIER", "TAUXVALEURMOBILIERE"},
                                                       {"MONTANTPLUSVALUE", "TAUXPLUSVALUECESSION"}};
            // The rate column paired with this case's gross column, if any, is the only one that
            // may hold the line's rate, 12.5. Type 5 puts its gross in MONTANTBRUTS, so
            // TAUXMONTANT must be 12.5 and the four other rates 0. Type 33 uses MONTANPARADIS,
            // which has no pair, so every rate must be 0.
            const auto paired = c.gross ? beside.find(QLatin1String(c.gross)) : beside.end();
            for (const auto &[amount, rate] : beside)
                EXPECT_DOUBLE_EQ(ds.number(rate),
                                 paired != beside.end() && paired->second == rate ? 12.5 : 0.0)
                    << rate.toStdString() << " beside " << (c.gross ? c.gross : "");
        }
    }
}

// Type 32's three tests, each on its own: zero rows or one, never the route of another test.
TEST_F(AnnexCreationTest, TheLevyGoesWhereItsIdentifierAndCategorySendIt) {
    struct Case {
        const char *idType;
        const char *category;
        std::vector<int> annexes;
    };
    const std::vector<Case> cases = {{"2", "1", {1}}, {"1", "1", {2}}, {"1", "3", {2}},
                                     {"2", "2", {2}}, {"3", "3", {3}}, {"4", "3", {3}},
                                     {"2", "3", {}},  {"3", "1", {}},  {"4", "1", {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.idType) + "/" + c.category);
        // Counts per annex at index annex − 1. The case {1} expects {1, 0, 0, 0, 0}, and an empty
        // list expects all zeros.
        std::array<int, 5> expected{};
        for (int annex : c.annexes)
            ++expected[annex - 1];
        // This part is checked through routesFor alone, without the database.
        std::vector<const WithholdingRoute *> routes =
            routesFor(32, QLatin1String(c.idType), QLatin1String(c.category));
        std::array<int, 5> routed{};
        for (const WithholdingRoute *r : routes)
            ++routed[r->annex - 1];
        EXPECT_EQ(routed, expected);
    }
    // Through the database: the levy alone, 0 in every other amount.
    thirdParty(1, QStringLiteral("4"), QStringLiteral("NR1"));
    line({1, 32, 700, 7, QDate(2018, 5, 5), QStringLiteral("1"), QStringLiteral("3")});
    thirdParty(2, QStringLiteral("2"), QStringLiteral("CIN2"));
    line({2, 32, 700, 7, QDate(2018, 5, 5), QStringLiteral("1"), QStringLiteral("3")});
    const AnnexCreationResult result = createAnnexes(dm, kFrom, kTo);
    EXPECT_EQ(result.rowsPerAnnex, (std::array<int, 5>{0, 0, 1, 0, 0}));
    Dataset &iii = annexRows(3);
    EXPECT_DOUBLE_EQ(iii.number(QStringLiteral("RETENUESC_G_C")), 7);
    EXPECT_DOUBLE_EQ(iii.number(QStringLiteral("MONTANTRETENUES")), 0);
    EXPECT_DOUBLE_EQ(iii.number(QStringLiteral("INTERETCAPITAUX")), 0);
    // The net is 700 − 7 = 693.
    EXPECT_DOUBLE_EQ(iii.number(QStringLiteral("NETSERVIS")), 693);
}

// Groups per third party and type; bounds included; other companies and years never read; the group's
// last line gives the rate and the kind of amounts; numbering within the marked company and year.
TEST_F(AnnexCreationTest, LinesOfTheRangeAreSummedPerThirdPartyAndType) {
    thirdParty(1, QStringLiteral("1"), QStringLiteral("MF1"));
    thirdParty(2, QStringLiteral("4"), QStringLiteral("NR2"));
    const QDate before(2017, 12, 31), after(2019, 1, 1);
    // Third party 1's type 4 lines on the first day, in July and on the last day are summed: 100 +
    // 200 + 300 = 600 gross, 15 + 30 + 45 = 90 withheld and 510 net.
    line({1, 4, 100, 15, kFrom, QStringLiteral("3")});
    line({1, 4, 200, 30, QDate(2018, 7, 1), QStringLiteral("3")});
    line({1, 4, 300, 45, kTo, QString()}); // the last line has no kind: "1", type 4 stays on line 021
    // These two lines fall one day outside the range on each side and must not be read.
    line({1, 4, 9000, 900, before});
    line({1, 4, 9000, 900, after});
    // A second type of the same third party makes a row of its own.
    line({1, 9, 50, 2.5});
    // This line belongs to the other company and must not be read, although that company is the
    // active one.
    line({1, 4, 7000, 700, QDate(2018, 6, 1), QStringLiteral("1"), QStringLiteral("2"), 15,
          QLatin1String(kOther)});
    // This line has the marked company but year 2017, so it must not be read.
    line({1, 4, 7000, 700, QDate(2018, 6, 1), QStringLiteral("1"), QStringLiteral("2"), 15,
          QLatin1String(kMarked), QStringLiteral("2017")});
    // Third party 2's two type 5 lines make one Annex IV row of 30 gross. Its rate 20 and kind "4"
    // come from the later line.
    line({2, 5, 10, 1, QDate(2018, 2, 1), QStringLiteral("1"), QStringLiteral("2"), 10});
    line({2, 5, 20, 3, QDate(2018, 2, 2), QStringLiteral("4"), QStringLiteral("2"), 20});
    // No TIERS row has code 99, so this line writes nothing.
    line({99, 4, 5000, 500}); // a third party that no longer exists

    // Rows already written: those of the marked company number the new ones, not the active company's.
    Dataset &ii = openAnnex(2);
    // openAnnex and appendFilled come from AnnexFixture. These five rows are posted while kOther
    // is active and belong to it, so annexRows(2) does not list them.
    for (int n = 0; n < 5; ++n) {
        appendFilled(2);
        ii.post();
    }
    // Two rows under the marked company, so the run's new rows are numbered from 3.
    dm.activeCompany.code = QLatin1String(kMarked);
    for (int n = 0; n < 2; ++n) {
        appendFilled(2);
        ii.post();
    }
    // The active company is set back, so the run is again made while another company is active.
    dm.activeCompany.code = QLatin1String(kOther);

    // The journal's count and gross sum, joined as text, serve to show later that the run changes
    // nothing in the journal.
    const QString journal = [this] {
        auto q = dm.newQuery(QStringLiteral("journal"));
        q->setSql(QStringLiteral("select count(*), sum(MONTANTBRUT) from RTENUEALASOURCE"));
        q->open();
        return q->valueAt(0, 0).toString() + q->valueAt(0, 1).toString();
    }();

    const AnnexCreationResult result = createAnnexes(dm, kFrom, kTo);
    EXPECT_EQ(result.rowsPerAnnex, (std::array<int, 5>{0, 2, 0, 1, 0}));

    Dataset &rows = annexRows(2);
    // The two rows posted under the marked company plus the two written by the run.
    ASSERT_EQ(rows.rowCount(), 4);
    // Index 2 is the third row, the first one the run wrote, so its NUMEROORDRE is 3.
    rows.moveTo(2);
    EXPECT_EQ(rows.value(QStringLiteral("NUMEROORDRE")).toInt(), 3);
    EXPECT_DOUBLE_EQ(rows.number(QStringLiteral("MONTANTBRUT")), 600);
    EXPECT_DOUBLE_EQ(rows.number(QStringLiteral("RETENUESOPERES")), 90);
    EXPECT_DOUBLE_EQ(rows.number(QStringLiteral("NETSERVIS")), 510);
    EXPECT_EQ(rows.text(QStringLiteral("TYPEMONTANTSERVIS")), QStringLiteral("1"));
    rows.moveTo(3);
    EXPECT_EQ(rows.value(QStringLiteral("NUMEROORDRE")).toInt(), 4);
    EXPECT_DOUBLE_EQ(rows.number(QStringLiteral("LOYERSHOTELS")), 50);
    // The type 9 row puts its gross in LOYERSHOTELS only.
    EXPECT_DOUBLE_EQ(rows.number(QStringLiteral("MONTANTBRUT")), 0);

    Dataset &iv = annexRows(4);
    ASSERT_EQ(iv.rowCount(), 1);
    // Annex IV had no rows for the marked company, so its numbering starts at 1.
    EXPECT_EQ(iv.value(QStringLiteral("NUMEROORDRE")).toInt(), 1);
    EXPECT_DOUBLE_EQ(iv.number(QStringLiteral("MONTANTBRUTS")), 30);
    EXPECT_DOUBLE_EQ(iv.number(QStringLiteral("TAUXMONTANT")), 20);
    EXPECT_EQ(iv.text(QStringLiteral("TYPEMONTANTSERVIS")), QStringLiteral("4"));

    // Nothing in the journal changes; a second run appends the same rows again.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from RTENUEALASOURCE")).toString() +
                  scalar(QStringLiteral("select sum(MONTANTBRUT) from RTENUEALASOURCE")).toString(),
              journal);
    createAnnexes(dm, kFrom, kTo);
    // A second run appends two more rows to the four, giving 6.
    EXPECT_EQ(annexRows(2).rowCount(), 6);
}

// Each refusal stops the run before anything stays written, naming the third party and the type; once the
// cause is mended, the run writes every row once.
TEST_F(AnnexCreationTest, ARefusedGroupLeavesTheAnnexesAsTheyWere) {
    struct Case {
        const char *what;
        std::function<void()> fault;
        std::function<void()> mend;
        QStringList said;
    };
    // These two third parties make valid groups in Annexes II and IV, and no stopped run may leave
    // their rows behind.
    thirdParty(1, QStringLiteral("1"), QStringLiteral("MF1"));
    line({1, 4, 100, 15});
    thirdParty(2, QStringLiteral("4"), QStringLiteral("NR2"));
    line({2, 22, 100, 2.5});
    // Each fault adds a group that must be refused. Each fault is mended before the next case
    // runs, so every run fails only on its own fault.
    const std::vector<Case> cases = {
        {"Annex I without an employee of that identifier",
         [&] {
             thirdParty(10, QStringLiteral("2"), QStringLiteral("01234567"));
             line({10, 1, 2000, 300, QDate(2018, 4, 1), QStringLiteral("1"), QStringLiteral("1")});
         },
         [&] { employee(QStringLiteral("E10"), QStringLiteral("01234567"), QStringLiteral("C"), 0); },
         {QStringLiteral("Tiers 10"), QStringLiteral("type de retenue 1"), QStringLiteral("01234567")}},
        {"Annex II without activity",
         [&] {
             // The activity is passed as a null string, written as SQL null.
             thirdParty(11, QStringLiteral("1"), QStringLiteral("MF11"), QStringLiteral("2"), QString());
             line({11, 8, 400, 10});
         },
         [&] { exec(QStringLiteral("update TIERS set ACTIVITE='ETUDES' where CODE=11")); },
         {QStringLiteral("Tiers 11"), QStringLiteral("type de retenue 8"), QStringLiteral("ACTIVITE")}},
        {"Annex V without address",
         [&] {
             // An address of spaces only must count as missing.
             thirdParty(12, QStringLiteral("1"), QStringLiteral("MF12"), QStringLiteral("2"),
                        QStringLiteral("BTP"), QStringLiteral("   "));
             line({12, 25, 5000, 75});
         },
         [&] { exec(QStringLiteral("update TIERS set ADRESSE='SFAX' where CODE=12")); },
         {QStringLiteral("Tiers 12"), QStringLiteral("type de retenue 25"), QStringLiteral("ADRESSE")}},
        {"a name the database refuses, after other rows were written",
         [&] {
             // ascii_char(7) puts a control character in the name. The TIERS insert accepts it,
             // and the refusal comes when the annex row is written.
             exec(QStringLiteral("insert into TIERS (CODE, TYPEIDENTIFIANT, PHYSIQUEMORALE, IDENTIFIANT, "
                                 "NOMBENEFICIAIRE, ACTIVITE, ADRESSE) values (13, '1', '2', 'MF13', "
                                 "'NOM' || ascii_char(7), 'X', 'Y')"));
             line({13, 4, 10, 1});
         },
         [&] { exec(QStringLiteral("update TIERS set NOMBENEFICIAIRE='NOM' where CODE=13")); },
         {QStringLiteral("Tiers 13"), QStringLiteral("type de retenue 4")}},
    };
    // A snapshot of every annex table before any run. Each failed run must leave exactly this
    // text.
    const QString before = everyAnnexRow();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.fault();
        try {
            createAnnexes(dm, kFrom, kTo);
            ADD_FAILURE() << "the run was not stopped";
        } catch (const AnnexCreationError &e) {
            // Each expected fragment, such as the third party, the type or the missing field, must
            // appear in the message.
            for (const QString &s : c.said)
                EXPECT_TRUE(e.message().contains(s)) << e.message().toStdString();
        }
        // Compared after each failed run and before mending.
        EXPECT_EQ(everyAnnexRow(), before);
        c.mend();
    }
    // A reversed range is refused too.
    EXPECT_THROW(createAnnexes(dm, kTo, kFrom), AnnexCreationError);
    EXPECT_EQ(everyAnnexRow(), before);

    const AnnexCreationResult result = createAnnexes(dm, kFrom, kTo);
    // With every fault mended, third party 10 goes to Annex I, third parties 1, 11 and 13 to Annex
    // II, third party 2 to Annex IV and third party 12 to Annex V, giving {1, 3, 0, 1, 1}.
    EXPECT_EQ(result.rowsPerAnnex, (std::array<int, 5>{1, 3, 0, 1, 1}));
    // The employee added by the first mend has the civil status "C".
    EXPECT_EQ(annexRows(1).text(QStringLiteral("ETATCIVIL")), QStringLiteral("C"));
}

// The command-line tool runs the same creation and refuses bad dates in French.
TEST_F(AnnexCreationTest, TheCommandLineCreatesTheAnnexesOfTheMarkedCompany) {
    thirdParty(1, QStringLiteral("1"), QStringLiteral("MF1"));
    // For this third party, type 4 goes to Annex II and type 33 to Annex IV, one row each.
    line({1, 4, 100, 15, kTo});
    line({1, 33, 100, 25, kTo});
    dm.italvane.close(); // the embedded engine lets one process at a time open the file
    // Read through a data module of its own, closed again before the next run of the tool.
    auto count = [this](const QString &sql) {
        TDatadeclaration module{subsystemInstallers()};
        module.connectDatabase(db.path());
        auto q = module.newQuery(QStringLiteral("compte"));
        q->setSql(sql);
        q->open();
        return q->valueAt(0, 0).toInt();
    };
    // Runs the tool built at TALVANE_CLI on the test database and returns its exit code. Its
    // standard output goes into out and its standard error into err.
    auto run = [this](const QStringList &arguments, QString *out, QString *err) {
        QProcess cli;
        cli.start(QStringLiteral(TALVANE_CLI),
                  QStringList{QStringLiteral("--database"), db.path(), QStringLiteral("create-annexes")} +
                      arguments);
        // Waits up to two minutes for the tool to finish.
        EXPECT_TRUE(cli.waitForFinished(120000));
        *out = QString::fromUtf8(cli.readAllStandardOutput());
        *err = QString::fromUtf8(cli.readAllStandardError());
        return cli.exitCode();
    };
    QString out, err;
    struct Refused {
        QStringList arguments;
        QString said;
    };
    const std::vector<Refused> refused = {
        {{"--from", "31/02/2018", "--to", "31/12/2018"},
         "« 31/02/2018 » de --from n'est pas une date valide"},
        {{"--from", "01/01/2018", "--to", "2018-12-31"}, "« 2018-12-31 » de --to n'est pas une date valide"},
        {{"--from", "01/01/2018"}, "Usage : talvane-cli create-annexes"},
        {{"--from", "01/01/2018", "--to", "31/12/2018", "--x"}, "Argument inattendu : --x"},
    };
    for (const Refused &r : refused) {
        // Each refused argument list must exit with code 2 and give the French message on standard
        // error.
        EXPECT_EQ(run(r.arguments, &out, &err), 2) << r.said.toStdString();
        EXPECT_TRUE(err.contains(r.said)) << err.toStdString();
    }
    // None of the refused runs may have written a row.
    EXPECT_EQ(count(QStringLiteral("select count(*) from ANNEXEII")), 0);

    // "--to=" with an equals sign must be accepted, as well as a separate value.
    ASSERT_EQ(run({"--from", "01/01/2018", "--to=31/12/2018"}, &out, &err), 0) << err.toStdString();
    EXPECT_EQ(out, QStringLiteral("Annexe I : 0 ligne(s)\nAnnexe II : 1 ligne(s)\nAnnexe III : 0 ligne(s)\n"
                                  "Annexe IV : 1 ligne(s)\nAnnexe V : 0 ligne(s)\nImportation effectuée\n"));
    // In ANNEXEIV the marked company's key is in IDENTIFIANT.
    EXPECT_EQ(count(QStringLiteral("select count(*) from ANNEXEIV where IDENTIFIANT='1234567AM000'")), 1);
}

// A recap line has its own label exactly where the withholding type of its number feeds no base of it (the
// type's column is neither summed nor tested by the line), so that no line is labelled with a kind of
// amount declared elsewhere; the other lines keep the designation of their type.
TEST(RecapLineLabels, NameTheLinesWhoseTypeIsDeclaredElsewhere) {
    // A route feeds a line when a source of the same annex names one of the route's columns,
    // either as a base or in a condition. The route's columns are its gross column when it has
    // one, otherwise its withheld columns.
    auto feeds = [](const WithholdingRoute &route, const recap::Line &line) {
        // The creation also carries an Annex I gross into TOTALREVENU, the total the lines read.
        std::vector<const char *> columns =
            route.grossColumn ? std::vector<const char *>{route.grossColumn} : route.withheldColumns;
        if (route.annex == 1 && route.grossColumn)
            columns.push_back("TOTALREVENU");
        for (const recap::Source &source : line.sources) {
            if (source.annex != route.annex)
                continue;
            for (const char *column : columns) {
                for (const char *base : source.base)
                    if (qstrcmp(base, column) == 0)
                        return true;
                for (const recap::Condition &c : source.conditions)
                    if (qstrcmp(c.column, column) == 0)
                        return true;
            }
        }
        return false;
    };
    for (const recap::Line &line : recap::lines()) {
        if (line.ordre > 34)
            continue;
        bool fed = false;
        for (const WithholdingRoute &route : withholdingRoutes())
            fed = fed || (route.type == line.ordre && feeds(route, line));
        // A line must have its own label exactly when no route of its type feeds it.
        EXPECT_EQ(line.label != nullptr, !fed) << "line " << line.ordre;
        const QVariant designation = QStringLiteral("Désignation du type");
        // recapLineLabel must give the line's own label when it has one, and otherwise the
        // designation passed in.
        EXPECT_EQ(recapLineLabel(line.ordre, designation).toString(),
                  line.label ? QString::fromUtf8(line.label) : designation.toString());
    }
    // lines()[ordre - 1] is taken as the line of that ordre.
    for (int ordre : {18, 29, 30, 31, 32, 33, 34})
        EXPECT_NE(recap::lines()[ordre - 1].label, nullptr) << ordre;
}

// In a new database the designations of types 29 to 34 name what they declare, and the recap table's rows
// show the lines' own labels there.
TEST_F(AnnexCreationTest, TheRecapTableLabelsItsLinesFromTheRecapLines) {
    // Four rows under the marked company. Types 4 and 35 must keep their type's designation, while
    // 29 and 32 must show their line's label.
    for (int ordre : {4, 29, 32, 35})
        exec(QStringLiteral("insert into TABLEAURECAPITULATIF values (%1, '000', '000000000000000', '00000', "
                            "'000000000000000', '1234567AM000', '2018')")
                 .arg(ordre));
    auto designation = [this](int type) {
        return scalar(QStringLiteral("select DESIGNATION from TYPERETENUE where NUMEROTYPE=%1").arg(type))
            .toString();
    };
    EXPECT_TRUE(designation(29).startsWith(QStringLiteral("Plus-value de cession")))
        << designation(29).toStdString();
    EXPECT_TRUE(designation(32).startsWith(QStringLiteral("Redevance"))) << designation(32).toStdString();
    Dataset &recap = recapData(dm).Itableaurecap;
    recap.setScope({QStringLiteral("1234567AM000"), QStringLiteral("2018")});
    recap.open();
    ASSERT_EQ(recap.rowCount(), 4);
    // lines()[28] and lines()[31] are the lines of ordre 29 and 32, and the rows are expected in
    // ordre order.
    const QStringList expected = {designation(4), QString::fromUtf8(recap::lines()[28].label),
                                  QString::fromUtf8(recap::lines()[31].label), designation(35)};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(recap.valueAt(row, QStringLiteral("libelleligne")).toString(), expected[row]) << row;
    EXPECT_TRUE(expected[1].startsWith(QStringLiteral("Montants servis aux personnes non résidentes")));
}

// The whole last day counts, a time of day included; every line of the range that reaches no annex is
// named with its type and why, and the rows written are counted per annex.
TEST_F(AnnexCreationTest, EveryLineLeftOutIsNamedWithItsTypeAndWhy) {
    // The lines are numbered 1 to 8 in insertion order, as their trailing comments say.
    thirdParty(1, QStringLiteral("1"), QStringLiteral("MF1"));
    thirdParty(2, QStringLiteral("2"), QStringLiteral("CIN2"));
    line({1, 4, 100, 15, QDate(2018, 3, 1)});        // 1: Annex II
    line({1, 4, 200, 30, kTo});                      // 2: the last day, at 18:30
    line({1, 35, 500, 50});                          // 3: no annex takes type 35
    line({99, 9, 80, 4});                            // 4: third party 99 is gone
    line({2, 32, 700, 7, kTo, "1", "3"});            // 5: type 32, CIN and category 3: nowhere
    line({1, 24, 1000, 10, QDate(2019, 1, 1)});      // 6: the day after the range
    line({1, 25, 3000, 45, QDate(2018, 5, 5), "1"}); // 7: Annex V, then undated
    exec(QStringLiteral("update RTENUEALASOURCE set DATERETENUE = '2018-12-31 18:30:00' where NUMERO = 2"));
    exec(QStringLiteral("update RTENUEALASOURCE set DATERETENUE = null where NUMERO = 7"));
    line({1, 25, 1000, 15}); // 8: Annex V

    const AnnexCreationResult result = createAnnexes(dm, kFrom, kTo);
    EXPECT_EQ(result.rowsPerAnnex, (std::array<int, 5>{0, 1, 0, 0, 1}));
    EXPECT_DOUBLE_EQ(annexRows(2).number(QStringLiteral("MONTANTBRUT")), 300);
    EXPECT_DOUBLE_EQ(annexRows(5).number(QStringLiteral("MARCHES")), 1000);
    EXPECT_EQ(result.lines, 6);

    QStringList named;
    for (const SkippedLine &s : result.skipped)
        named << skippedLineText(s);
    // The expected order is 7, 3, 5, 4. The sentence for the missing third party names it in the
    // reason rather than after the type.
    EXPECT_EQ(named,
              (QStringList{
                  QStringLiteral("Retenue n° 7, type 25, tiers 1 : elle n'a pas de date de retenue, "
                                 "aucune période ne la comprend."),
                  QStringLiteral("Retenue n° 3, type 35, tiers 1 : aucune annexe ne reçoit ce type de "
                                 "retenue."),
                  QStringLiteral("Retenue n° 5, type 32, tiers 2 : ce type ne va à aucune annexe pour un "
                                 "identifiant de type « 2 » et la catégorie « 3 »."),
                  QStringLiteral("Retenue n° 4, type 9 : le tiers 99 n'existe plus."),
              }));
    EXPECT_EQ(result.rowCounts(),
              (QStringList{"Annexe I : 0 ligne(s)", "Annexe II : 1 ligne(s)", "Annexe III : 0 ligne(s)",
                           "Annexe IV : 0 ligne(s)", "Annexe V : 1 ligne(s)"}));

    // The command-line tool says the same.
    dm.italvane.close();
    QProcess cli;
    cli.start(QStringLiteral(TALVANE_CLI),
              {QStringLiteral("--database"), db.path(), QStringLiteral("create-annexes"),
               QStringLiteral("--from"), QStringLiteral("01/01/2018"), QStringLiteral("--to"),
               QStringLiteral("31/12/2018")});
    ASSERT_TRUE(cli.waitForFinished(120000));
    EXPECT_EQ(cli.exitCode(), 0);
    const QString out = QString::fromUtf8(cli.readAllStandardOutput());
    // The tool must print the counts, then the left-out lines under a header giving their number,
    // each indented by two spaces, then the closing line.
    EXPECT_EQ(out, result.rowCounts().join(QLatin1Char('\n')) +
                       QStringLiteral("\nLignes du journal non reprises (4) :\n  ") +
                       named.join(QStringLiteral("\n  ")) + QStringLiteral("\nImportation effectuée\n"));
}

// One Annex I row per employee over the range: the salary once (income tax lines carry it, the solidarity
// contribution's only when there is no income tax line), each type's withholding in its own column, the
// net what the employee received.
TEST_F(AnnexCreationTest, AnEmployeesTypesMakeOneAnnexIRowWithTheSalaryOnce) {
    struct Part {
        int type;
        double gross, withheld;
        const char *category = "1";
    };
    struct Case {
        const char *what;
        std::vector<Part> parts;
        double taxable;
        std::vector<std::pair<const char *, double>> withheld;
    };
    // In the first case the income tax lines carry the salary, 2000 + 2000 = 4000, and the
    // solidarity lines' 2000 are not added. The withheld amounts are 300 + 310 = 610 and 20 + 20 =
    // 40, so the net is 4000 − 650 = 3350.
    const std::vector<Case> cases = {
        {"income tax and solidarity contribution on one salary",
         {{1, 2000, 300}, {3, 2000, 20}, {1, 2000, 310}, {3, 2000, 20}},
         4000,
         {{"RETENUEOPERES", 610}, {"RETENUECONJONCTURELLE", 40}}},
        {"the solidarity contribution alone", {{3, 1500, 15}}, 1500, {{"RETENUECONJONCTURELLE", 15}}},
        {"the three kinds of salary withholding",
         {{1, 1000, 100}, {2, 500, 100}, {3, 1500, 15}},
         1500,
         {{"RETENUEOPERES", 100}, {"RETENUES20", 100}, {"RETENUECONJONCTURELLE", 15}}},
        {"income tax and the compensation levy",
         {{1, 1200, 120}, {32, 1200, 12}},
         1200,
         {{"RETENUEOPERES", 120}, {"REDEVANCECOMPENSATION", 12}}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // i = 0 gives "00000001". The employee has the same identifier, so each case is one
        // employee.
        const QString id = QStringLiteral("0000000%1").arg(i + 1);
        thirdParty(static_cast<int>(i + 1), QStringLiteral("2"), id);
        employee(QStringLiteral("E%1").arg(i + 1), id, QStringLiteral("M"), 2);
        for (const Part &p : cases[i].parts)
            line({static_cast<int>(i + 1), p.type, p.gross, p.withheld, QDate(2018, 4, 30), "1",
                  QLatin1String(p.category)});
    }
    const AnnexCreationResult result = createAnnexes(dm, kFrom, kTo);
    EXPECT_EQ(result.rowsPerAnnex, (std::array<int, 5>{static_cast<int>(cases.size()), 0, 0, 0, 0}));
    EXPECT_TRUE(result.skipped.empty());

    Dataset &rows = annexRows(1);
    ASSERT_EQ(rows.rowCount(), static_cast<int>(cases.size()));
    const QStringList withheldColumns = {"RETENUEOPERES", "RETENUES20", "RETENUECONJONCTURELLE",
                                         "REDEVANCECOMPENSATION"};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.what);
        rows.moveTo(static_cast<int>(i));
        EXPECT_EQ(rows.text(QStringLiteral("IDENTIFIANTBENEFICIAIRE")).trimmed(),
                  QStringLiteral("0000000%1").arg(i + 1));
        // In the third case the taxable income is 1000 + 500 from types 1 and 2, and the
        // solidarity line's 1500 is not added. In the fourth case the levy line adds nothing to
        // the 1200 salary.
        EXPECT_DOUBLE_EQ(rows.number(QStringLiteral("REVENUIMPOSABLE")), c.taxable);
        EXPECT_DOUBLE_EQ(rows.number(QStringLiteral("TOTALREVENU")), c.taxable);
        double total = 0;
        for (const QString &column : withheldColumns) {
            // A column the case does not list must hold 0. Only the listed amounts are subtracted
            // for the net, so the third case's net is 1500 − 215 = 1285.
            double expected = 0;
            for (const auto &[name, amount] : c.withheld)
                if (column == QLatin1String(name))
                    expected = amount;
            EXPECT_DOUBLE_EQ(rows.number(column), expected) << column.toStdString();
            total += expected;
        }
        EXPECT_DOUBLE_EQ(rows.number(QStringLiteral("MONTANTNET")), c.taxable - total);
        EXPECT_EQ(rows.text(QStringLiteral("ETATCIVIL")), QStringLiteral("M"));
    }
}

// A refusal met late in a long run undoes every row written before it: nothing stays, and it is named.
TEST_F(AnnexCreationTest, AStreamedRunRefusedOnALateGroupWritesNothing) {
    // Even codes get type 4 (Annex II) and odd codes type 25 (Annex V). Only third party 3000, the
    // last one, has a null activity, so its group is the one refused.
    constexpr int kThirdParties = 3000;
    FbStatement fill(dm.IBTransaction1);
    dm.IBTransaction1.ensureStarted();
    // Fills TIERS and the journal in one execute block on IBTransaction1, committed before the
    // run.
    fill.prepare(
        QStringLiteral(
            "execute block as declare c integer = 1; begin while (c <= %1) do begin "
            "insert into TIERS (CODE, TYPEIDENTIFIANT, PHYSIQUEMORALE, IDENTIFIANT, NOMBENEFICIAIRE, "
            "ACTIVITE, ADRESSE) values (:c, '1', '2', 'MF' || :c, 'TIERS ' || :c, "
            "iif(:c = %1, null, 'CONSEIL'), 'TUNIS'); "
            "insert into RTENUEALASOURCE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, MONTANTBRUT, "
            "TAUX, MONTANTRETENUE, CODE, DATERETENUE, TYPEMONTANTS, CATEGORIERETENUE) values "
            "('1234567AM000', '2018', :c, iif(mod(:c, 2) = 0, 4, 25), 1000, 15, 150, :c, "
            "'2018-06-01', '1', '2'); c = c + 1; end end")
            .arg(kThirdParties),
        false);
    fill.execute();
    dm.commit();

    const QString before = everyAnnexRow();
    try {
        createAnnexes(dm, kFrom, kTo);
        ADD_FAILURE() << "the run was not stopped";
    } catch (const AnnexCreationError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Tiers %1 (TIERS %1), type de retenue 4, Annexe II : "
                                                        "le champ ACTIVITE")
                                             .arg(kThirdParties)))
            << e.message().toStdString();
    }
    EXPECT_EQ(everyAnnexRow(), before);
    // Neither annex may have a row after the refused run.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ANNEXEII")).toInt() +
                  scalar(QStringLiteral("select count(*) from ANNEXEV")).toInt(),
              0);

    exec(QStringLiteral("update TIERS set ACTIVITE = 'CONSEIL' where ACTIVITE is null"));
    const AnnexCreationResult result = createAnnexes(dm, kFrom, kTo);
    // Once the activity is mended, each of Annexes II and V gets 1500 rows.
    EXPECT_EQ(result.rowsPerAnnex, (std::array<int, 5>{0, kThirdParties / 2, 0, 0, kThirdParties / 2}));
}
