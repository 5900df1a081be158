#include "tests/app/ReferenceFixture.h"

#include "data/Dataset.h"
#include "journals/windows/JournalPrints.h"
#include "journals/windows/RebateWindows.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// The rebate journal opened from the main window over the active company and year.
class RebateWindowsTest : public ReferenceFixture {
protected:
    void SetUp() override {
        registerJournalPrints(registry);
        showFrame();
        addThirdParty(10, QStringLiteral("ALPHA SARL"), QStringLiteral("1"), QStringLiteral("0001234A"));
        // A rebate of another company: the numbering goes on from it.
        exec(QStringLiteral("insert into RISTOURNE (NUMERO, CODE, CODESOCIETE, EXERCICE, NOMBENEFICIARE) "
                            "values (7, 10, '7654321BN000', '2018', 'AUTRE')"));
    }

    Tfrmristourne *open() {
        clickRibbon(QStringLiteral("Retenues Quotidiènnes"), QStringLiteral("Ristournes Commerciales"));
        QMdiSubWindow *child = frame->mdiArea()->activeSubWindow();
        return child ? qobject_cast<Tfrmristourne *>(child->widget()) : nullptr;
    }

    static void click(QWidget *w, const char *caption) {
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text() == QLatin1String(caption) || b->toolTip() == QLatin1String(caption)) {
                QTest::mouseClick(b, Qt::LeftButton);
                break;
            }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static TFrmristournemaj *editWindow() {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *e = qobject_cast<TFrmristournemaj *>(w); e && e->isVisible())
                return e;
        return nullptr;
    }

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
    int number = 8;
    for (const Case &c : cases) {
        click(window, "Ajouter");
        TFrmristournemaj *edit = editWindow();
        ASSERT_NE(edit, nullptr) << c.what;
        EXPECT_EQ(edit->windowTitle(), QStringLiteral("Saisie des Ristournes Commerciales"));
        enter(edit, "Code Tiers", QStringLiteral("10"));
        EXPECT_EQ(dm.IRISTOURNE.text(QStringLiteral("NOMBENEFICIARE")).trimmed(),
                  QStringLiteral("ALPHA SARL"));
        enter(edit, "Montant Ristourne", QStringLiteral("150.5"));
        if (c.f10)
            QTest::keyClick(edit->editor(QStringLiteral("Montant Ristourne")), Qt::Key_F10);
        click(edit, c.button);
        EXPECT_EQ(editWindow(), nullptr) << c.what;
        const QString row = QStringLiteral("from RISTOURNE where NUMERO = %1").arg(number);
        EXPECT_EQ(scalar("select count(*) " + row).toInt(), c.kept ? 1 : 0) << c.what;
        if (!c.kept)
            continue;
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

} // namespace
