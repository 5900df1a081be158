#include "journals/windows/JournalPrints.h"
#include "app/Subsystems.h"
#include "app/windows/TFrmmain.h"
#include "journals/JournalData.h"
#include "journals/windows/RebateWindows.h"
#include "report/windows/ReportPreview.h"
#include "tests/journals/JournalFixture.h"
#include "tests/report/ReportFixture.h"
#include "ui/DatasetGrid.h"
#include "ui/SelectionDialog.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

// The prints as the journals' print menus start them: a report window made by name from the registry,
// over a main window, with its dialogs answered by the user.
class JournalPrintsTest : public JournalFixture<ReportFixture> {
protected:
    JournalPrintsTest() {
        addSampleJournals();
        exec(QStringLiteral("insert into TIERS (CODE, NOMBENEFICIAIRE) values (10, 'ALPHA SARL')"));
        exec(QStringLiteral("insert into TIERS (CODE, NOMBENEFICIAIRE) values (11, 'BETA SA')"));
        registerJournalPrints(registry);
        frame = std::make_unique<TFrmmain>(dm, registry);
        frame->show();
    }

    // Makes a report window by name while `answer` handles each modal window that opens; the PDF text of
    // the preview it returns, or "null" when it returns none.
    QString print(const char *className, const std::function<void(QWidget *)> &answer = {}) {
        QWidget *made = nullptr;
        withModals([&] { made = registry.create(QLatin1String(className), *frame); }, answer);
        std::unique_ptr<QWidget> owned(made);
        auto *preview = qobject_cast<ReportPreview *>(made);
        if (!preview)
            return made ? QStringLiteral("not a preview") : QStringLiteral("null");
        const QString path = pdfPath(QLatin1String(className));
        EXPECT_TRUE(preview->saveAsPdf(path));
        return pdf::text(path);
    }

    // Runs an action that opens modal windows, handing each one to `answer` (which closes it); message
    // boxes are accepted and their texts kept.
    void withModals(const std::function<void()> &action, const std::function<void(QWidget *)> &answer) {
        QTimer timer;
        timer.setInterval(0);
        QPointer<QWidget> last;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || modal == last)
                return;
            last = modal;
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                messages << box->text();
                box->accept();
            } else if (answer) {
                answer(modal);
            } else {
                modal->close();
            }
        });
        timer.start();
        action();
        QCoreApplication::processEvents();
    }

    // Answers the period dialog with two dates and "OK"; any other modal is closed with Escape, leaving
    // its current row chosen.
    static std::function<void(QWidget *)> period(QDate from, QDate to, bool ok = true) {
        return [from, to, ok](QWidget *modal) {
            if (auto *dates = qobject_cast<TFrmSelDateDuAu *>(modal)) {
                dates->duEdit()->setDate(from);
                dates->auEdit()->setDate(to);
                for (QPushButton *b : dates->findChildren<QPushButton *>())
                    if (b->text() == (ok ? QStringLiteral("OK") : QStringLiteral("Annuler")))
                        QTest::mouseClick(b, Qt::LeftButton);
            } else if (auto *choice = qobject_cast<SelectionDialog *>(modal)) {
                // The name's title clicked, "BE" typed: BETA becomes current; Escape closes the dialog.
                DatasetGrid *grid = choice->grid();
                const int column = grid->datasetModel()->columnOf(QStringLiteral("Nom ou Raison Sociale"));
                QHeaderView *header = grid->horizontalHeader();
                QTest::mouseClick(
                    header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                           header->height() / 2));
                QTest::keyClicks(choice->searchBox(), QStringLiteral("BE"));
                QTest::keyClick(choice, Qt::Key_Escape);
            }
        };
    }

    WindowRegistry registry;
    std::unique_ptr<TFrmmain> frame;
    QStringList messages;
};

