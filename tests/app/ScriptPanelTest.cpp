/*
 * Drives the script panel from the main window's ribbon, types text into its editor key by key,
 * clicks its execute button and compares the message boxes it raises. The expected refusal for
 * each text is not written out: it is made by running the same statement directly on a query of
 * the data module and passing the database's message through sqlRefusalInFrench. Only the French
 * wording around that message is checked as literal text. Accepted statements are checked twice:
 * through the fixture's own transaction, which sees them, and through a second connection, which
 * must not.
 */
#include "tests/app/MainWindowFixture.h"

#include "app/windows/ScriptPanel.h"
#include "data/DbError.h"
#include "data/SqlErrorText.h"

#include <QPlainTextEdit>
#include <QPushButton>

class ScriptPanelTest : public MainWindowFixture {
protected:
    // The frame is shown before any test, so each one starts with the main window up and the panel
    // still hidden.
    ScriptPanelTest() { showFrame(); }

    ScriptPanel *panel() const { return frame->scriptPanel(); }
    void showPanel() {
        // The ribbon entry is the only way the tests bring the panel up; calling it again after
        // Fermer must give back the same panel with its text.
        clickRibbon(QStringLiteral("Traitements et Outils"), QStringLiteral("Exécuter Script"));
    }

    // Types a text in the panel (Enter between lines) and runs it; the texts of the message boxes shown.
    QStringList type(const QString &text) {
        panel()->editor()->clear();
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // A Return key between lines sends a multi-line text as separate typed lines; the
            // check after the loop fails here, before execution, if the editor does not hold
            // exactly the text.
            if (i > 0)
                QTest::keyClick(panel()->editor(), Qt::Key_Return);
            QTest::keyClicks(panel()->editor(), lines[i]);
        }
        EXPECT_EQ(panel()->editor()->toPlainText(), text);
        // Every box raised by the click is accepted and its text collected, so a run that raises
        // none returns an empty list.
        return acceptMessageBoxes([&] { QTest::mouseClick(panel()->executeButton(), Qt::LeftButton); });
    }

    // The message of the data layer for a statement, run directly.
    QString errorOf(const QString &sql) {
        auto query = dm.newQuery(QStringLiteral("direct"));
        query->setSql(sql);
        try {
            query->open();
        } catch (const DbError &e) {
            return e.message();
        }
        // An empty message means the statement opened without error; callers treat that as a case
        // that was not refused.
        return {};
    }
};

TEST_F(ScriptPanelTest, ShownByTheRibbonHiddenByFermerKeepingTheText) {
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_EQ(panel()->windowTitle(), QStringLiteral("Exécuter Un Script"));
    showPanel();
    ASSERT_TRUE(panel()->isVisible());
    QTest::keyClicks(panel()->editor(), QStringLiteral("select * from TIERS"));
    QTest::mouseClick(panel()->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(panel()->isVisible());
    showPanel();
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_EQ(panel()->editor()->toPlainText(), QStringLiteral("select * from TIERS"));
}

TEST_F(ScriptPanelTest, RejectedStatementsShowTheDatabaseMessage) {
    showPanel();
    const QString cases[] = {
        QString(), // sent as one blank
        QStringLiteral("selec * from TIERS"),
        QStringLiteral("insert into TIERS (CODE)\nvalues ('abc')"),
        QStringLiteral("select * from ABSENTE"),
    };
    for (const QString &text : cases) {
        // The direct run gets the text with one blank in front, which is what the panel's refusal
        // is compared against; the empty case thus becomes a statement of a single blank.
        const QString expected = errorOf(QLatin1Char(' ') + text);
        // This stops the loop if a case is not refused at all, since comparing against an empty
        // refusal would prove nothing.
        ASSERT_FALSE(expected.isEmpty()) << text.toStdString();
        EXPECT_EQ(type(text), QStringList{sqlRefusalInFrench(expected)}) << text.toStdString();
    }
    EXPECT_TRUE(errorOf(QStringLiteral(" select * from ABSENTE")).contains(QStringLiteral("ABSENTE")));
    // Said in French first, the database's words kept after.
    const QString refusal = sqlRefusalInFrench(errorOf(QStringLiteral(" selec * from TIERS")));
    EXPECT_TRUE(refusal.startsWith(
        QStringLiteral("La base de données a refusé l'instruction.\nErreur dans l'instruction SQL.")))
        << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("Mot inattendu à la ligne 1, colonne 2.")))
        << refusal.toStdString();
    EXPECT_TRUE(sqlRefusalInFrench(errorOf(QStringLiteral(" select * from ABSENTE")))
                    .contains(QStringLiteral("Table inconnue :\nABSENTE")));
}

// The statement runs in the shared transaction: the windows see its work at once, other attachments only
// after a commit, which the panel does not make.
TEST_F(ScriptPanelTest, AcceptedStatementsRunInTheSharedTransactionWithoutCommit) {
    showPanel();
    EXPECT_EQ(type(QStringLiteral("insert into TIERS (CODE) values (5)")),
              QStringList{QStringLiteral("Sql Exécuté")});
    EXPECT_EQ(type(QStringLiteral("insert into TIERS (CODE, NOMBENEFICIAIRE)\nvalues (6, 'DEUX LIGNES')")),
              QStringList{QStringLiteral("Sql Exécuté")});
    EXPECT_EQ(type(QStringLiteral("select * from TIERS")), QStringList{QStringLiteral("Sql Exécuté")});
    // scalar reads through the fixture's transaction, so both uncommitted rows, codes 5 and 6, are
    // counted: 2.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from TIERS where CODE in (5, 6)")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("select NOMBENEFICIAIRE from TIERS where CODE = 6")).toString(),
              QStringLiteral("DEUX LIGNES"));

    FbConnection other;
    other.setDatabaseName(db.path());
    other.setCredentials(QLatin1String(TDatadeclaration::kUser), QLatin1String(TDatadeclaration::kPassword));
    FbTransaction transaction(other);
    Dataset count(QStringLiteral("count"), transaction);
    count.setSql(QStringLiteral("select count(*) from TIERS"));
    count.open();
    // The second connection counts the whole table as 0, so none of the panel's inserts was
    // committed, and TIERS held no committed row before the test.
    EXPECT_EQ(count.valueAt(0, 0).toInt(), 0);
}
