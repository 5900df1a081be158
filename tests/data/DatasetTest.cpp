/*
 * Tests Dataset against the fixture's database: round trips of types and nulls, required fields,
 * duplicate keys, values that do not fit, parameters, locate and navigation, error messages,
 * statements and stored procedures, the payroll transaction, server names, rows changed by others,
 * control characters, statements after a reconnection, and fetching in blocks. Most tests follow
 * open, then append or edit, setValue and post, and check state() after a failure. A refused post
 * must leave the dataset in Insert or Edit with what was typed kept; cancel discards it.
 */
#include "annexes/AnnexData.h"
#include "data/DbError.h"
#include "declaration/RecapData.h"
#include "reference/ReferenceData.h"
#include "tests/support/DataModuleFixture.h"

#include <QDate>
#include <QDateTime>

using DatasetTest = DataModuleFixture;

namespace {

// Appends and fills a row without posting it; the caller either posts or first changes a value.
void fillPersonnel(Dataset &ds, const QString &matricule) {
    ds.append();
    ds.setValue(QStringLiteral("MATRICULE"), matricule);
    ds.setValue(QStringLiteral("NOMPRENOM"), QStringLiteral("Ben Salah Hédi"));
    ds.setValue(QStringLiteral("ETATCIVIL"), QStringLiteral("2"));
    ds.setValue(QStringLiteral("ENFANT"), 3);
    ds.setValue(QStringLiteral("DATEDEBUT"), QDate(2018, 1, 15));
}

} // namespace

// One employee is posted, then the dataset is closed and opened again, so every value below is
// read back from the database.
TEST_F(DatasetTest, TypesNullsAndFixedTextRoundTrip) {
    Dataset &ds = referenceData(dm).ipersonnel;
    ds.open();
    fillPersonnel(ds, QStringLiteral("M1"));
    ds.post();
    ds.close();
    ds.open();
    ASSERT_EQ(ds.rowCount(), 1);
    EXPECT_EQ(ds.text(QStringLiteral("NOMPRENOM")), QStringLiteral("Ben Salah Hédi"));
    // The literal is split so that "\xE9" ends there; written together, "\xE9d" would be read as
    // one longer hex escape.
    EXPECT_EQ(ds.bytes(QStringLiteral("NOMPRENOM")), QByteArray("Ben Salah H\xE9"
                                                                "di"));
    EXPECT_EQ(ds.value(QStringLiteral("ENFANT")).toInt(), 3);
    EXPECT_EQ(ds.value(QStringLiteral("DATEDEBUT")).toDateTime().date(), QDate(2018, 1, 15));
    // Fields never set come back null.
    EXPECT_TRUE(ds.isNull(QStringLiteral("DATEFIN")));
    EXPECT_TRUE(ds.isNull(QStringLiteral("ADRESSE")));
    // Text of fixed width comes back filled with blanks by the database.
    EXPECT_EQ(ds.text(QStringLiteral("ETATCIVIL")), QStringLiteral("2"));
    // The stored ETATCIVIL takes a single byte.
    EXPECT_EQ(scalar(QStringLiteral("select octet_length(etatcivil) from personnel")).toInt(), 1);

    // An exact decimal of 9.2 digits (NBJOURS), a date with a time and a fixed text of width 1.
    exec(QStringLiteral(
        "insert into ANNEXEI (CODESOCIETE, EXERCICE, NUMEROORDRE, TYPEIDENTIFIANT, "
        "IDENTIFIANTBENEFICIAIRE, NOMPRENOM, EMPLOIOCCUPE, ADRESSE, ETATCIVIL, ENFANT, DATEFIN, "
        "REVENUIMPOSABLE, AVANTAGENATURE, TOTALREVENU, REVENUREINVESTI, RETENUEOPERES, MONTANTNET, "
        "NBJOURS) values ('1234567AM000', '2018', 1, '2', 'X', 'N', 'E', 'A', '1', 0, "
        "'2018-12-31 10:30:00', 1234.567, 0, 0, 0, 0, 0, 312.25)"));
    Dataset &a = annexData(dm).iannexei;
    a.setParam(QStringLiteral("code"), dm.activeCompany.code);
    a.setParam(QStringLiteral("exercice"), dm.activeCompany.exercice);
    a.open();
    ASSERT_EQ(a.rowCount(), 1);
    // The exact decimal 312.25 and the three-decimal 1234.567 must come back unchanged as doubles.
    EXPECT_DOUBLE_EQ(a.number(QStringLiteral("NBJOURS")), 312.25);
    EXPECT_DOUBLE_EQ(a.number(QStringLiteral("REVENUIMPOSABLE")), 1234.567);
    // The time of day stored in DATEFIN is kept.
    EXPECT_EQ(a.value(QStringLiteral("DATEFIN")).toDateTime().time(), QTime(10, 30));
    a.edit();
    a.setValue(QStringLiteral("NBJOURS"), 100.5);
    // The update writes the decimal back exactly, as read by scalar().
    a.post();
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select nbjours from annexei")).toDouble(), 100.5);
}