// The certificates print the current row of their journal's dataset; without one, a message and nothing.
TEST_F(JournalPrintsTest, CertificatesOfTheJournalsCurrentRow) {
    EXPECT_EQ(print("TFrmcertificat"), QStringLiteral("null"));
    EXPECT_EQ(messages.size(), 1);

    Dataset &headers = journalData(dm).iretenuerecap;
    headers.close();
    headers.setSql(QStringLiteral("select * from RTENUEALASOURCERECAP where codesociete=:code and "
                                  "exercice=:exercice Order by Numero"));
    headers.setScope(dm.activeScope());
    headers.open();
    headers.moveTo(1);
    const QString supplier = print("TFrmcertificat");
    EXPECT_TRUE(supplier.contains(QStringLiteral("Raison Sociale BETA SA"))) << supplier.toStdString();
    EXPECT_TRUE(supplier.contains(QStringLiteral("Retenues/Fres: F-201")));

    Dataset &clients = journalData(dm).iretenueclient;
    clients.close();
    clients.setSql(
        QStringLiteral("select * from retenueclient where codesociete=:code and exercice=:exercice "
                       "Order by Numero"));
    clients.setScope(dm.activeScope());
    clients.open();
    clients.moveTo(2);
    const QString client = print("TFrmcertificatclient");
    EXPECT_TRUE(client.contains(QStringLiteral("Nom ou Raison Sociale CLIENTTROIS SA")))
        << client.toStdString();
    EXPECT_TRUE(client.contains(QStringLiteral("Raison Sociale SOCIETE TEST")));
}

// A report asks for the period, then for a third party or a type; "Annuler" prints nothing.
TEST_F(JournalPrintsTest, ReportsAskForThePeriodAndTheChoice) {
    const QDate first(2018, 3, 1), last(2018, 3, 31);
    EXPECT_EQ(print("TFRMRETENUEPERIODIQUE", period(first, last, false)), QStringLiteral("null"));
    const QString periodic = print("TFRMRETENUEPERIODIQUE", period(first, last));
    EXPECT_TRUE(periodic.contains(QStringLiteral("Du: 01/03/2018 Au: 31/03/2018"))) << periodic.toStdString();
    EXPECT_TRUE(periodic.contains(QStringLiteral("HONORAIRES BETA")));

    // The third party searched by its name is the one the report lists.
    const QString byThirdParty = print("TFrmretenuetiers", period(first, last));
    EXPECT_TRUE(byThirdParty.contains(QStringLiteral("Bénéficiaire: BETA SA"))) << byThirdParty.toStdString();
    EXPECT_FALSE(byThirdParty.contains(QStringLiteral("ALPHA")));

    EXPECT_EQ(print("Tfrmretenuetype", [](QWidget *modal) { modal->close(); }), QStringLiteral("null"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

// The rebate journal's print menu shows its two reports in the main window.
TEST_F(JournalPrintsTest, RebatePrintMenuShowsAPreview) {
    QWidget *made = registry.create(QStringLiteral("Tfrmristourne"), *frame);
    auto *window = qobject_cast<Tfrmristourne *>(made);
    ASSERT_NE(window, nullptr);
    frame->showWindow(window);
    QStringList entries;
    for (QAction *a : window->printMenu()->actions())
        entries << a->text();
    EXPECT_EQ(entries, (QStringList{"Etat périodique des Ristournes", "Etat des Ristournes par Tier"}));
    withModals([&] { window->printMenu()->actions().first()->trigger(); },
               period(QDate(2018, 3, 1), QDate(2018, 3, 31)));
    ReportPreview *preview = nullptr;
    for (QMdiSubWindow *child : frame->mdiArea()->subWindowList())
        if (auto *p = qobject_cast<ReportPreview *>(child->widget()))
            preview = p;
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Ristournes Périodiques"));
    const QString path = pdfPath(QStringLiteral("rebates"));
    ASSERT_TRUE(preview->saveAsPdf(path));
    EXPECT_TRUE(pdf::text(path).contains(QStringLiteral("RISTDEUX SARL")));
}

struct CliRun {
    int exitCode;
    QString out, err;
};

CliRun runCli(const QStringList &arguments) {
    QProcess cli;
    cli.start(QStringLiteral(TALVANE_CLI), arguments);
    cli.waitForFinished(120000);
    return {cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1,
            QString::fromUtf8(cli.readAllStandardOutput()), QString::fromUtf8(cli.readAllStandardError())};
}

// talvane-cli certificate over a database of its own: the certificate of the marked company's header or
// client withholding as a PDF file; a missing number or a bad argument refused in French.
// The database of the certificate commands: the journals of JournalFixture, with `more` statements after.
void fillCertificateDatabase(const TestDatabase &db, const QStringList &more = {}) {
    TDatadeclaration module{subsystemInstallers()};
    module.connectDatabase(db.path());
    for (const QString &sql : QStringList{ReportFixture::companyStatement()} + sampleJournalRows() + more) {
        auto query = module.newQuery(QStringLiteral("fill"));
        query->setSql(sql);
        query->open();
    }
    module.commit();
}

TEST(CertificateCommand, WritesTheCertificateOrRefusesInFrench) {
    TestDatabase db;
    fillCertificateDatabase(db);
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("certificat.pdf"));
    struct Case {
        QStringList arguments;
        int exitCode;
        const char *expected; // in the PDF for a success, else in the error output
    } cases[] = {
        {{"--number", "1", "--pdf", pdf}, 0, "Raison Sociale ALPHA SARL"},
        {{"--number=2", "--client", "--pdf=" + pdf}, 0, "Nom ou Raison Sociale CLIENTDEUX SA"},
        {{"--number", "99", "--pdf", pdf}, 1, "Aucune retenue fournisseur N° 99"},
        {{"--number", "4", "--client", "--pdf", pdf}, 1, "Aucune retenue client N° 4"},
        {{"--pdf", pdf}, 2, "Usage : talvane-cli certificate"},
        {{"--number", "un", "--pdf", pdf}, 2, "« un » n'est pas un nombre entier"},
    };
    for (const Case &c : cases) {
        QFile::remove(pdf);
        const CliRun run = runCli(QStringList{"--database", db.path(), "certificate"} + c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.join(' ').toStdString() << run.err.toStdString();
        if (c.exitCode == 0)
            EXPECT_TRUE(pdf::text(pdf).contains(QString::fromUtf8(c.expected))) << c.expected;
        else
            EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.expected))) << run.err.toStdString();
    }
}

