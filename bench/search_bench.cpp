// Search as you type over 1,000,000 third parties, in the third parties browse window on the offscreen
// platform: the time from a keystroke in the search box to the grid painted with its first rows, for a
// first letter, a three-letter prefix and the box cleared. Prints median and maximum of each, where the
// time went, and the peak memory. "--rows=N" changes the number of third parties; "--without-index" drops
// the index on TIERS (NOMBENEFICIAIRE) that the schema makes, to compare.
#include "app/Subsystems.h"
#include "bench/BenchMemory.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/TDatadeclaration.h"
#include "reference/windows/ReferenceWindows.h"
#include "tests/support/TestDatabase.h"
#include "ui/DatasetGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <random>
#include <sys/resource.h>
#include <vector>

namespace {

// kRows is not const because "--rows=N" overrides it. The value is also forwarded to the filling
// child, so both processes agree on it.
int kRows = 1000000;
// Each round adds one search to each series, so every median is taken over seven values: the
// fourth smallest, index 7 / 2 = 3 of the sorted list.
constexpr int kRounds = 7;
// One prefix a round, each with another first letter, so that no round finds the rows of the one before.
constexpr const char *kPrefixes[kRounds] = {"MAR", "BAL", "SAL", "KAR", "HAB", "TAL", "ABD"};

double ms(qint64 nsecs) {
    return static_cast<double>(nsecs) / 1e6;
}

// Third parties as the program meets them: people and companies with upper-case names made of syllables,
// the first syllable choosing among seventeen first letters.
class TiersMaker {
public:
    struct Tiers {
        QString typeIdentifiant, physiqueMorale, identifiant, nom, activite, adresse;
    };

    // The draws from m_rng come in a fixed order from a fixed seed, so every run builds the same
    // table as long as that order stays unchanged. A name is a first syllable, a middle one, a
    // second middle one one time in three, and an ending. One name in five is a company with a
    // suffix; the rest get a given name, e.g. "BA" + "RA" + "ANI" + " SAMI".
    Tiers make(int code) {
        Tiers t;
        QString family = pick(kFirst) + pick(kMiddle);
        if (m_rng() % 3 == 0)
            family += pick(kMiddle);
        family += pick(kLast);
        const bool company = m_rng() % 5 == 0;
        if (company) {
            t.nom = family + pick(kCompanySuffix);
            t.physiqueMorale = QStringLiteral("2");
        } else {
            t.nom = family + QLatin1Char(' ') + pick(kGiven);
            t.physiqueMorale = QStringLiteral("1");
        }
        // The draws can exceed forty characters, so the name is cut to forty.
        t.nom.truncate(40);
        // Companies always get a tax identifier of type "1"; people get one one time in four, and
        // type "2" otherwise.
        if (company || m_rng() % 4 == 0) {
            // Matricule fiscal: seven digits, a key letter, the VAT code, the category and the branch.
            t.typeIdentifiant = QStringLiteral("1");
            // The number is (code × 7) mod 9,000,000 plus 1,000,000, which keeps it at seven
            // digits. For example, code 3 gives 1000021, then a drawn key letter, then 'A' for a
            // company or 'P' for a person.
            t.identifiant = QStringLiteral("%1%2%3M000")
                                .arg(1000000 + code * 7 % 9000000, 7, 10, QLatin1Char('0'))
                                .arg(QLatin1Char("ABCDEFGHJKLMNPQRSTVWXYZ"[m_rng() % 23]))
                                .arg(QLatin1Char(company ? 'A' : 'P'));
        } else {
            t.typeIdentifiant = QStringLiteral("2");
            // An eight-digit number, e.g. code 5 gives 185, padded to "00000185". At most
            // 1,000,000 × 37 = 37,000,000, which fits in an int.
            t.identifiant = QStringLiteral("%1").arg(code * 37 % 100000000, 8, 10, QLatin1Char('0'));
        }
        t.activite = pick(kActivities);
        // The street number ranges from 1 to 250.
        t.adresse = QStringLiteral("%1 %2 %3").arg(1 + m_rng() % 250).arg(pick(kStreets), pick(kCities));
        return t;
    }

private:
    // N is deduced from the array, so a list can grow without touching the callers. The modulo
    // draw takes one value of m_rng per pick.
    template <std::size_t N> QString pick(const char *const (&list)[N]) {
        return QLatin1String(list[m_rng() % N]);
    }