// A required field is checked before anything reaches the database. The message names the field,
// and the row stays in Insert with its typed values; cancel then leaves no row.
TEST_F(DatasetTest, RequiredFieldRefusedBeforeAnyStatementAndRowStaysInEntry) {
    Dataset &ds = referenceData(dm).ipersonnel;
    ds.open();
    ds.append();
    ds.setValue(QStringLiteral("NOMPRENOM"), QStringLiteral("Sans matricule"));
    try {
        ds.post();
        FAIL() << "saved without MATRICULE";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Le champ 'MATRICULE' doit avoir une valeur."));
    }
    EXPECT_EQ(ds.state(), Dataset::State::Insert);
    EXPECT_EQ(ds.text(QStringLiteral("NOMPRENOM")), QStringLiteral("Sans matricule"));
    ds.setValue(QStringLiteral("MATRICULE"), QStringLiteral(""));
    // Setting "" counts as giving no value, so MATRICULE is still missing.
    EXPECT_THROW(ds.post(), DbError); // an empty text is no value
    ds.cancel();
    EXPECT_EQ(ds.rowCount(), 0);
}

// A second M1 brings back the database's duplicate-key message. The row stays in Insert, and
// changing it to M2 lets it post, giving two rows.
TEST_F(DatasetTest, DuplicateKeyGivesFirebirdsMessageAndKeepsTheEntry) {
    Dataset &ds = referenceData(dm).ipersonnel;
    ds.open();
    fillPersonnel(ds, QStringLiteral("M1"));
    ds.post();
    fillPersonnel(ds, QStringLiteral("M1"));
    try {
        ds.post();
        FAIL() << "duplicate key accepted";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("PRIMARY or UNIQUE KEY")))
            << e.message().toStdString();
    }
    EXPECT_EQ(ds.state(), Dataset::State::Insert);
    ds.setValue(QStringLiteral("MATRICULE"), QStringLiteral("M2"));
    ds.post();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from personnel")).toInt(), 2);
}

