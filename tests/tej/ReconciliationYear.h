#pragma once

#include "annexes/AnnexCreation.h"
#include "reference/BeneficiaryIdentifiers.h"
#include "tej/TejDeposits.h"
#include "tej/TejGeneration.h"

#include <QDate>
#include <functional>
#include <gtest/gtest.h>

// A fiscal year of the company 0001238LM000 (marked "O", year 2026) whose certificates were deposited in
// January, February and March, one modified and one cancelled by rectificatives, then its annexes created
// from the journal.
//
// A: two payments in two months; B: a payment modified after its deposit; C: a payment deleted after its
// deposit (its certificate cancelled). With the faults: D, a payment the platform never got (its third
// party lacks an e-mail); E, a certificate whose annex row the user removed; F, an annex row the user
// changed by a millime. Each fault makes one difference.
class ReconciliationYear {
public:
    struct Party {
        int code;
        const char *digits;
        const char *name;
        bool tejData; // email and phone given: its payments are certified
    };
    static constexpr Party kParties[] = {
        {1, "0000123", "ALPHA CONSEIL", true},  {2, "0868024", "BETA ETUDES", true},
        {3, "0451236", "GAMMA SERVICES", true}, {4, "0777001", "DELTA TRAVAUX", false},
        {5, "0123450", "EPSILON AUDIT", true},  {6, "0999990", "ZETA ARTISTES", true},
    };

    ReconciliationYear(TDatadeclaration &dm, std::function<void(const QString &)> exec, QString folder)
        : m_dm(dm), m_exec(std::move(exec)), m_folder(std::move(folder)) {}

    // A tax number with its right key letter, as a third party of the main establishment stores it.
    static QString taxNumber(const char *digits) {
        return QLatin1String(digits) + taxNumberKey(QLatin1String(digits)) + QStringLiteral("AM000");
    }
    static QString keyOf(const char *digits) {
        return beneficiaryKey(QStringLiteral("1"), taxNumber(digits));
    }

    void company() {
        m_exec(QStringLiteral(
            "insert into SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, RAISON_SOCIALE, "
            "EXERCICE, ACTIVEON) values ('0001238', 'L', 'M', '000', 'SOCIETE TEJ', 2026, 'O')"));
    }

    void thirdParties() {
        for (const Party &p : kParties) {
            m_exec(QStringLiteral("insert into TIERS (CODE, TYPEIDENTIFIANT, PHYSIQUEMORALE, IDENTIFIANT, "
                                  "NOMBENEFICIAIRE, ACTIVITE, ADRESSE) values (%1, '1', '2', '%2', '%3', "
                                  "'CONSEIL', '12 rue d''Alger')")
                       .arg(p.code)
                       .arg(taxNumber(p.digits), QLatin1String(p.name)));
            m_exec(
                QStringLiteral("insert into TEJTIERS (CODE, EMAIL, TELEPHONE) values (%1, %2, '71 000 000')")
                    .arg(p.code)
                    .arg(p.tejData ? QStringLiteral("'compta@exemple.tn'") : QStringLiteral("null")));
        }
    }

    // A payment of one line, its withholding as the journal stores it.
    void payment(int numero, int code, const char *date, int type, double gross, double rate,
                 const QString &company = QStringLiteral("0001238LM000")) {
        const Party &p = kParties[code - 1];
        m_exec(QStringLiteral(
                   "insert into RTENUEALASOURCERECAP (CODESOCIETE, EXERCICE, NUMERO, CODE, DATERETENUE, "
                   "TYPEIDENTIFIANT, IDENTIFIANT, PHYSIQUEMORALE, NOMBENEFICIARE, ADRESSE, ACTIVITE) "
                   "values ('%6', '2026', %1, %2, '%3', '1', '%4', '2', '%5', '12 rue d''Alger', 'CONSEIL')")
                   .arg(numero)
                   .arg(code)
                   .arg(QLatin1String(date), taxNumber(p.digits), QLatin1String(p.name), company));
        m_exec(
            QStringLiteral("insert into RTENUEALASOURCE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, CODE, "
                           "DATERETENUE, MONTANTBRUT, TAUX, MONTANTRETENUE) values ('%8', '2026', %1, %2, "
                           "%3, '%4', %5, %6, %7)")
                .arg(numero)
                .arg(type)
                .arg(code)
                .arg(QLatin1String(date))
                .arg(gross, 0, 'f', 3)
                .arg(rate, 0, 'f', 3)
                .arg(gross * rate / 100, 0, 'f', 3)
                .arg(company));
    }

    // The month's file written and deposited on the platform.
    void depositMonth(int month) {
        const TejResult r = generateTejFile(m_dm, {2026, month, m_folder});
        ASSERT_FALSE(r.file.isEmpty()) << r.message.toStdString();
        markTejFile(m_dm, QStringLiteral("0001238L"), tejMonthKey(2026, month), true);
    }

    void build(bool faults) {
        thirdParties();
        payment(1, 1, "2026-01-10", 4, 1000, 15);
        payment(3, 3, "2026-01-20", 4, 500, 15);
        if (faults)
            payment(6, 6, "2026-01-25", 7, 400, 5);
        depositMonth(1);
        payment(2, 2, "2026-02-14", 7, 1000, 5);
        depositMonth(2);
        payment(4, 1, "2026-03-03", 4, 2000, 15);
        if (faults) {
            payment(5, 4, "2026-03-09", 4, 700, 15);
            payment(7, 5, "2026-03-12", 4, 800, 15);
        }
        depositMonth(3);
        // B's payment corrected after its deposit: the February rectificative modifies it.
        m_exec(QStringLiteral(
            "update RTENUEALASOURCE set MONTANTBRUT = 1200, MONTANTRETENUE = 60 where NUMERO = 2"));
        depositMonth(2);
        // C's payment deleted after its deposit: the January rectificative cancels it.
        m_exec(QStringLiteral("delete from RTENUEALASOURCE where NUMERO = 3"));
        m_exec(QStringLiteral("delete from RTENUEALASOURCERECAP where NUMERO = 3"));
        depositMonth(1);

        const AnnexCreationResult created = createAnnexes(m_dm, QDate(2026, 1, 1), QDate(2026, 12, 31));
        ASSERT_EQ(created.skipped.size(), 0u);
        if (faults) {
            m_exec(QStringLiteral("delete from ANNEXEII where IDENTIFIANTBENEFICIAIRE starting with '%1'")
                       .arg(taxNumber("0123450").left(8)));
            m_exec(QStringLiteral("update ANNEXEII set RETENUESOPERES = RETENUESOPERES + 0.001 where "
                                  "IDENTIFIANTBENEFICIAIRE starting with '%1'")
                       .arg(taxNumber("0999990").left(8)));
        }
    }

private:
    TDatadeclaration &m_dm;
    std::function<void(const QString &)> m_exec;
    QString m_folder;
};
