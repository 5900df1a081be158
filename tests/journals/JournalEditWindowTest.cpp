// The four journals' edit windows on their one base: a new row under the active company and year, its
// beneficiary looked up or chosen by a double click, and the closing of the window with an entry that the
// database refuses or that was not confirmed.
#include "journals/windows/JournalEditWindow.h"
#include "journals/windows/JournalBrowseWindow.h"
#include "journals/windows/JournalPrints.h"
#include "journals/windows/JournalWindows.h"
#include "journals/windows/SalaryJournalWindows.h"
#include "tests/app/ReferenceFixture.h"
#include "tests/journals/JournalFixture.h"
#include "ui/SelectionDialog.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

struct Journal {
    const char *ribbon;
    const char *table;
    const char *row;       // a row of the active company and year already there
    const char *codeField; // the beneficiary's code, and the code typed
    const char *code;
    const char *keyColumn; // the column whose value was chosen in the list, and that value
    const char *chosen;
    const char *copiedColumn; // a column the choice fills, and the value it takes
    const char *copied;
    const char *keyField; // a field of the key, with the value the row above holds and a free one
    const char *takenKey;
    const char *freeKey;
    bool keptUnconfirmed; // whether an entry closed without "OK" or F10 is kept
};

const Journal kJournals[] = {
    {"Retenues Frs et Autres", "RTENUEALASOURCERECAP",
     "insert into RTENUEALASOURCERECAP (CODESOCIETE, EXERCICE, NUMERO, CODE) values ('1234567AM000', '2018', "
     "1, 11)",
     "Code Tiers", "11", "CODE", "12", "NOMBENEFICIARE", "FOURNISSEUR DEUX", "N°Ordre", "1", "5", true},
    {"Retenues effectuées par les Clients", "RETENUECLIENT",
     "insert into RETENUECLIENT (NUMERO, CODESOCIETE, EXERCICE, CODE, TAUX, MONTANTBRUT, MONTANTRETENUE) "
     "values (41, '1234567AM000', '2018', 11, 0, 0, 0)",
     "Code Tiers", "11", "CODE", "12", "NOMBENEFICIARE", "FOURNISSEUR DEUX", "N°Ordre", "41", "50", false},
    {"Ristournes Commerciales", "RISTOURNE",
     "insert into RISTOURNE (NUMERO, CODESOCIETE, EXERCICE, CODE) values (7, '1234567AM000', '2018', 11)",
     "Code Tiers", "11", "CODE", "12", "NOMBENEFICIARE", "FOURNISSEUR DEUX", "N°Ordre", "7", "9", false},
    {"Retenues Impôt Sur Salaires", "RETENUEPERSONNEL",
     "insert into RETENUEPERSONNEL (CODESOCIETE, EXERCICE, MATRICULE, MOIS, NOMPRENOM, REVENUIMPOSABLE, "
     "AVANTAGENATURE, REVENUREINVESTI, RETENUE, RETENUE20, CONTRIBUTIONSOCIALE) values ('1234567AM000', "
     "'2018', 'E1', 3, 'BEN SALAH AMINE', 0, 0, 0, 0, 0, 0)",
     "Matricule", "E1", "MATRICULE", "E2", "NOMPRENOM", "TRABELSI SAMIA", "Mois", "3", "4", false},
};

class JournalEditWindowTest : public JournalFixture<ReferenceFixture> {
protected:
    void SetUp() override {
        registerJournalWindows(registry);
        registerSalaryJournalWindows(registry);
        registerJournalPrints(registry);
        addThirdParty(11, QStringLiteral("FOURNISSEUR UN"), QStringLiteral("1"), QStringLiteral("0123456A"));
        addThirdParty(12, QStringLiteral("FOURNISSEUR DEUX"), QStringLiteral("1"),
                      QStringLiteral("0222222B"));
        exec(QStringLiteral("insert into PERSONNEL (MATRICULE, NOMPRENOM, IDENTIFIANT) "
                            "values ('E1', 'BEN SALAH AMINE', '01234567')"));
        exec(QStringLiteral("insert into PERSONNEL (MATRICULE, NOMPRENOM, IDENTIFIANT) "
                            "values ('E2', 'TRABELSI SAMIA', '07654321')"));
        showFrame();
    }

    // The journal opened from its ribbon, then "Ajouter": the edit window of its new row.
    JournalEditWindow *add(const Journal &j) {
        exec(QString::fromUtf8(j.row));
        clickRibbon(QStringLiteral("Retenues Quotidiènnes"), QString::fromUtf8(j.ribbon));
        QMdiSubWindow *child = frame->mdiArea()->activeSubWindow();
        browse = child ? qobject_cast<JournalBrowseWindow *>(child->widget()) : nullptr;
        if (!browse)
            return nullptr;
        QTest::mouseClick(browse->button(QStringLiteral("Ajouter")), Qt::LeftButton);
        for (auto *edit : browse->findChildren<JournalEditWindow *>())
            if (edit->isVisible()) {
                edit->activateWindow();
                return QTest::qWaitForWindowActive(edit) ? edit : nullptr;
            }
        return nullptr;
    }

    static void enter(EditWindow *edit, const char *caption, const char *text) {
        QWidget *field = edit->editor(QString::fromUtf8(caption));
        ASSERT_NE(field, nullptr) << caption;
        typeInto(field, QString::fromUtf8(text));
        QTest::keyClick(field, Qt::Key_Return);
    }