// Editing the key M1 to M9 must update the stored row in place. remove then empties both the
// dataset and the table.
TEST_F(DatasetTest, UpdateMovesTheKeyAndDeleteRemovesTheRow) {
    Dataset &ds = referenceData(dm).ipersonnel;
    ds.open();
    fillPersonnel(ds, QStringLiteral("M1"));
    ds.post();
    ds.edit();
    ds.setValue(QStringLiteral("MATRICULE"), QStringLiteral("M9"));
    ds.post();
    EXPECT_EQ(scalar(QStringLiteral("select matricule from personnel")).toString(), QStringLiteral("M9"));
    ds.remove();
    EXPECT_EQ(ds.rowCount(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from personnel")).toInt(), 0);
}

// setValue checks each value at once: seven characters in a six-character column, text or a
// fraction in an integer, a date that does not exist, an unknown field, and characters WIN1252
// lacks. Each is refused with DbError.
TEST_F(DatasetTest, ValuesThatDoNotFitAreRefusedWithTheFieldNamed) {
    Dataset &ds = referenceData(dm).ipersonnel;
    ds.open();
    ds.append();
    try {
        ds.setValue(QStringLiteral("MATRICULE"), QStringLiteral("1234567"));
        FAIL() << "seven characters accepted in a column of six";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("MATRICULE")));
    }
    EXPECT_THROW(ds.setValue(QStringLiteral("ENFANT"), QStringLiteral("deux")), DbError);
    EXPECT_THROW(ds.setValue(QStringLiteral("ENFANT"), 2.5), DbError);
    EXPECT_THROW(ds.setValue(QStringLiteral("DATEDEBUT"), QStringLiteral("31/02/2018")), DbError);
    EXPECT_THROW(ds.setValue(QStringLiteral("INCONNU"), 1), DbError);
    // A character WIN1252 cannot hold is refused, not turned into '?'.
    EXPECT_THROW(ds.setValue(QStringLiteral("NOMPRENOM"), QStringLiteral("محمد")), DbError);
    // Œ, ’ and € belong to WIN1252 and are accepted as typed.
    ds.setValue(QStringLiteral("NOMPRENOM"), QStringLiteral("Œuvre d’art à 5 €"));
    EXPECT_EQ(ds.text(QStringLiteral("NOMPRENOM")), QStringLiteral("Œuvre d’art à 5 €"));
    auto query = dm.newQuery(QStringLiteral("q"));
    // A literal outside WIN1252 is refused in a query's SQL as well.
    query->setSql(QStringLiteral("select 'محمد' from rdb$database"));
    EXPECT_THROW(query->open(), DbError);
    // Blanks around a number are dropped: " 2 " stores 2.
    ds.setValue(QStringLiteral("ENFANT"), QStringLiteral(" 2 "));
    EXPECT_EQ(ds.value(QStringLiteral("ENFANT")).toInt(), 2);
}

// The parameter :c is used twice. With c = 2, codes 2 to 20 match, which gives 2 and 10. With c =
// 1, codes 1 to 10 match all three.
TEST_F(DatasetTest, ParametersLocateAndNavigation) {
    for (const char *code : {"1", "2", "10"})
        exec(QStringLiteral("insert into TIERS (CODE, NOMBENEFICIAIRE) values (%1, 'T%1')")
                 .arg(QLatin1String(code)));
    Dataset &ds = referenceData(dm).Itiers;
    ds.setSql(QStringLiteral("select * from TIERS where code >= :c and code <= :c * 10 order by code"));
    ds.setParam(QStringLiteral("c"), 2);
    ds.open();
    ASSERT_EQ(ds.rowCount(), 2); // 2 and 10
    // Parameter names are matched regardless of case, so "C" replaces the value of "c".
    ds.setParam(QStringLiteral("C"), 1);
    ds.reopen();
    EXPECT_EQ(ds.rowCount(), 3);
    // " 10 " is converted like a typed value and finds code 10, row 2, the last row; eof() is then
    // true and next() fails.
    EXPECT_TRUE(ds.locate(QStringLiteral("CODE"), QStringLiteral(" 10 ")));
    EXPECT_EQ(ds.currentRow(), 2);
    EXPECT_TRUE(ds.eof());
    EXPECT_FALSE(ds.next());
    EXPECT_TRUE(ds.locate(QStringLiteral("nombeneficiaire"), QStringLiteral("t2"), Qt::CaseInsensitive));
    EXPECT_EQ(ds.value(QStringLiteral("CODE")).toInt(), 2);
    // A case-sensitive search for "t2" fails and leaves the cursor where the previous locate put
    // it, on row 1.
    EXPECT_FALSE(ds.locate(QStringLiteral("NOMBENEFICIAIRE"), QStringLiteral("t2")));
    EXPECT_EQ(ds.currentRow(), 1);
}

