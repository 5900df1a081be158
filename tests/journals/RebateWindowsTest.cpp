/*
 * Drives the rebate journal through the main window's ribbon, as a user would: the rebate list
 * window, its entry window, and the creation of Annex VI from rebates. SetUp registers the journal
 * prints, shows the frame, and adds third party 10 plus a rebate numbered 7 of another company, so
 * new rows are numbered from 8. The helpers find buttons by text or tooltip, find the visible
 * entry window among top-level widgets, and type into an editor found by caption, followed by
 * Enter. Results are checked with SQL on RISTOURNE and ANNEXEVI.
 */
#include "tests/app/ReferenceFixture.h"
#include "tests/journals/JournalFixture.h"

#include "annexes/windows/AnnexBrowseWindow.h"
#include "annexes/windows/TFrmcreationannexeVI.h"
#include "data/Dataset.h"
#include "journals/JournalData.h"
#include "journals/windows/JournalPrints.h"
#include "journals/windows/RebateWindows.h"
#include "ui/SelectionDialog.h"

#include <QDateEdit>

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// The rebate journal opened from the main window over the active company and year.
class RebateWindowsTest : public JournalFixture<ReferenceFixture> {
protected:
    void SetUp() override {
        registerJournalPrints(registry);
        showFrame();
        // Third party 10, whose name and identifier an entry copies into the rebate once "Code
        // Tiers" is entered.
        addThirdParty(10, QStringLiteral("ALPHA SARL"), QStringLiteral("1"), QStringLiteral("0001234A"));
        // A rebate of another company: the numbering goes on from it.
        exec(QStringLiteral("insert into RISTOURNE (NUMERO, CODE, CODESOCIETE, EXERCICE, NOMBENEFICIARE) "
                            "values (7, 10, '7654321BN000', '2018', 'AUTRE')"));
    }

    // Returns null when no MDI child is active or the active one is not the rebate list.
    Tfrmristourne *open() {
        clickRibbon(QStringLiteral("Retenues Quotidiènnes"), QStringLiteral("Ristournes Commerciales"));
        QMdiSubWindow *child = frame->mdiArea()->activeSubWindow();
        return child ? qobject_cast<Tfrmristourne *>(child->widget()) : nullptr;
    }