    int rows(const Journal &j) {
        return scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(j.table))).toInt();
    }

    void closeJournal(const Journal &j) {
        if (browse && browse->isVisible())
            acceptMessageBoxes([&] { browse->close(); });
        QCoreApplication::processEvents();
        exec(QStringLiteral("delete from %1").arg(QLatin1String(j.table)));
    }

    JournalBrowseWindow *browse = nullptr;
};

// A new row is under the active company and year, shown but not changed; a double click on the
// beneficiary's code opens its list, and the row chosen there fills the entry.
TEST_F(JournalEditWindowTest, NewRowOfTheActiveYearAndItsBeneficiaryChosenByDoubleClick) {
    for (const Journal &j : kJournals) {
        SCOPED_TRACE(j.ribbon);
        JournalEditWindow *edit = add(j);
        ASSERT_NE(edit, nullptr);
        Dataset &row = edit->dataset();
        EXPECT_EQ(row.state(), Dataset::State::Insert);
        EXPECT_EQ(row.text(QStringLiteral("CODESOCIETE")), dm.activeCompany.code);
        EXPECT_EQ(row.text(QStringLiteral("EXERCICE")).trimmed(), QStringLiteral("2018"));
        for (const char *column : {"CODESOCIETE", "EXERCICE"}) {
            auto *field = edit->findChild<QLineEdit *>(QLatin1String(column));
            ASSERT_NE(field, nullptr) << column;
            EXPECT_TRUE(field->isReadOnly()) << column;
            EXPECT_EQ(field->text().trimmed(), row.text(QLatin1String(column)).trimmed()) << column;
        }

        QWidget *code = edit->editor(QString::fromUtf8(j.codeField));
        ASSERT_NE(code, nullptr);
        QStringList lists;
        withModals([&] { QTest::mouseDClick(code, Qt::LeftButton, {}, code->rect().center()); },
                   [&](QWidget *modal) {
                       auto *list = qobject_cast<SelectionDialog *>(modal);
                       if (!list) {
                           modal->close();
                           return;
                       }
                       lists << list->windowTitle();
                       Dataset &choices = list->grid()->dataset();
                       if (choices.locate(QLatin1String(j.keyColumn), QString::fromLatin1(j.chosen)))
                           list->accept();
                       else
                           list->reject();
                   });
        EXPECT_EQ(lists.size(), 1);
        EXPECT_EQ(row.text(QLatin1String(j.keyColumn)).trimmed(), QLatin1String(j.chosen));
        EXPECT_EQ(row.text(QLatin1String(j.copiedColumn)).trimmed(), QString::fromUtf8(j.copied));
        closeJournal(j);
    }
}

// An entry confirmed with F10 whose key the database refuses: closing the journal says why and keeps the
// entry and both windows open, in every journal; mended and confirmed again, it is saved as they close.
TEST_F(JournalEditWindowTest, ARefusedEntryKeepsTheWindowsOpenUntilMended) {
    for (const Journal &j : kJournals) {
        SCOPED_TRACE(j.ribbon);
        JournalEditWindow *edit = add(j);
        ASSERT_NE(edit, nullptr);
        QPointer<JournalEditWindow> watched(edit);
        enter(edit, j.codeField, j.code);
        enter(edit, j.keyField, j.takenKey);
        QTest::keyClick(edit->editor(QString::fromUtf8(j.keyField)), Qt::Key_F10);
        EXPECT_EQ(
            acceptMessageBoxes([&] { QTest::mouseClick(browse->button("Fermer"), Qt::LeftButton); }).size(),
            1);
        QCoreApplication::processEvents();
        ASSERT_FALSE(watched.isNull());
        EXPECT_TRUE(edit->isVisible());
        EXPECT_TRUE(browse->isVisible());
        EXPECT_TRUE(edit->dataset().isEditing());
        EXPECT_EQ(rows(j), 1);

        enter(edit, j.keyField, j.freeKey);
        QTest::keyClick(edit->editor(QString::fromUtf8(j.keyField)), Qt::Key_F10);
        EXPECT_EQ(acceptMessageBoxes([&] { QTest::mouseClick(browse->button("Fermer"), Qt::LeftButton); }),
                  QStringList());
        QCoreApplication::processEvents();
        EXPECT_FALSE(browse->isVisible());
        EXPECT_EQ(rows(j), 2);
        closeJournal(j);
    }
}

// An entry neither confirmed nor refused when the journal closes: the supplier's header is kept (its window
// never abandons), every other journal's entry is abandoned; no message either way.
TEST_F(JournalEditWindowTest, AnUnconfirmedEntryOnClosing) {
    for (const Journal &j : kJournals) {
        SCOPED_TRACE(j.ribbon);
        JournalEditWindow *edit = add(j);
        ASSERT_NE(edit, nullptr);
        enter(edit, j.codeField, j.code);
        enter(edit, j.keyField, j.freeKey);
        EXPECT_EQ(acceptMessageBoxes([&] { QTest::mouseClick(browse->button("Fermer"), Qt::LeftButton); }),
                  QStringList());
        QCoreApplication::processEvents();
        EXPECT_FALSE(browse->isVisible());
        EXPECT_EQ(rows(j), j.keptUnconfirmed ? 2 : 1);
        closeJournal(j);
    }
}

} // namespace