// The error must carry the database's own message, which names the missing table; the query stays
// closed. Blank SQL is refused too.
TEST_F(DatasetTest, ErrorsCarryTheDatabaseMessage) {
    auto query = dm.newQuery(QStringLiteral("q"));
    query->setSql(QStringLiteral("select * from TABLE_ABSENTE"));
    try {
        query->open();
        FAIL();
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("TABLE_ABSENTE"))) << e.message().toStdString();
    }
    EXPECT_FALSE(query->isOpen());
    query->setSql(QStringLiteral(" "));
    EXPECT_THROW(query->open(), DbError);
}

// ieffacerrecap empties the recap table through execute(). The selectable procedure apurement,
// opened like a query, must drop the RISTOURNE rows of other years and keep 2018's. INITIALISATION
// must empty RISTOURNE and leave the 38 types.
TEST_F(DatasetTest, StatementsThatReturnNoRowsAndStoredProcedures) {
    exec(QStringLiteral("insert into TABLEAURECAPITULATIF (ORDRE, ZONE1) values (1, '010')"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from TABLEAURECAPITULATIF")).toInt(), 1);
    recapData(dm).ieffacerrecap.execute();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from TABLEAURECAPITULATIF")).toInt(), 0);

    exec(QStringLiteral("insert into RISTOURNE (NUMERO, CODE, EXERCICE) values (1, 1, '2017')"));
    exec(QStringLiteral("insert into RISTOURNE (NUMERO, CODE, EXERCICE) values (2, 1, '2018')"));
    auto purge = dm.newQuery(QStringLiteral("apurement"));
    purge->setSql(QStringLiteral("select * from apurement(:exercice)"));
    purge->setParam(QStringLiteral("exercice"), QStringLiteral("2018"));
    purge->open();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from RISTOURNE")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select exercice from RISTOURNE")).toString(), QStringLiteral("2018"));

    StoredProcedure init(QStringLiteral("INITIALISATION"), dm.IBTransaction1);
    init.execute();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from RISTOURNE")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from TYPERETENUE")).toInt(), 38);
}

// A dataset on IBTransaction2 reads the payroll file's single row. commitRetaining ends that
// transaction's work, leaves the payroll connection open, and the main database's PERSONNEL stays
// empty.
TEST_F(DatasetTest, PayrollConnectionHasItsOwnTransaction) {
    TestDatabase payroll;
    execIn(payroll, QStringLiteral("insert into PERSONNEL (MATRICULE) values ('P1')"));
    dm.ipaie.setDatabaseName(payroll.path());
    Dataset employees(QStringLiteral("paie"), dm.IBTransaction2);
    employees.setSql(QStringLiteral("select * from PERSONNEL"));
    employees.open();
    EXPECT_EQ(employees.rowCount(), 1);
    dm.IBTransaction2.commitRetaining();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PERSONNEL")).toInt(), 0); // the main database
    EXPECT_TRUE(dm.ipaie.isOpen());
}

// A host followed by ':' or host/port followed by ':' names a server; an absolute path, a relative
// path and an arbitrary name do not.
TEST(ServerNames, HostAndPortPrefixesReachAServer) {
    const std::pair<const char *, bool> cases[] = {
        {"serveur:/srv/talvane/TALVANE.gdb", true},
        {"192.168.1.10/3051:/srv/TALVANE.gdb", true},
        {"/srv/talvane/TALVANE.gdb", false},
        {"Vérifier le chemin de la base!/TALVANE.gdb", false},
        {"relatif/TALVANE.gdb", false},
    };
    for (const auto &[path, server] : cases)
        EXPECT_EQ(FbConnection::namesServer(QString::fromUtf8(path)), server) << path;
}