    static constexpr const char *kFirst[] = {
        "AB", "AL", "AM", "AY",  "BA", "BE", "BOU", "CHA", "CHE", "DA", "DH", "DRI", "FA", "FE",
        "FR", "GA", "GH", "GUE", "HA", "HE", "HO",  "JA",  "JE",  "JO", "KA", "KH",  "KO", "LA",
        "LE", "LO", "MA", "ME",  "MO", "MU", "NA",  "NE",  "NO",  "OU", "OM", "RA",  "RE", "RI",
        "SA", "SE", "SO", "SL",  "TA", "TE", "TR",  "TOU", "ZA",  "ZE", "ZI"};
    static constexpr const char *kMiddle[] = {"RA", "RI", "LA",  "LI",  "MA",  "MI",  "NA",  "NI", "BA",
                                              "BI", "DA", "DI",  "SA",  "SI",  "TA",  "HA",  "JA", "ZA",
                                              "KA", "FA", "ROU", "LOU", "MOU", "GHA", "CHA", "OU", "A"};
    // The empty ending lets a name stop on its middle syllable.
    static constexpr const char *kLast[] = {"",   "I",  "A",   "OUI", "ANI", "ARI",  "EL",
                                            "EM", "ET", "OUD", "AN",  "ECH", "AOUI", "ES"};
    static constexpr const char *kGiven[] = {
        "MOHAMED", "AHMED", "ALI",   "SAMI", "KARIM", "NABIL", "HEDI",   "SLIM",  "MOUNIR",  "RIDHA",
        "FATMA",   "LEILA", "SONIA", "AMEL", "SALMA", "NADIA", "HOUDA",  "IMED",  "WALID",   "HATEM",
        "FETHI",   "LOTFI", "ZIED",  "OLFA", "RYM",   "INES",  "MONCEF", "TAREK", "YASSINE", "SANA"};
    static constexpr const char *kCompanySuffix[] = {" SARL",    " SA",           " SUARL",   " ET FILS",
                                                     " TRADING", " DISTRIBUTION", " SERVICES"};
    static constexpr const char *kActivities[] = {"COMMERCE DE GROS",
                                                  "COMMERCE DE DETAIL",
                                                  "TRANSPORT DE MARCHANDISES",
                                                  "BATIMENT ET TRAVAUX PUBLICS",
                                                  "CONSEIL ET ETUDES",
                                                  "SERVICES INFORMATIQUES",
                                                  "INDUSTRIE TEXTILE",
                                                  "AGRICULTURE",
                                                  "PROFESSION LIBERALE",
                                                  "LOCATION D'IMMEUBLES",
                                                  "RESTAURATION",
                                                  "TOURISME"};
    static constexpr const char *kStreets[] = {
        "RUE DE LA REPUBLIQUE", "AVENUE HABIB BOURGUIBA", "RUE DE MARSEILLE", "AVENUE DE LA LIBERTE",
        "RUE IBN KHALDOUN",     "AVENUE MOHAMED V",       "RUE DE ROME",      "ROUTE DE GABES KM 4",
        "RUE EL JAZIRA",        "AVENUE FARHAT HACHED"};
    static constexpr const char *kCities[] = {"TUNIS",   "SFAX",      "SOUSSE",   "NABEUL",
                                              "BIZERTE", "GABES",     "KAIROUAN", "MONASTIR",
                                              "ARIANA",  "BEN AROUS", "GAFSA"};

