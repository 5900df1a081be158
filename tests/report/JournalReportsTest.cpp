#include "journals/JournalReports.h"
#include "data/AppError.h"
#include "journals/WithholdingCertificate.h"
#include "report/ReportRenderer.h"
#include "report/TableReport.h"
#include "tests/journals/JournalFixture.h"
#include "tests/report/ReportFixture.h"

#include <QRegularExpression>

namespace {

const QStringList kSupplierNames{"ALPHA", "BETA", "GAMMA", "AUTRE"};
const QStringList kClientNames{"CLIENTUN", "CLIENTDEUX", "CLIENTTROIS", "CLIENTAUTRE"};
const QStringList kRebateNames{"RISTUN", "RISTDEUX", "RISTAVANT", "RISTAPRES", "RISTAUTRE"};

ReportPeriod period(int fromMonth, int fromDay, int toMonth, int toDay) {
    const QDate from(2018, fromMonth, fromDay), to(2018, toMonth, toDay);
    return {from, to, from.toString(QStringLiteral("dd/MM/yyyy")), to.toString(QStringLiteral("dd/MM/yyyy"))};
}

class JournalReportsTest : public JournalFixture<ReportFixture> {
protected:
    JournalReportsTest() { addSampleJournals(); }

    // The text of a report rendered to PDF.
    QString rendered(const report::Report &r, const QString &name) {
        const QString path = pdfPath(name);
        QString error;
        EXPECT_TRUE(report::renderToPdf(r, path, &error)) << error.toStdString();
        return pdf::text(path);
    }
    QString member(const char *className, const ReportPeriod &p, const QVariant &chosen = {}) {
        const JournalReportMember *m = journalReportMember(QLatin1String(className));
        EXPECT_NE(m, nullptr) << className;
        return m ? rendered(journalReport(dm, *m, dm.activeScope(), p, chosen), QLatin1String(className))
                 : QString();
    }
    // The names of `all` a text shows.
    static QStringList shown(const QString &text, const QStringList &all) {
        QStringList names;
        for (const QString &name : all)
            if (text.contains(name + QLatin1Char(' ')))
                names << name;
        return names;
    }
};

// Every member of the family over the company's journals: the rows each selects (both bounds included,
// other companies and years left out), its title and the differences of its heading.
TEST_F(JournalReportsTest, EachMemberSelectsItsRowsUnderItsHeading) {
    const ReportPeriod march = period(3, 1, 3, 31), april = period(4, 1, 4, 30);
    struct Case {
        const char *className;
        ReportPeriod period;
        int chosen; // third party or type, 0 for none
        QStringList names;
        QStringList texts; // besides the period
    } cases[] = {
        {"TFRMRETENUEPERIODIQUE", march, 0, {"ALPHA", "BETA"}, {"Etat Périodique des Retenues à la Source"}},
        {"TFrmretenuesdeclares", march, 0, {}, {"à la Source déclarées", "Date Dec."}},
        {"TFrmretenuesdeclares", april, 0, {"BETA"}, {"31/03/2018 15/04/2018"}},
        {"TFrmretenueseninstance", march, 0, {"ALPHA"}, {"à la Source non déclarées"}},
        {"TFrmretenueseninstance", april, 0, {"GAMMA"}, {}},
        {"TFrmretenuetiers",
         march,
         10,
         {"ALPHA"},
         {"Bénéficiaire: ALPHA SARL", "RUE UN ALPHA", "Identifiant 0001234A"}},
        {"TFrmretenuetype",
         march,
         2,
         {"ALPHA", "BETA"},
         {"Type: HONORAIRES ALPHA", "Nom du bénéficiaire", "Totaux:"}},
        {"TFRMRETENUEPERIODIQUEclient", march, 0, {"CLIENTUN", "CLIENTDEUX"}, {"Nets Servis"}},
        {"Tfrmretenuesdeclareesclient", april, 0, {"CLIENTDEUX"}, {}},
        {"Tfrmretenuenondeclareesclient", march, 0, {"CLIENTUN"}, {}},
        {"Tfrmretenuenondeclareesclient", april, 0, {"CLIENTTROIS"}, {}},
        {"Tfrmretenueclient", april, 20, {"CLIENTTROIS"}, {"Bénéficiaire: CLIENTTROIS SA"}},
        {"Tfrmretenuetypeclient", march, 5, {"CLIENTDEUX"}, {"Type: LOYERS CLIENTDEUX"}},
    };
    for (const Case &c : cases) {
        const QString text = member(c.className, c.period, c.chosen ? QVariant(c.chosen) : QVariant());
        const bool client = QString::fromLatin1(c.className).contains(QLatin1String("client"));
        EXPECT_EQ(shown(text, client ? kClientNames : kSupplierNames), c.names) << c.className;
        EXPECT_TRUE(text.contains(report::periodHeading(c.period.fromText, c.period.toText).simplified()))
            << c.className;
        for (const QString &t : c.texts)
            EXPECT_TRUE(text.contains(t)) << c.className << ": " << t.toStdString() << "\n"
                                          << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Page: 1"))) << c.className;
    }
}

// The periodic report: a row per line with its header's date and name, rates with two decimals under
// "Taux" in every member, nets and sums.
TEST_F(JournalReportsTest, PeriodicRowsRatesAndSums) {
    const QString text = member("TFRMRETENUEPERIODIQUE", period(3, 1, 3, 31));
    EXPECT_EQ(pdf::lineWith(text, QStringLiteral("LOYERS ALPHA")),
              QStringLiteral("01/03/2018 0001234A ALPHA SARL LOYERS ALPHA 333.333 1.50 5.000 328.333"));
    EXPECT_EQ(pdf::lineWith(text, QStringLiteral("HONORAIRES BETA")),
              QStringLiteral("31/03/2018 0005678B BETA SA HONORAIRES BETA 500.000 15.00 75.000 425.000"));
    EXPECT_TRUE(text.contains(QStringLiteral("2 033.333 240.000 1 793.333"))) << text.toStdString();
    // Every member of both journals over the year: 1.5 as "1.50", 15 as "15.00".
    const QRegularExpression rate(QStringLiteral("\\d\\.\\d{3} (1\\.50|15\\.00) \\d"));
    for (const JournalReportMember &m : journalReportMembers()) {
        if (m.side == JournalSide::Rebate)
            continue;
        const bool client = m.side == JournalSide::Client;
        const QVariant chosen = m.choice == JournalChoice::ThirdParty        ? QVariant(client ? 20 : 10)
                                : m.choice == JournalChoice::WithholdingType ? QVariant(client ? 2 : 5)
                                                                             : QVariant();
        const QString all = rendered(journalReport(dm, m, dm.activeScope(), period(1, 1, 12, 31), chosen),
                                     QStringLiteral("rates"));
        EXPECT_TRUE(all.contains(rate)) << m.className << all.toStdString();
    }
}

// The rebate reports keep the rows dated on both bounds and leave the others and other companies out.
TEST_F(JournalReportsTest, RebateReportsOverBothBounds) {
    const QString periodic = member("Tfrmristourneperiodique", period(3, 1, 3, 31));
    EXPECT_EQ(shown(periodic, kRebateNames), (QStringList{"RISTUN", "RISTDEUX"}));
    EXPECT_EQ(pdf::lineWith(periodic, QStringLiteral("RISTUN")),
              QStringLiteral("01/03/2018 0001234A RISTUN SARL 1 000.000 100.000 10.000 50.000"));
    EXPECT_TRUE(periodic.contains(QStringLiteral("3 000.000 300.000 30.000 50.000")))
        << periodic.toStdString();
    EXPECT_TRUE(periodic.contains(QStringLiteral("Etat Périodique des Ristournes")));

    const QString byThirdParty = member("Tfrmristournetiers", period(3, 1, 3, 31), 10);
    EXPECT_TRUE(byThirdParty.contains(QStringLiteral("Bénéficiaire: RISTUN SARL")))
        << byThirdParty.toStdString();
    EXPECT_EQ(pdf::lineWith(byThirdParty, QStringLiteral("31/03/2018 200")),
              QStringLiteral("2 31/03/2018 200.000"));
    EXPECT_TRUE(byThirdParty.contains(QStringLiteral("300.000")));
    EXPECT_FALSE(byThirdParty.contains(QStringLiteral("28/02/2018")));
    EXPECT_FALSE(byThirdParty.contains(QStringLiteral("01/04/2018")));
}

// The supplier certificate: the marked company pays, three detail rows with their nets, the header's
// totals, the invoice lists of the lines, the beneficiary and the date.
TEST_F(JournalReportsTest, SupplierCertificate) {
    const QString text =
        rendered(supplierCertificate(dm, dm.activeScope(), 1), QStringLiteral("certificate"));
    for (const char *expected : {"République Tunisiènne",
                                 "Ministère des Finances",
                                 "CERTIFICAT DE RETENUE A LA SOURCE",
                                 "Organisme Payeur",
                                 "Nom ou Raison Sociale SOCIETE TEST",
                                 "Adresse RUE DE MARSEILLE TUNIS",
                                 "Identification Fiscale 1234567AM000",
                                 "Détails des Retenues",
                                 "Montants Ret.",
                                 "HONORAIRES ALPHA 1 000.000 15.00 150.000 850.000",
                                 "LOYERS ALPHA 333.333 1.50 5.000 328.333",
                                 "COMMISSIONS ALPHA 200.000 5.00 10.000 190.000",
                                 "Totaux 1 533.333 165.000 1 368.333",
                                 "Retenues/Fres: F-101 F-102",
                                 "Raison Sociale ALPHA SARL",
                                 "Identification Fiscale 0001234A",
                                 "Fait à ..................., le 01/03/2018",
                                 "Cachet & Signature de l'Organisme Payeur",
                                 "Cachet & Signature du bénéficiaire",
                                 "par la loi pour toute inexactitude"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_EQ(pdf::lineWith(text, QStringLiteral("Retenues/Fres:")).simplified(),
              QStringLiteral("Retenues/Fres: F-101 F-102"));

    // Without a marked company the company block is empty and the rest prints.
    exec(QStringLiteral("update SOCIETE set ACTIVEON = 'N'"));
    const QString unmarked =
        rendered(supplierCertificate(dm, dm.activeScope(), 1), QStringLiteral("unmarked"));
    EXPECT_FALSE(unmarked.contains(QStringLiteral("SOCIETE TEST")));
    EXPECT_TRUE(unmarked.contains(QStringLiteral("Raison Sociale ALPHA SARL")));
}

// Lines withholding half millimes: each line is printed rounded, and the totals are the sums of the lines
// as printed (200.013 + 190.013 = 390.026, where the unrounded sum would print 390.025). A withholding
// label longer than its column is printed whole, on several lines: types 4, 5 and 6 differ at their end.
TEST_F(JournalReportsTest, CertificateTotalsAreTheSumsOfItsPrintedLinesAndLabelsAreWhole) {
    const QString line = QStringLiteral(
        "insert into RTENUEALASOURCE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, CODE, DATERETENUE, "
        "LIBELLERETENUE, MONTANTBRUT, TAUX, MONTANTRETENUE) values ('1234567AM000', '2018', 9, %1)");
    exec(QStringLiteral("insert into RTENUEALASOURCERECAP (CODESOCIETE, EXERCICE, NUMERO, DATERETENUE, CODE, "
                        "NOMBENEFICIARE, MONTANTBRUT, MONTANTRETENUE) values ('1234567AM000', '2018', 9, "
                        "'2018-03-05', 10, 'ALPHA SARL', 2600.1730, 390.025)"));
    exec(line.arg(QStringLiteral("4, 10, '2018-03-05', 'Honoraires, commissions, courtages, loyers et "
                                 "rémunérations des activités non commerciales servis aux personnes "
                                 "résidentes et établies en Tunisie', 1333.4200, 15, 200.0125")));
    exec(line.arg(QStringLiteral("5, 10, '2018-03-05', 'COMMISSIONS', 1266.7530, 15, 190.0125")));
    const QString text = rendered(supplierCertificate(dm, dm.activeScope(), 9), QStringLiteral("halves"));
    EXPECT_TRUE(text.contains(QStringLiteral("COMMISSIONS 1 266.753 15.00 190.013 1 076.740")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Totaux 2 600.173 390.026 2 210.147"))) << text.toStdString();
    EXPECT_TRUE(text.simplified().contains(QStringLiteral("servis aux personnes résidentes et établies en "
                                                          "Tunisie")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("…")));
}

// The client certificate: the client pays, the company benefits; one detail row, the row's totals and list.
TEST_F(JournalReportsTest, ClientCertificate) {
    const QString text = rendered(clientCertificate(dm, dm.activeScope(), 1), QStringLiteral("client"));
    for (const char *expected :
         {"Certificat de Retenue à la Source", "Nom ou Raison Sociale CLIENTUN SA", "Adresse RUE CLIENTUN",
          "Montants Retenues", "HONORAIRES CLIENTUN 2 000.000 1.50 30.000 1 970.000",
          "Totaux 2 000.000 30.000 1 970.000", "Retenues/Fres: FC-1", "Raison Sociale SOCIETE TEST",
          "Identification Fiscale 1234567AM000", "Fait à ..................., le 01/03/2018"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // "Organisme Payeur" only in the signature caption: the client's block has no heading.
    EXPECT_EQ(text.count(QStringLiteral("Organisme Payeur")), 1);
    EXPECT_LT(text.indexOf(QStringLiteral("CLIENTUN SA")), text.indexOf(QStringLiteral("SOCIETE TEST")));
}

// A number with no withholding of the company and year is refused in French, whatever the side.
TEST_F(JournalReportsTest, MissingWithholdingIsRefused) {
    const std::pair<const char *, std::function<void()>> cases[] = {
        {"retenue fournisseur N° 99", [&] { supplierCertificate(dm, dm.activeScope(), 99); }},
        {"retenue fournisseur N° 1",
         [&] {
             supplierCertificate(dm, {"1234567AM000", "2017"}, 1);
         }},
        {"retenue client N° 4", [&] { clientCertificate(dm, dm.activeScope(), 4); }},
    };
    for (const auto &[message, run] : cases) {
        try {
            run();
            ADD_FAILURE() << message;
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(message))) << e.message().toStdString();
        }
    }
}

} // namespace