// The row is deleted by plain SQL after the dataset read it. The edit's post must then fail with a
// message that the change was not saved, instead of reporting success. The dataset stays in Edit
// with the typed value.
TEST_F(DatasetTest, ChangeOfARowDeletedSinceItWasReadIsRefused) {
    exec(QStringLiteral("insert into TIERS (CODE, NOMBENEFICIAIRE) values (1, 'A')"));
    Dataset &ds = referenceData(dm).Itiers;
    ds.open();
    exec(QStringLiteral("delete from TIERS")); // another window or workstation
    ds.edit();
    ds.setValue(QStringLiteral("NOMBENEFICIAIRE"), QStringLiteral("B"));
    try {
        ds.post();
        FAIL() << "a lost change was reported as saved";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("n'a pas été enregistrée")))
            << e.message().toStdString();
    }
    EXPECT_EQ(ds.state(), Dataset::State::Edit);
    EXPECT_EQ(ds.text(QStringLiteral("NOMBENEFICIAIRE")), QStringLiteral("B"));
}

// Only ORDRE, ZONE1, ZONE4 and the scope are stored, so the other zones are null. Correcting and
// then deleting the line must still reach that row.
TEST_F(DatasetTest, RecapLineWithAnEmptyZoneCanBeCorrectedAndDeleted) {
    exec(
        QStringLiteral("insert into TABLEAURECAPITULATIF (ORDRE, ZONE1, ZONE4, CODESOCIETE, EXERCICE) values "
                       "(3, '300', '000000000000000', '1234567AM000', '2018')"));
    Dataset &ds = recapData(dm).Itableaurecap;
    ds.setScope({QStringLiteral("1234567AM000"), QStringLiteral("2018")});
    ds.open();
    ds.edit();
    ds.setValue(QStringLiteral("ZONE4"), QStringLiteral("000000000001000"));
    ds.post();
    EXPECT_EQ(scalar(QStringLiteral("select zone4 from TABLEAURECAPITULATIF")).toString(),
              QStringLiteral("000000000001000"));
    ds.remove();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from TABLEAURECAPITULATIF")).toInt(), 0);
}