    std::mt19937 m_rng{2018};
};

// Each index is dropped and committed on its own before the inserts. All rows then go through one
// prepared statement with a single commit, and the indexes are rebuilt afterwards, each with its
// own commit.
void fill(TDatadeclaration &dm, bool withIndex) {
    // The rows go in faster without the search indexes, made again once the rows are in.
    const char *const indexes[][2] = {{"TIERS_NOMBENEFICIAIRE", "NOMBENEFICIAIRE"},
                                      {"TIERS_IDENTIFIANT", "IDENTIFIANT"},
                                      {"TIERS_ACTIVITE", "ACTIVITE"}};
    for (const auto &index : indexes) {
        FbStatement drop(dm.IBTransaction1);
        // The drop runs for each of the three indexes, so each is expected to exist when filling
        // starts.
        drop.prepare(QStringLiteral("drop index %1").arg(QLatin1String(index[0])), false);
        drop.execute();
        dm.commit();
    }
    FbStatement insert(dm.IBTransaction1);
    insert.prepare(QStringLiteral("insert into TIERS (CODE, TYPEIDENTIFIANT, PHYSIQUEMORALE, IDENTIFIANT, "
                                  "NOMBENEFICIAIRE, ACTIVITE, ADRESSE) values (?,?,?,?,?,?,?)"));
    TiersMaker maker;
    for (int code = 1; code <= kRows; ++code) {
        const TiersMaker::Tiers t = maker.make(code);
        insert.setParameter(0, code);
        insert.setParameter(1, t.typeIdentifiant);
        insert.setParameter(2, t.physiqueMorale);
        insert.setParameter(3, t.identifiant);
        insert.setParameter(4, t.nom);
        insert.setParameter(5, t.activite);
        insert.setParameter(6, t.adresse);
        insert.execute();
    }
    dm.commit();
    for (const auto &index : indexes) {
        // Only the name index is skipped, so the comparison differs in that index alone.
        if (!withIndex && qstrcmp(index[0], "TIERS_NOMBENEFICIAIRE") == 0)
            continue;
        FbStatement create(dm.IBTransaction1);
        create.prepare(QStringLiteral("create index %1 on TIERS (%2)")
                           .arg(QLatin1String(index[0]), QLatin1String(index[1])),
                       false);
        create.execute();
        dm.commit();
    }
}

// When the dataset's signals came during one search, beside its start. The probe connects after the grid
// and its model, so each of its times falls after their work for the same signal.
class SearchProbe {
public:
    // The connections take m_context as their context object. Destroying the probe therefore
    // disconnects the lambdas that capture this. The paint filter watches the grid's viewport
    // directly.
    SearchProbe(Dataset &dataset, QWidget *viewport) : m_paints(this) {
        // A reset while closed marks the emptied grid; a reset while open marks the model filled
        // again.
        QObject::connect(&dataset, &Dataset::reset, &m_context, [this, &dataset] {
            (dataset.isOpen() ? m_opened : m_closed) = m_timer.nsecsElapsed();
        });
        // Only a state change with the dataset open counts as the first block fetched. The time is
        // overwritten by any later change, so it holds the last one.
        QObject::connect(&dataset, &Dataset::stateChanged, &m_context, [this, &dataset] {
            if (dataset.isOpen())
                m_fetched = m_timer.nsecsElapsed();
        });
        QObject::connect(&dataset, &Dataset::currentChanged, &m_context,
                         [this] { m_followed = m_timer.nsecsElapsed(); });
        viewport->installEventFilter(&m_paints);
    }

    // Every mark returns to -1, so a signal from the previous search cannot show up in this one's
    // figures.
    void start() {
        m_closed = m_fetched = m_opened = m_followed = m_firstPaint = -1;
        m_timer.start();
    }
    qint64 now() const { return m_timer.nsecsElapsed(); }
    qint64 closed() const { return m_closed; }
    qint64 fetched() const { return m_fetched; }
    // The later of the open reset and the current-row change. The value stays -1 if neither came.
    qint64 followed() const { return std::max(m_opened, m_followed); }
    qint64 firstPaint() const { return m_firstPaint; }

private:
    class PaintFilter : public QObject {
    public:
        explicit PaintFilter(SearchProbe *probe) : m_probe(probe) {}
        // Only the first paint after start() is kept, and none before the timer was ever started.
        // Passing the event on leaves the painting itself untouched.
        bool eventFilter(QObject *watched, QEvent *event) override {
            if (event->type() == QEvent::Paint && m_probe->m_firstPaint < 0 && m_probe->m_timer.isValid())
                m_probe->m_firstPaint = m_probe->m_timer.nsecsElapsed();
            return QObject::eventFilter(watched, event);
        }

    private:
        SearchProbe *m_probe;
    };

