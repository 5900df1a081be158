#include "tests/app/ReferenceFixture.h"

#include "annexes/AnnexData.h"
#include "annexes/windows/AnnexBrowseWindow.h"
#include "data/Dataset.h"
#include "reference/windows/ReferencePickers.h"
#include "report/ReportLayout.h"
#include "report/windows/ReportPreview.h"
#include "ui/DatasetGrid.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// The traps of a working day that belong to no one window: the pickers, the frame's windows and title,
// the previews.
class WorkingDayTest : public ReferenceFixture {
protected:
    void SetUp() override {
        registerAnnexWindows(registry);
        showFrame();
    }
    AnnexBrowseWindow *openAnnex(const char *number) {
        clickRibbon(QStringLiteral("Annexes"), QString::fromLatin1(number));
        QMdiSubWindow *child = frame->mdiArea()->activeSubWindow();
        return child ? qobject_cast<AnnexBrowseWindow *>(child->widget()) : nullptr;
    }
    void addAnnexVIRow(int number, const char *name, double amount) {
        exec(QStringLiteral("insert into ANNEXEVI (IDENTIFIANT, EXERCICE, NUMEROORDRE, RAISONSOCIALE, "
                            "MONTANTRISTOURNES) values ('1234567AM000', '2018', %1, '%2', %3)")
                 .arg(number)
                 .arg(QLatin1String(name))
                 .arg(amount, 0, 'f', 3));
    }
};

// Enter picks the current row in each selection dialog, from its grid and from its search box.
TEST_F(WorkingDayTest, EnterPicksInEachPicker) {
    addThirdParty(10, QStringLiteral("ALPHA"));
    addThirdParty(20, QStringLiteral("BETA"));
    exec(QStringLiteral("insert into PERSONNEL (MATRICULE, NOMPRENOM) values ('A1', 'PREMIER')"));
    exec(QStringLiteral("insert into PERSONNEL (MATRICULE, NOMPRENOM) values ('B2', 'SECOND')"));
    struct Case {
        const char *what;
        ReferenceList list;
        const char *key;
        QVariant chosen;
    };
    const Case cases[] = {
        {"tiers", ReferenceList::ThirdParties, "CODE", 20},
        {"types", ReferenceList::WithholdingTypes, "NUMEROTYPE", 2},
        {"personnel", ReferenceList::Personnel, "MATRICULE", "B2"},
    };
    for (const Case &c : cases) {
        for (const bool fromSearch : {false, true}) {
            const auto rows = newReferenceChoice(dm, c.list);
            SelectionDialog *dialog = newReferenceDialog(*rows, c.list, nullptr);
            if (fromSearch && !dialog->searchBox()) {
                delete dialog;
                continue;
            }
            QPointer<SelectionDialog> guard(dialog);
            dialog->show();
            QTest::keyClick(dialog->grid(), Qt::Key_Down);
            QWidget *target = fromSearch ? static_cast<QWidget *>(dialog->searchBox()) : dialog->grid();
            QTest::keyClick(target, Qt::Key_Return);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(guard.isNull() || !guard->isVisible()) << c.what << fromSearch;
            EXPECT_EQ(guard ? guard->result() : QDialog::Accepted, QDialog::Accepted) << c.what;
            EXPECT_EQ(rows->value(QLatin1String(c.key)).toString(), c.chosen.toString()) << c.what;
            delete guard.data();
        }
    }
}

// Two windows on one annex share its rows: the one left open keeps them when the other closes. The title
// of the frame names the window shown, never those closed.
TEST_F(WorkingDayTest, ASecondWindowOnAnAnnexKeepsItsRowsAndTheTitleNamesOnlyTheOpenWindow) {
    addAnnexVIRow(1, "ALPHA", 50000);
    addAnnexVIRow(2, "BETA", 12.5);
    AnnexBrowseWindow *first = openAnnex("6");
    AnnexBrowseWindow *second = openAnnex("6");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    EXPECT_EQ(second->grid()->model()->rowCount(), 2);
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(second->dataset().isOpen());
    EXPECT_EQ(second->grid()->model()->rowCount(), 2);
    EXPECT_EQ(second->dataset().text(QStringLiteral("RAISONSOCIALE")).trimmed(), QStringLiteral("ALPHA"));

    AnnexBrowseWindow *other = openAnnex("2");
    ASSERT_NE(other, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Talvane 2018 - [%1]").arg(other->windowTitle()));
    other->close();
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->mdiArea()->subWindowList().size(), 0);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Talvane 2018"));
    EXPECT_FALSE(annexData(dm).IannexeVI.isOpen()); // the last window over the annex closed it
}

// A preview closed gives the keyboard back to the window that opened it, not to another one.
TEST_F(WorkingDayTest, APreviewClosedReturnsToTheWindowThatOpenedIt) {
    AnnexBrowseWindow *annexII = openAnnex("2");
    AnnexBrowseWindow *annexV = openAnnex("5");
    ASSERT_NE(annexII, nullptr);
    ASSERT_NE(annexV, nullptr);
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));

    // A preview of its own over the window (the annex prints), then one in the frame (the journal prints).
    for (const bool inFrame : {false, true}) {
        frame->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(annexV->parentWidget()));
        report::Report report;
        report.caption = QStringLiteral("Aperçu");
        ReportPreview *preview = nullptr;
        if (inFrame) {
            preview = new ReportPreview(report);
            frame->showWindow(preview);
        } else {
            preview = showReportPreview(report, annexV);
        }
        QCoreApplication::processEvents();
        preview->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        EXPECT_EQ(frame->mdiArea()->activeSubWindow(), annexV->parentWidget()) << inFrame;
        EXPECT_TRUE(annexV->isAncestorOf(QApplication::focusWidget()) ||
                    QApplication::focusWidget() == annexV)
            << inFrame;
    }
}

} // namespace