// A control character typed or pasted into a text would reach the fixed-width records of the declaration:
// the save refuses it, naming the field, the row and the character, keeps the entry and writes nothing.
TEST_F(DatasetTest, ControlCharactersAreRefusedAtSaveWithTheFieldAndTheRowNamed) {
    // One ANNEXEII row with NUMEROORDRE 3 is seeded; every case below edits that row.
    exec(QStringLiteral(
        "insert into ANNEXEII (IDENTIFIANT, EXERCICE, NUMEROORDRE, TYPEIDENTIFIANT, IDENTIFIANTBENEFICIAIRE, "
        "RAISONSOCIALE, ACTIVITE, ADRESSE, TYPEMONTANTSERVIS, MONTANTBRUT, HONORAIRESERVIS, JETONSPRESENCES, "
        "REMUNIRATIONS, PLUSVALUE, LOYERSHOTELS, RETENUESOPERES, NETSERVIS, RISTOURNES, PHYSIQUEMORALE) "
        "values ('1234567AM000', '2018', 3, '1', '0000001B', 'CABINET ALPHA', 'CONSEIL', 'SFAX', '1', "
        "0, 100, 0, 0, 0, 0, 15, 85, 0, '2')"));
    Dataset &a = annexData(dm).iannexeii;
    a.setScope({dm.activeCompany.code, dm.activeCompany.exercice});
    a.open();
    ASSERT_EQ(a.rowCount(), 1);
    struct Case {
        const char *field;
        QString value;
        // Positions count from 1: "CABINET" has 7 characters, so the line break that follows is at
        // position 8.
        const char *character; // as the message names it, and where
    } cases[] = {
        {"RAISONSOCIALE", QStringLiteral("CABINET\nALPHA"),
         "(saut de ligne) en position 8 : « CABINET[saut "
         "de ligne]ALPHA »"},
        {"RAISONSOCIALE", QStringLiteral("CABINET\tALPHA"), "(tabulation) en position 8"},
        {"ADRESSE", QStringLiteral("SFAX\r"), "(retour chariot) en position 5"},
        {"ACTIVITE", QStringLiteral("CONSEIL") + QChar(0), "(caractère nul) en position 8"},
        {"ACTIVITE", QStringLiteral("\x1b[0mCONSEIL"), "(échappement) en position 1"},
        {"ADRESSE", QStringLiteral("SFAX\x7f"), "(code 0x7F) en position 5"},
        {"ADRESSE", QStringLiteral("SFAX") + QChar(0x81), "(code 0x81) en position 5"},
        {"TYPEIDENTIFIANT", QStringLiteral("\v"), "(code 0x0B) en position 1"},
    };
    // Each case edits one field, must fail to post with a message that starts with the field, the
    // order number, the character's name and its position, keeps what was typed, and is cancelled.
    // The stored row must stay as seeded.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        const QString field = QLatin1String(c.field);
        a.edit();
        a.setValue(field, c.value);
        try {
            a.post();
            ADD_FAILURE() << "saved";
        } catch (const DbError &e) {
            const QString start =
                QStringLiteral("Le champ '%1' (N°Ordre 3) contient un caractère de contrôle ").arg(field);
            EXPECT_TRUE(e.message().startsWith(start + QString::fromUtf8(c.character)))
                << e.message().toStdString();
        }
        EXPECT_EQ(a.state(), Dataset::State::Edit); // nothing typed is lost
        EXPECT_EQ(a.text(field), c.value);
        a.cancel();
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from ANNEXEII where RAISONSOCIALE = 'CABINET ALPHA' "
                                        "and ACTIVITE = 'CONSEIL' and ADRESSE = 'SFAX'"))
                      .toInt(),
                  1);
    }
    // The WIN1252 letters of 0x80 to 0x9F are no control characters.
    a.edit();
    // Characters of 0x80 to 0x9F that are WIN1252 letters, such as Œ, Š, € and ™, are saved as
    // typed.
    a.setValue(QStringLiteral("RAISONSOCIALE"), QStringLiteral("ŒUVRES « Š » 5 € – TM™"));
    a.post();
    EXPECT_EQ(scalar(QStringLiteral("select RAISONSOCIALE from ANNEXEII")).toString(),
              QStringLiteral("ŒUVRES « Š » 5 € – TM™"));

    // A table without an order number names the row by its key; a new row is refused the same way.
    Dataset &p = referenceData(dm).ipersonnel;
    p.open();
    fillPersonnel(p, QStringLiteral("M1"));
    p.setValue(QStringLiteral("NOMPRENOM"), QStringLiteral("Ben Salah\nHédi"));
    try {
        p.post();
        ADD_FAILURE() << "saved";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral(
            "Le champ 'NOMPRENOM' (MATRICULE M1) contient un caractère de contrôle (saut de ligne)")))
            << e.message().toStdString();
    }
    EXPECT_EQ(p.state(), Dataset::State::Insert);
    p.cancel();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from personnel")).toInt(), 0);
}

// A connection closed and opened again (another database chosen, a server that timed out) leaves the
// datasets' prepared statements behind: they are prepared again on the new attachment, reads and saves alike.
TEST_F(DatasetTest, StatementsArePreparedAgainAfterAReconnection) {
    exec(QStringLiteral("insert into TIERS (CODE, NOMBENEFICIAIRE) values (1, 'A')"));
    Dataset &ds = referenceData(dm).Itiers;
    ds.open();
    ds.edit();
    ds.setValue(QStringLiteral("NOMBENEFICIAIRE"), QStringLiteral("B"));
    ds.post(); // the write statements are prepared
    dm.connectDatabase(db.path());
    ds.open();
    ASSERT_EQ(ds.rowCount(), 1);
    EXPECT_EQ(ds.text(QStringLiteral("NOMBENEFICIAIRE")).trimmed(), QStringLiteral("B"));
    ds.edit();
    ds.setValue(QStringLiteral("NOMBENEFICIAIRE"), QStringLiteral("C"));
    ds.post();
    EXPECT_EQ(scalar(QStringLiteral("select NOMBENEFICIAIRE from TIERS")).toString().trimmed(),
              QStringLiteral("C"));
}