    QObject m_context;
    PaintFilter m_paints;
    QElapsedTimer m_timer;
    qint64 m_closed = -1, m_fetched = -1, m_opened = -1, m_followed = -1, m_firstPaint = -1;
};

// The figures of one search: its total, and its phases in the order they run.
struct Search {
    // Each phase subtracts one probe mark from the next. A mark whose signal never came stays -1
    // and makes its phases wrong by that amount.
    double total = 0;
    double close = 0;    // key handling, closing the dataset, the grid emptied
    double database = 0; // new statement prepared, executed, the first block fetched into the dataset
    double grid = 0;     // model reset, current row selected and scrolled to
    double keyRest = 0;  // the rest of the key click
    double events = 0;   // pending events: layout, update requests, painting
    double repaint = 0;  // the grid painted once more, alone
    double firstPaint = 0;
    int rows = 0;
};

class Series {
public:
    Series(const char *name, bool withTarget) : m_name(name), m_withTarget(withTarget) {}
    void add(const Search &s) { m_searches.push_back(s); }

    // The target note is printed only for series built with withTarget.
    void printTotals() const {
        std::printf("%-30s median %7.1f ms   max %7.1f ms   rows found %d to %d%s\n", m_name,
                    median(&Search::total), maximum(&Search::total), minRows(), maxRows(),
                    m_withTarget ? "   (target < 50 ms)" : "");
    }

    void printPhases() const {
        std::printf("%-30s close %6.1f  database %6.1f  model+grid %6.1f  key rest %5.1f  events %6.1f  "
                    "repaint %6.1f  first paint at %6.1f\n",
                    m_name, median(&Search::close), median(&Search::database), median(&Search::grid),
                    median(&Search::keyRest), median(&Search::events), median(&Search::repaint),
                    median(&Search::firstPaint));
    }

    // The check compares the fewest rows of any search against the given bound.
    bool allFound(int atLeast) const { return minRows() >= atLeast; }

private:
    // The values are returned as a sorted copy, so median and maximum can index into it directly.
    std::vector<double> values(double Search::*field) const {
        std::vector<double> v;
        for (const Search &s : m_searches)
            v.push_back(s.*field);
        std::sort(v.begin(), v.end());
        return v;
    }
    double median(double Search::*field) const {
        const std::vector<double> v = values(field);
        // For an even count this takes the upper of the two middle values. An empty series gives
        // 0.
        return v.empty() ? 0 : v[v.size() / 2];
    }
    double maximum(double Search::*field) const {
        const std::vector<double> v = values(field);
        return v.empty() ? 0 : v.back();
    }
    int minRows() const {
        // The count starts at kRows, so an empty series reports kRows as its minimum.
        int n = kRows;
        for (const Search &s : m_searches)
            n = std::min(n, s.rows);
        return n;
    }
    int maxRows() const {
        int n = 0;
        for (const Search &s : m_searches)
            n = std::max(n, s.rows);
        return n;
    }