    // Clicks only the first button whose text or tooltip matches, then flushes deferred deletes so
    // that windows closed by the click are gone before the next check.
    static void click(QWidget *w, const char *caption) {
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text() == QLatin1String(caption) || b->toolTip() == QLatin1String(caption)) {
                QTest::mouseClick(b, Qt::LeftButton);
                break;
            }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Only a visible entry window counts, so one already closed but not yet deleted is not
    // returned.
    static TFrmristournemaj *editWindow() {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *e = qobject_cast<TFrmristournemaj *>(w); e && e->isVisible())
                return e;
        return nullptr;
    }

    // The Return key leaves the field as a user would, which makes the window act on the value,
    // e.g. looking up the third party's code.
    static void enter(EditWindow *w, const char *caption, const QString &text) {
        QWidget *field = w->editor(QString::fromUtf8(caption));
        ASSERT_NE(field, nullptr) << caption;
        typeInto(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
};

// "Ajouter", the third party by its code, an amount, then each way of closing: "OK" and F10 keep the row,
// "Annuler" and "fermer" without F10 leave none.
TEST_F(RebateWindowsTest, EntryAcceptedOrAbandoned) {
    Tfrmristourne *window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Retenues Quotidiènnes"));
    // F10 saves the row, so a later "Annuler" no longer removes it. "Annuler" or "fermer" alone
    // leave no row.
    struct Case {
        const char *what;
        bool f10;
        const char *button;
        bool kept;
    } cases[] = {
        {"OK", false, "OK", true},
        {"F10 then Annuler", true, "Annuler", true},
        {"Annuler", false, "Annuler", false},
        {"fermer", false, "fermer", false},
    };
    // Continues from rebate 7 of the other company. It goes up only for kept rows, so the two kept
    // rows are 8 and 9.
    int number = 8;
    for (const Case &c : cases) {
        click(window, "Ajouter");
        TFrmristournemaj *edit = editWindow();
        ASSERT_NE(edit, nullptr) << c.what;
        EXPECT_EQ(edit->windowTitle(), QStringLiteral("Saisie des Ristournes Commerciales"));
        enter(edit, "Code Tiers", QStringLiteral("10"));
        // Entering code 10 fills the beneficiary's name from the third party.
        EXPECT_EQ(journalData(dm).IRISTOURNE.text(QStringLiteral("NOMBENEFICIARE")).trimmed(),
                  QStringLiteral("ALPHA SARL"));
        enter(edit, "Montant Ristourne", QStringLiteral("150.5"));
        if (c.f10)
            QTest::keyClick(edit->editor(QStringLiteral("Montant Ristourne")), Qt::Key_F10);
        click(edit, c.button);
        // Every way of closing must close the entry window.
        EXPECT_EQ(editWindow(), nullptr) << c.what;
        const QString row = QStringLiteral("from RISTOURNE where NUMERO = %1").arg(number);
        EXPECT_EQ(scalar("select count(*) " + row).toInt(), c.kept ? 1 : 0) << c.what;
        if (!c.kept)
            continue;
        // A kept row takes the active company, the year 2018, the third party's identifier and an
        // advance of 0.
        EXPECT_EQ(scalar("select CODESOCIETE " + row).toString(), dm.activeCompany.code) << c.what;
        EXPECT_EQ(scalar("select EXERCICE " + row).toString(), QStringLiteral("2018")) << c.what;
        EXPECT_EQ(scalar("select IDENTIFIANT " + row).toString().trimmed(), QStringLiteral("0001234A"));
        EXPECT_DOUBLE_EQ(scalar("select MONTANTRISTOURNE " + row).toDouble(), 150.5) << c.what;
        EXPECT_DOUBLE_EQ(scalar("select AVANCEIMPOTPP " + row).toDouble(), 0) << c.what;
        ++number;
    }
    // The grid lists the company's rows only.
    EXPECT_EQ(shown(window->grid(), QStringLiteral("N°Ordre")), (QStringList{"8", "9"}));
}

// An unknown "Code Tiers" left by Enter opens the list of third parties once.
TEST_F(RebateWindowsTest, AnUnknownCodeOpensTheListOnce) {
    Tfrmristourne *window = open();
    ASSERT_NE(window, nullptr);
    click(window, "Ajouter");
    TFrmristournemaj *edit = editWindow();
    ASSERT_NE(edit, nullptr);
    int lists = 0;
    // Every modal opened while entering is handled: the selection list is counted and accepted,
    // any other modal is closed.
    withModals([&] { enter(edit, "Code Tiers", QStringLiteral("999")); },
               [&](QWidget *modal) {
                   if (auto *list = qobject_cast<SelectionDialog *>(modal)) {
                       ++lists;
                       list->accept();
                   } else {
                       modal->close();
                   }
               });
    EXPECT_EQ(lists, 1);
    // Accepting the list leaves the row on code 10, the third party added in SetUp.
    EXPECT_EQ(journalData(dm).IRISTOURNE.value(QStringLiteral("CODE")).toInt(), 10);
    // Abandons the entry so that no row remains.
    click(edit, "Annuler");
}

// "Création de l'annexe VI à partir des ristournes": the period's rebates of the marked company, summed
// per beneficiary into Annex VI, numbered after its rows; the counts said. A refused rebate is named and
// nothing is written.
TEST_F(RebateWindowsTest, AnnexVIFromTheRebates) {
    registerAnnexWindows(registry);
    // A new frame is shown so that its ribbon carries the annex windows just registered.
    frame = nullptr;
    showFrame();
    exec(QStringLiteral("insert into SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, EXERCICE, "
                        "RAISON_SOCIALE, ACTIVEON) values ('1234567', 'A', 'M', '000', 2018, 'SOCIETE TEST', "
                        "'O')"));
    // The existing Annex VI row 4 means new rows are numbered from 5. It has no beneficiary, so
    // written() leaves it out.
    exec(QStringLiteral("insert into ANNEXEVI (IDENTIFIANT, EXERCICE, NUMEROORDRE, RAISONSOCIALE) values "
                        "('1234567AM000', '2018', 4, 'DEJA LA')"));
    const auto rebate = [&](int number, const char *date, const char *identifier, const char *name,
                            double rebate, double cash) {
        exec(
            QStringLiteral("insert into RISTOURNE (NUMERO, CODESOCIETE, EXERCICE, DATERISTOURNE, CODE, "
                           "TYPEIDENTIFIANT, IDENTIFIANT, NOMBENEFICIARE, PHYSIQUEMORALE, MONTANTRISTOURNE, "
                           "VENTEPERSONNEPHYSIQUE, AVANCEIMPOTPP, MONTANTESPECE) values (%1, '1234567AM000', "
                           "'2018', '%2', 10, '1', '%3', '%4', '2', %5, 0, 0, %6)")
                .arg(number)
                .arg(QLatin1String(date), QLatin1String(identifier), QLatin1String(name))
                .arg(rebate)
                .arg(cash));
    };
    rebate(20, "2018-01-01", "0001234A", "ALPHA SARL", 100, 0);
    rebate(21, "2018-06-30", "0001234A", "ALPHA SARL", 250.5, 10);
    rebate(22, "2018-03-15", "0005678B", "BETA SA", 40, 0);
    rebate(23, "2018-07-01", "0005678B", "BETA SA", 999, 0); // after the period
    // An empty identifier, which refuses the whole run.
    rebate(24, "2018-02-01", "", "SANS IDENTIFIANT", 5, 0);
    // The dates default to the whole year. Each run sets them, clicks OK, and returns the texts of
    // the message boxes it accepted.
    const auto run = [&](const QString &from, const QString &to) {
        clickRibbon(QStringLiteral("Traitements et Outils"),
                    QStringLiteral("Création de l'annexe VI à partir des ristournes"));
        auto *w = qobject_cast<TFrmcreationannexeVI *>(frame->mdiArea()->activeSubWindow()->widget());
        EXPECT_NE(w, nullptr);
        if (!w)
            return QStringList();
        EXPECT_EQ(w->fromField()->date(), QDate(2018, 1, 1));
        EXPECT_EQ(w->toField()->date(), QDate(2018, 12, 31));
        w->fromField()->setDate(QDate::fromString(from, QStringLiteral("dd/MM/yyyy")));
        w->toField()->setDate(QDate::fromString(to, QStringLiteral("dd/MM/yyyy")));
        const QStringList said =
            acceptMessageBoxes([&] { QTest::mouseClick(w->okButton(), Qt::LeftButton); });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return said;
    };
    // Lists the written rows as number:identifier:rebates:cash, with amounts to three decimals.
    const auto written = [&] {
        auto query = dm.newQuery(QStringLiteral("annexevi"));
        query->setSql(QStringLiteral("select NUMEROORDRE, IDENTIFIANTBENEFICIAIRE, MONTANTRISTOURNES, "
                                     "MONTESPECEMARCHANDISE from ANNEXEVI where IDENTIFIANTBENEFICIAIRE is "
                                     "not null order by NUMEROORDRE"));
        query->open();
        QStringList rows;
        for (int row = 0; row < query->rowCount(); ++row)
            rows << QStringLiteral("%1:%2:%3:%4")
                        .arg(query->valueAt(row, 0).toString(), query->valueAt(row, 1).toString().trimmed())
                        .arg(query->valueAt(row, 2).toDouble(), 0, 'f', 3)
                        .arg(query->valueAt(row, 3).toDouble(), 0, 'f', 3);
        return rows.join(QLatin1Char(' '));
    };

    const QStringList refused = run(QStringLiteral("01/01/2018"), QStringLiteral("30/06/2018"));
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(
        refused[0].startsWith(QStringLiteral("La création de l'annexe VI est arrêtée ; aucune ligne "
                                             "n'a été écrite :\nRistourne N°24 du 01/02/2018 (tiers 10) : "
                                             "l'identifiant du bénéficiaire est vide.")))
        << refused[0].toStdString();
    // The refused run wrote nothing: only row 4 is there.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ANNEXEVI")).toInt(), 1);

    exec(QStringLiteral("update RISTOURNE set IDENTIFIANT='0009999C' where NUMERO=24"));
    // Rebates 20, 21, 22 and 24 are read; 23 falls after 30/06. They give three beneficiaries:
    // ALPHA 100 + 250.5 = 350.5, BETA 40, and 0009999C 5.
    EXPECT_EQ(run(QStringLiteral("01/01/2018"), QStringLiteral("30/06/2018")),
              QStringList{QStringLiteral("4 ristourne(s) lue(s), 3 ligne(s) écrite(s) dans l'Annexe VI.")});
    // Numbered after the row already there, amounts to the millime.
    EXPECT_EQ(written(),
              QStringLiteral("5:0001234A:350.500:10.000 6:0005678B:40.000:0.000 7:0009999C:5.000:0.000"));
    // Row 4 plus the three new rows.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ANNEXEVI where IDENTIFIANT='1234567AM000' and "
                                    "EXERCICE='2018'"))
                  .toInt(),
              4);
    // ALPHA's cash is summed, 0 + 10.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select MONTESPECEMARCHANDISE from ANNEXEVI where "
                                           "IDENTIFIANTBENEFICIAIRE starting with '0001234A'"))
                         .toDouble(),
                     10);
}

} // namespace