TEST_F(DatasetTest, FetchingInBlocksStillGivesEveryRowToWhoeverCountsWalksOrSearches) {
    // 57 rows with blocks of 10 leave a last, partial block of 7.
    constexpr int kRows = 57;
    for (int code = 1; code <= kRows; ++code)
        exec(QStringLiteral("insert into TIERS (CODE, NOMBENEFICIAIRE) values (%1, 'T%1')").arg(code));
    Dataset &ds = referenceData(dm).Itiers;
    ds.setSql(QStringLiteral("select * from TIERS order by CODE"));
    ds.setFetchBlock(10);
    // Every range announced before fetching counts last − first + 1 rows.
    int announced = 0;
    QObject::connect(&ds, &Dataset::rowsAboutToBeFetched, &ds,
                     [&](int first, int last) { announced += last - first + 1; });

    // Opening reads one block; a grid asks for the others one at a time.
    ds.open();
    // Opening reads exactly one block, and fetchMore reads the next one.
    EXPECT_EQ(ds.fetchedCount(), 10);
    EXPECT_TRUE(ds.canFetchMore());
    EXPECT_EQ(ds.fetchMore(), 10);
    EXPECT_EQ(ds.fetchedCount(), 20);
    EXPECT_EQ(announced, 10);

    // Walking row by row runs past the blocks to the last row.
    int walked = 1;
    for (ds.first(); !ds.eof(); ds.next())
        ++walked;
    EXPECT_EQ(walked, kRows);
    EXPECT_EQ(ds.value(QStringLiteral("CODE")).toInt(), kRows);
    // 57 − 10 = 47 rows were read after the opening: 10 by fetchMore and 37 while walking, and all
    // of them were announced.
    EXPECT_EQ(announced, kRows - 10) << "every row read after the opening was announced to the views";

    // Searching and counting read the rest; so does moving to the last row.
    struct Case {
        const char *what;
        std::function<void()> action;
        int fetchedAfter;
    } cases[] = {
        {"locate beyond the first block", [&] { EXPECT_TRUE(ds.locate(QStringLiteral("CODE"), 45)); }, 50},
        {"the row count", [&] { EXPECT_EQ(ds.rowCount(), kRows); }, kRows},
        {"last", [&] { EXPECT_TRUE(ds.last()); }, kRows},
    };
    for (const Case &c : cases) {
        // reopen starts each case over from a single block.
        ds.reopen();
        ASSERT_EQ(ds.fetchedCount(), 10) << c.what;
        c.action();
        EXPECT_EQ(ds.fetchedCount(), c.fetchedAfter) << c.what;
    }
    // After the last case, last() left the cursor on code 57.
    EXPECT_EQ(ds.value(QStringLiteral("CODE")).toInt(), kRows);

    // A row appended while rows are still to come goes after all of them, and is not read a second time.
    ds.reopen();
    ds.append();
    ds.setValue(QStringLiteral("CODE"), 1000);
    ds.post();
    // The post first reads the rows still to come, so the new row lands at index 57, after all of
    // them, and nothing is left to fetch.
    EXPECT_EQ(ds.currentRow(), kRows);
    EXPECT_EQ(ds.rowCount(), kRows + 1);
    EXPECT_FALSE(ds.canFetchMore());
    ds.reopen();
    // Reading again gives 58 rows, so the appended row is not counted twice.
    EXPECT_EQ(ds.rowCount(), kRows + 1);
    ds.setFetchBlock(0);
}