    const char *m_name;
    bool m_withTarget;
    std::vector<Search> m_searches;
};

// One keystroke in the search box, up to the grid painted with its first rows.
Search timedKey(TFrmtiersgrille &window, SearchProbe &probe, Qt::Key key, char text) {
    QLineEdit *box = window.searchBox();
    QWidget *viewport = window.grid()->viewport();
    // The probe starts before the key, so every mark counts from the keystroke.
    probe.start();
    // A nonzero text sends a character; otherwise the key code is sent, as for Backspace.
    if (text)
        QTest::keyClick(box, text);
    else
        QTest::keyClick(box, key);
    // keyRest subtracts followed() from keyDone. The close, fetch and grid marks are therefore
    // expected to fall inside the key's own handling.
    const qint64 keyDone = probe.now();
    QCoreApplication::processEvents();
    const qint64 eventsDone = probe.now();
    // The forced synchronous repaint makes "painted" a moment when the grid has been drawn,
    // whether or not processEvents painted it.
    viewport->repaint();
    const qint64 painted = probe.now();

    Search s;
    s.total = ms(painted);
    s.close = ms(probe.closed());
    s.database = ms(probe.fetched() - probe.closed());
    s.grid = ms(probe.followed() - probe.fetched());
    s.keyRest = ms(keyDone - probe.followed());
    s.events = ms(eventsDone - keyDone);
    s.repaint = ms(painted - eventsDone);
    s.firstPaint = ms(probe.firstPaint());
    // This is the row count of the grid's model, not a count of the table.
    s.rows = window.grid()->model()->rowCount();
    return s;
}

// The statement of a search by name alone, outside the window: prepare, then execute and fetch the block a
// browse grid reads first. The rows found are counted by a statement of their own.
void printStatementSplit(TDatadeclaration &dm) {
    // The prefix is written into the SQL text. Prefix "M" gives "select * from TIERS Where
    // NOMBENEFICIAIRE LIKE 'M%' Order by NOMBENEFICIAIRE"; an empty prefix drops the condition.
    const auto statementOf = [](const QString &prefix) {
        QString sql = QStringLiteral("select * from TIERS");
        if (!prefix.isEmpty())
            sql += QStringLiteral(" Where NOMBENEFICIAIRE LIKE '%1%'").arg(prefix);
        return sql + QStringLiteral(" Order by NOMBENEFICIAIRE");
    };
    struct Case {
        const char *name;
        int length; // of the prefix; 0 for no condition
    };
    for (const Case &c : {Case{"first letter:", 1}, Case{"three letters:", 3}, Case{"every row:", 0}}) {
        std::vector<double> prepare, firstRow, fetch, counting;
        int rows = 0, found = 0;
        for (const char *prefix : kPrefixes) {
            FbStatement statement(dm.IBTransaction1);
            QElapsedTimer t;
            t.start();
            // fromLatin1 with c.length takes the first letter, the first three letters, or nothing
            // for length 0.
            statement.prepare(statementOf(QString::fromLatin1(prefix, c.length)));
            prepare.push_back(ms(t.nsecsElapsed()));
            t.restart();
            statement.execute();
            // The buffer holds the statement's record size plus 64 spare bytes and is reused for
            // the count below.
            std::vector<char> record(static_cast<std::size_t>(statement.layout().recordSize()) + 64);
            rows = 0;
            // Fetching stops at the grid's first block. The first successful fetch records the
            // time to the first row.
            while (rows < DatasetGrid::kFetchBlock && statement.fetch(record.data())) {
                if (rows++ == 0)
                    firstRow.push_back(ms(t.nsecsElapsed()));
            }
            fetch.push_back(ms(t.nsecsElapsed()));
            // The cursor is closed before the count statement runs on the same transaction.
            statement.closeCursor();
            t.restart();
            FbStatement count(dm.IBTransaction1);
            // The count reuses the search text with "select *" turned into "select count(*)" and
            // the ordering cut off. Prefix "MAR" gives "select count(*) from TIERS Where
            // NOMBENEFICIAIRE LIKE 'MAR%'".
            count.prepare(statementOf(QString::fromLatin1(prefix, c.length))
                              .replace(QStringLiteral("select *"), QStringLiteral("select count(*)"))
                              .section(QStringLiteral(" Order by"), 0, 0));
            count.execute();
            count.fetch(record.data());
            // rows and found are overwritten in each round, so the printed counts are those of the
            // last prefix.
            found = count.layout().read(record.data(), 0).toInt();
            counting.push_back(ms(t.nsecsElapsed()));
            count.closeCursor();
        }
        const auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v.empty() ? 0.0 : v[v.size() / 2];
        };
        std::printf("%-30s prepare %5.1f   execute to first row %6.1f   to row %d %6.1f   "
                    "(rows found %d, counted in %.1f)\n",
                    c.name, median(prepare), median(firstRow), rows, median(fetch), found, median(counting));
    }
}

} // namespace

