#include "tej/windows/TejReconciliationWindow.h"
#include "annexes/windows/AnnexBrowseWindow.h"
#include "annexes/windows/AnnexEditWindow.h"
#include "app/windows/SubsystemWindows.h"
#include "data/Dataset.h"
#include "declaration/windows/TFrmgenerationdeclaration.h"
#include "journals/windows/JournalEditWindow.h"
#include "journals/windows/TFrmsaisie.h"
#include "report/windows/ReportPreview.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/tej/ReconciliationYear.h"
#include "ui/WindowExtensions.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

namespace {

class TejReconciliationWindowTest : public MainWindowFixture {
protected:
    TejReconciliationWindowTest() {
        year.company();
        dm.activeCompany = {QStringLiteral("0001238LM000"), QStringLiteral("2026"),
                            QStringLiteral("SOCIETE TEJ"), QStringLiteral("RUE DE TUNIS"),
                            QStringLiteral("COMMERCE")};
        WindowExtensions::global().clear();
        installSubsystemWindows(registry, WindowExtensions::global());
    }
    ~TejReconciliationWindowTest() override { WindowExtensions::global().clear(); }

    // The grid's row (as shown) of a beneficiary.
    static int rowOf(TejReconciliationWindow &w, const char *digits) {
        QAbstractItemModel *m = w.differences()->model();
        const QString shown = beneficiaryKeyShown(ReconciliationYear::keyOf(digits));
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 2).data().toString() == shown)
                return r;
        return -1;
    }
    static void doubleClickRow(TejReconciliationWindow &w, int row) {
        QTableView *grid = w.differences();
        const QRect cell = grid->visualRect(grid->model()->index(row, 3));
        // As a hand does it: the first click selects the row, the second opens it.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    QTemporaryDir folder;
    ReconciliationYear year{dm, [this](const QString &sql) { exec(sql); }, folder.path()};
};

} // namespace

// Opened from the ribbon: the three differences, found by typing in the search box, sorted by a click on
// a column's title; a double click opens the annex row behind one and the journal payment behind another;
// the print saves as a PDF.
TEST_F(TejReconciliationWindowTest, ListsSearchesSortsOpensAndPrints) {
    year.build(true);
    showFrame();
    clickRibbon(QStringLiteral("Retenues Quotidiènnes"), QStringLiteral("Rapprochement TEJ"));
    auto *w = frame->findChild<TejReconciliationWindow *>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->differences()->model()->rowCount(), 3);
    EXPECT_EQ(w->tabs()->tabText(0), QStringLiteral("Différences (3)"));
    EXPECT_TRUE(w->summaryLabel()->text().contains(QStringLiteral("3 différence(s)")));

    // Searched as one types: one beneficiary by its digits, then none.
    QTest::keyClicks(w->searchBox(), QStringLiteral("0777001"));
    ASSERT_EQ(w->differences()->model()->rowCount(), 1);
    EXPECT_EQ(w->differences()->model()->index(0, 0).data().toString(), QStringLiteral("Sans certificat"));
    QTest::keyClicks(w->searchBox(), QStringLiteral("9"));
    EXPECT_EQ(w->differences()->model()->rowCount(), 0);
    w->searchBox()->clear();
    EXPECT_EQ(w->differences()->model()->rowCount(), 3);

    // Sorted by the certificates' withholding as numbers: 0 < 20,000 < 120,000.
    QHeaderView *header = w->differences()->horizontalHeader();
    QTest::mouseClick(
        header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(8) + header->sectionSize(8) / 2, header->height() / 2));
    QAbstractItemModel *shown = w->differences()->model();
    EXPECT_EQ(shown->index(0, 8).data().toString(), QStringLiteral("0,000"));
    EXPECT_EQ(shown->index(1, 8).data().toString(), QStringLiteral("20,000"));
    EXPECT_EQ(shown->index(2, 8).data().toString(), QStringLiteral("120,000"));

    // The beneficiary without certificate: its Annex II row, in its edit window.
    ASSERT_GE(rowOf(*w, "0777001"), 0);
    doubleClickRow(*w, rowOf(*w, "0777001"));
    auto *annex = frame->findChild<AnnexBrowseWindow *>();
    ASSERT_NE(annex, nullptr);
    EXPECT_TRUE(annex->dataset()
                    .text(QStringLiteral("IDENTIFIANTBENEFICIAIRE"))
                    .startsWith(ReconciliationYear::taxNumber("0777001").left(8)));
    EXPECT_NE(frame->findChild<AnnexEditWindow *>(), nullptr);

    // The certificate without annex row, chosen with the keys: the payment it was made from, N°Ordre 7, in
    // its edit window.
    w->differences()->setFocus();
    w->differences()->setCurrentIndex(w->differences()->model()->index(0, 0));
    const int target = rowOf(*w, "0123450");
    ASSERT_GE(target, 0);
    for (int row = 0; row < target; ++row)
        QTest::keyClick(w->differences(), Qt::Key_Down);
    ASSERT_EQ(w->differences()->currentIndex().row(), target);
    QTest::keyClick(w->differences(), Qt::Key_Return);
    auto *journal = frame->findChild<TFrmsaisie *>();
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(journal->dataset().value(QStringLiteral("NUMERO")).toInt(), 7);
    EXPECT_NE(frame->findChild<JournalEditWindow *>(), nullptr);

    // Printed: the preview saves the report as a PDF.
    auto *preview = qobject_cast<ReportPreview *>(w->print());
    ASSERT_NE(preview, nullptr);
    // The differences, then the totals of every recap line and of the year.
    QStringList printed;
    for (const report::Band &band : preview->report().details)
        for (const report::Item &item : band.items)
            printed << item.text;
    for (const char *text : {"Sans certificat", "Totaux par ligne du tableau récapitulatif", "Ligne 021",
                             "Ligne 030", "Année (lignes comparées)"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(text))) << text;
    const QString pdf = folder.filePath(QStringLiteral("rapprochement.pdf"));
    ASSERT_TRUE(preview->saveAsPdf(pdf));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
    preview->close();
}

// The declaration files window says how many differences remain and opens the reconciliation on request;
// once the year agrees it says so.
TEST_F(TejReconciliationWindowTest, TheDeclarationFilesWindowSaysWhatRemains) {
    year.build(true);
    showFrame();
    clickRibbon(QStringLiteral("Annexes"), QStringLiteral("Génération Fichiers"));
    auto *generation = frame->findChild<TFrmgenerationdeclaration *>();
    ASSERT_NE(generation, nullptr);
    ASSERT_EQ(generation->summaryLabels().size(), 1);
    EXPECT_EQ(
        generation->summaryLabels().front()->text(),
        QStringLiteral("Rapprochement TEJ : 3 différences restent entre les certificats déposés de 2026 et "
                       "les annexes."));
    QTest::mouseClick(generation->summaryButtons().front(), Qt::LeftButton);
    auto *w = frame->findChild<TejReconciliationWindow *>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->reconciliation().lines.size(), 3u);
}