// A certificate that cannot be written whole (a full disk, a device) exits non-zero and leaves nothing,
// neither under its name nor as a temporary; one from absurd stored values is refused, naming the line, or
// printed readably.
TEST(CertificateCommand, NothingIsLeftOfACertificateThatCannotBeWrittenOrRead) {
    TestDatabase db;
    fillCertificateDatabase(
        db,
        {QStringLiteral("update RTENUEALASOURCE set MONTANTBRUT = 1e300 where NUMERO = 2"),
         QStringLiteral("update RTENUEALASOURCE set LIBELLERETENUE = 'HONO' || ascii_char(27) || 'RAIRES' "
                        "where NUMERO = 3"),
         QStringLiteral(
             "update RTENUEALASOURCERECAP set NOMBENEFICIARE = 'ALPHA' || ascii_char(10) || 'SARL' "
             "where NUMERO = 1")});
    QTemporaryDir out;
    const QString full = out.filePath(QStringLiteral("plein"));
    QDir(out.path()).mkpath(QStringLiteral("plein"));
    // A file system of one page of 4 kB, smaller than any certificate, where the test may mount one.
    const bool mounted =
        ::geteuid() == 0 &&
        QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=4k"), QStringLiteral("tmpfs"), full}) == 0;
    const struct {
        const char *what;
        QString number;
        QString pdf;
        int exitCode;
        const char *said; // in the error output, or in the PDF for a success
    } cases[] = {
        {"a device", "1", "/dev/full", 1, "n'est pas un fichier ordinaire"},
        {"a full disk", "1", full + "/certificat.pdf", 1, "No space left on device"},
        {"an amount of 1e300", "2", out.filePath("c2.pdf"), 1,
         "Retenue N° 2, ligne 1 : le montant MONTANTBRUT (1e+300) est trop grand pour être imprimé."},
        {"an escape in a label", "3", out.filePath("c3.pdf"), 1,
         "Retenue N° 3, ligne 1 : le champ LIBELLERETENUE contient un caractère de contrôle"},
        {"a line break in the name", "1", out.filePath("c1.pdf"), 0, "ALPHA[saut de ligne]SARL"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (QString::fromUtf8(c.what) == QLatin1String("a full disk") && !mounted)
            continue; // no file system to fill here
        const CliRun run =
            runCli({"--database", db.path(), "certificate", "--number", c.number, "--pdf", c.pdf});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        if (c.exitCode == 0) {
            EXPECT_TRUE(pdf::text(c.pdf).contains(QString::fromUtf8(c.said)))
                << pdf::text(c.pdf).toStdString();
            continue;
        }
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.said))) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        if (c.pdf != QLatin1String("/dev/full")) {
            EXPECT_FALSE(QFileInfo::exists(c.pdf));
        }
    }
    EXPECT_TRUE(QFileInfo(QStringLiteral("/dev/full")).exists() &&
                !QFileInfo(QStringLiteral("/dev/full")).isFile());
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"c1.pdf"});
    if (mounted) {
        EXPECT_TRUE(QDir(full).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QProcess::execute(QStringLiteral("umount"), {full});
    }
}

} // namespace