int main(int argc, char **argv) {
    bool withIndex = true;
    // The options are read before the fill check, so the child honours the "--rows" and
    // "--without-index" forwarded to it. A value of 0 or a non-number becomes 1.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--without-index") == 0)
            withIndex = false;
        else if (qstrncmp(argv[i], "--rows=", 7) == 0)
            kRows = std::max(1, atoi(argv[i] + 7));
    }
    if (argc >= 3 && qstrcmp(argv[1], "fill") == 0) {
        // Run as a separate process, so that the peak memory below is the window's alone.
        QCoreApplication app(argc, argv);
        TDatadeclaration dm{subsystemInstallers()};
        dm.connectDatabase(QString::fromLocal8Bit(argv[2]));
        fill(dm, withIndex);
        return 0;
    }
    // The offscreen platform is only a default, so a platform set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    TestDatabase db;
    QElapsedTimer t;
    t.start();
    QStringList fillArguments = {QStringLiteral("fill"), db.path()};
    fillArguments << QStringLiteral("--rows=%1").arg(kRows);
    if (!withIndex)
        fillArguments << QStringLiteral("--without-index");
    // The same program runs itself as the filler and waits for it. Any nonzero result, including a
    // start failure or a crash, ends the run.
    if (QProcess::execute(QCoreApplication::applicationFilePath(), fillArguments) != 0) {
        std::fprintf(stderr, "filling the database failed\n");
        return 1;
    }
    const double fillMs = ms(t.nsecsElapsed());

    // The reading is taken after the filling child has exited, so the fill's memory does not count
    // here.
    const long rssBefore = currentRssMb();
    TDatadeclaration dm{subsystemInstallers()};
    dm.connectDatabase(db.path());

    t.restart();
    // The timing covers building, showing and the first forced paint of the window.
    TFrmtiersgrille window(dm);
    window.resize(1000, 700);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the window was not shown\n");
        return 1;
    }
    window.grid()->viewport()->repaint();
    const double windowMs = ms(t.nsecsElapsed());
    const int windowRows = window.grid()->model()->rowCount();

    // A click on the title "Nom Tiers": the search goes by name.
    QHeaderView *header = window.grid()->horizontalHeader();
    // The column is found by its title and clicked at its centre, in viewport coordinates of the
    // header.
    const int nameColumn = window.grid()->datasetModel()->columnOf(QStringLiteral("Nom Tiers"));
    const QPoint title(header->sectionViewportPosition(nameColumn) + header->sectionSize(nameColumn) / 2,
                       header->height() / 2);
    t.restart();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    QCoreApplication::processEvents();
    window.grid()->viewport()->repaint();
    const double sortMs = ms(t.nsecsElapsed());
    // The search label must read the column title, or the searches below would not go by name.
    if (window.searchLabel()->text() != QStringLiteral("Nom Tiers")) {
        std::fprintf(stderr, "the click on the title did not choose the search by name\n");
        return 1;
    }

    SearchProbe probe(window.dataset(), window.grid()->viewport());
    Series firstLetter("search, first letter:", true);
    Series threeLetters("search, three letters:", true);
    Series cleared("search box cleared:", false);
    window.searchBox()->setFocus();
    // Each round times the first letter, types the second untimed, times the third, then selects
    // all and times the Backspace that clears the box. For "MAR" that is "M", "MA" untimed, "MAR",
    // then empty, so each round starts from the unfiltered list.
    for (const char *prefix : kPrefixes) {
        firstLetter.add(timedKey(window, probe, Qt::Key_unknown, prefix[0]));
        QTest::keyClick(window.searchBox(), prefix[1]);
        QCoreApplication::processEvents();
        threeLetters.add(timedKey(window, probe, Qt::Key_unknown, prefix[2]));
        window.searchBox()->selectAll();
        cleared.add(timedKey(window, probe, Qt::Key_Backspace, 0));
    }
    const long rssAfter = currentRssMb();
    const long peak = peakRssMb();

    std::printf("%s TIERS rows%s; filled in %.0f ms\n", QByteArray::number(kRows).constData(),
                withIndex ? ", with the index on NOMBENEFICIAIRE" : ", without the index on NOMBENEFICIAIRE",
                fillMs);
    std::printf("window shown with %d rows by code: %.1f ms; click on \"Nom Tiers\": %.1f ms\n", windowRows,
                windowMs, sortMs);
    firstLetter.printTotals();
    threeLetters.printTotals();
    cleared.printTotals();
    std::printf("where the time went, medians in ms:\n");
    firstLetter.printPhases();
    threeLetters.printPhases();
    cleared.printPhases();
    std::printf("the statements alone, medians in ms:\n");
    printStatementSplit(dm);
    std::printf("memory: %ld MB resident before the window, %ld MB after the searches, peak %ld MB\n",
                rssBefore, rssAfter, peak);
    // A small table may hold no name with some of the prefixes.
    const int found = kRows >= 100000 ? 1 : 0;
    // A cleared box must show at least the first block, or every row when the table is smaller.
    if (!firstLetter.allFound(found) || !threeLetters.allFound(found) ||
        !cleared.allFound(std::min(kRows, DatasetGrid::kFetchBlock))) {
        std::fprintf(stderr, "a search showed fewer rows than expected\n");
        return 1;
    }
    return 0;
}
