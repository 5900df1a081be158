#include "data/MasterDetail.h"
#include "data/DbError.h"
#include "journals/JournalData.h"
#include "tests/support/DataModuleFixture.h"

#include <memory>

// Withholding headers and their lines, the journal's master and detail.
class MasterDetailTest : public DataModuleFixture {
protected:
    MasterDetailTest() {
        for (const char *header : {"1, 11", "2, 22", "3, 33"})
            exec(QStringLiteral("insert into RTENUEALASOURCERECAP (CODESOCIETE, EXERCICE, NUMERO, CODE) "
                                "values ('1234567AM000', '2018', %1)")
                     .arg(QLatin1String(header)));
        for (const char *line : {"1, 5", "1, 7", "2, 5"})
            exec(QStringLiteral(
                     "insert into RTENUEALASOURCE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, CODE) "
                     "values ('1234567AM000', '2018', %1, 1)")
                     .arg(QLatin1String(line)));
        // The same lines in another year must never show.
        exec(QStringLiteral("insert into RTENUEALASOURCE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, CODE) "
                            "values ('1234567AM000', '2017', 1, 9, 1)"));
        header.setScope(dm.activeScope());
    }

    static const QList<MasterDetailKey> &keys() {
        static const QList<MasterDetailKey> k = {
            {"CODESOCIETE", "code"}, {"EXERCICE", "exercice"}, {"NUMERO", "numero"}};
        return k;
    }

    QList<int> lineTypes() const {
        QList<int> types;
        for (int row = 0; lines.isOpen() && row < lines.rowCount(); ++row)
            types << lines.valueAt(row, QStringLiteral("TYPERETENUE")).toInt();
        return types;
    }

    Dataset &header = journalData(dm).iretenuerecap;
    Dataset &lines = journalData(dm).iretenuequotidien;
};

TEST_F(MasterDetailTest, LinesAreReadAgainWhenTheHeaderMoves) {
    header.open();
    MasterDetailLink link(header, lines, keys());
    EXPECT_EQ(lineTypes(), (QList<int>{5, 7}));
    header.next();
    EXPECT_EQ(lineTypes(), (QList<int>{5}));
    header.next();
    EXPECT_TRUE(lines.isOpen());
    EXPECT_EQ(lineTypes(), QList<int>());
    header.first();
    EXPECT_EQ(lineTypes(), (QList<int>{5, 7}));

    // A header being created has no lines yet; once saved, its (empty) lines are read.
    header.append();
    EXPECT_FALSE(lines.isOpen());
    EXPECT_THROW(lines.append(), DbError);
    header.setValue(QStringLiteral("CODESOCIETE"), dm.activeCompany.code);
    header.setValue(QStringLiteral("EXERCICE"), dm.activeCompany.exercice);
    header.setValue(QStringLiteral("CODE"), 44);
    header.post();
    EXPECT_TRUE(lines.isOpen());
    EXPECT_EQ(lines.param(QStringLiteral("numero")).toInt(), 4);
    EXPECT_EQ(lineTypes(), QList<int>());

    // Read again, the header goes back to its first row, and the lines with it.
    header.reopen();
    EXPECT_EQ(lineTypes(), (QList<int>{5, 7}));
    header.close();
    EXPECT_FALSE(lines.isOpen());
}

// The detail here is a dataset of its own, without the data module's rule for new lines: the key comes
// from the link alone.
TEST_F(MasterDetailTest, NewLineTakesTheHeadersKeyAndIsSavedBeforeTheHeaderMoves) {
    Dataset own(QStringLiteral("lines"), dm.IBTransaction1);
    own.setSql(lines.sql());
    own.setWriteKey(QStringLiteral("RTENUEALASOURCE"),
                    {QStringLiteral("CODESOCIETE"), QStringLiteral("EXERCICE"), QStringLiteral("NUMERO"),
                     QStringLiteral("TYPERETENUE")});
    header.open();
    header.next();
    MasterDetailLink link(header, own, keys());
    own.append();
    EXPECT_EQ(own.text(QStringLiteral("CODESOCIETE")), dm.activeCompany.code);
    EXPECT_EQ(own.text(QStringLiteral("EXERCICE")), dm.activeCompany.exercice);
    EXPECT_EQ(own.value(QStringLiteral("NUMERO")).toInt(), 2);
    EXPECT_TRUE(own.isNull(QStringLiteral("CODE")));
    own.setValue(QStringLiteral("CODE"), 22);

    // The line lacks its type: the header stays where it is and the line in entry.
    try {
        header.next();
        ADD_FAILURE() << "the header moved over a line that cannot be saved";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Le champ 'TYPERETENUE' doit avoir une valeur."));
    }
    EXPECT_EQ(header.value(QStringLiteral("NUMERO")).toInt(), 2);
    EXPECT_EQ(own.state(), Dataset::State::Insert);

    // Completed, it is saved as the header moves on, and found again when the header comes back.
    own.setValue(QStringLiteral("TYPERETENUE"), 8);
    header.next();
    EXPECT_EQ(own.rowCount(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from RTENUEALASOURCE where exercice='2018' and numero=2 "
                                    "and typeretenue=8 and code=22"))
                  .toInt(),
              1);
    header.prior();
    EXPECT_EQ(own.rowCount(), 2);

    // So too before the header appends a new one.
    own.append();
    own.setValue(QStringLiteral("TYPERETENUE"), 9);
    own.setValue(QStringLiteral("CODE"), 22);
    header.append();
    EXPECT_FALSE(own.isOpen());
    header.cancel();
    ASSERT_TRUE(header.locate(QStringLiteral("NUMERO"), 2));
    EXPECT_EQ(own.rowCount(), 3);
}

// A link made and dropped again and again, as a window opening and closing over the journal's datasets
// makes it: none of its hooks stays on them, and the link still made works.
TEST_F(MasterDetailTest, ALinkGoneLeavesNoHookOnItsDatasets) {
    header.open();
    const int headerHooks = header.hookCount(), lineHooks = lines.hookCount();
    for (int round = 0; round < 3; ++round) {
        auto link = std::make_unique<MasterDetailLink>(header, lines, keys());
        EXPECT_GT(header.hookCount() + lines.hookCount(), headerHooks + lineHooks);
        link.reset();
        EXPECT_EQ(header.hookCount(), headerHooks);
        EXPECT_EQ(lines.hookCount(), lineHooks);
    }
    MasterDetailLink link(header, lines, keys());
    header.first();
    lines.append();
    EXPECT_EQ(lines.value(QStringLiteral("NUMERO")).toInt(), 1); // the new line takes its header's key
    lines.cancel();
}
