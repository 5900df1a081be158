#pragma once

#include "tej/TejDeposits.h"
#include "tej/TejGeneration.h"
#include "tests/support/DataModuleFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}

inline QByteArray readBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The certificates of a file, each as its XML text, in file order.
inline QStringList certificatesOf(const QByteArray &xml) {
    QStringList out;
    static const QRegularExpression certificate(QStringLiteral("<Certificat>.*?</Certificat>"),
                                                QRegularExpression::DotMatchesEverythingOption);
    auto it = certificate.globalMatch(QString::fromUtf8(xml));
    while (it.hasNext())
        out << it.next().captured(0);
    return out;
}

// A database holding the marked company 0001238LM000 and the journal of March 2026 to fill, with the
// folder the files go into.
class TejFixture : public DataModuleFixture {
protected:
    TejFixture() {
        exec(QStringLiteral(
            "insert into SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, RAISON_SOCIALE, "
            "EXERCICE, ACTIVEON) values ('0001238', 'L', 'M', '000', 'SOCIETE TEJ', 2026, 'O')"));
    }

    // A third party with its TEJ data; email and phone may be empty (left null).
    void thirdParty(int code, const QString &email, const QString &birth = {}, const QString &country = {},
                    const QString &resident = {}) {
        // The TEJ data follow their third party, which must exist.
        exec(QStringLiteral("update or insert into TIERS (CODE) values (%1) matching (CODE)").arg(code));
        exec(QStringLiteral(
                 "insert into TEJTIERS (CODE, EMAIL, TELEPHONE, DATENAISSANCE, PAYS, RESIDENT) values "
                 "(%1, %2, '71 000 000', %3, %4, %5)")
                 .arg(code)
                 .arg(quoted(email), quoted(birth), quoted(country), quoted(resident)));
    }
    // A journal header of the company (or of another establishment), fiscal year 2026.
    void header(int numero, int code, const QString &date, const QString &typeId, const QString &identifier,
                const QString &person, const QString &name,
                const QString &company = QStringLiteral("0001238LM000")) {
        exec(QStringLiteral(
                 "insert into RTENUEALASOURCERECAP (CODESOCIETE, EXERCICE, NUMERO, CODE, DATERETENUE, "
                 "TYPEIDENTIFIANT, IDENTIFIANT, PHYSIQUEMORALE, NOMBENEFICIARE, ADRESSE, ACTIVITE) "
                 "values ('%8', '2026', %1, %2, '%3', '%4', '%5', '%6', '%7', "
                 "'12 rue d''Alger', 'CONSEIL')")
                 .arg(numero)
                 .arg(code)
                 .arg(date, typeId, identifier, person,
                      QString(name).replace(QLatin1String("'"), QLatin1String("''")), company));
    }
    void line(int numero, int type, double gross, double rate,
              const QString &company = QStringLiteral("0001238LM000")) {
        exec(QStringLiteral("insert into RTENUEALASOURCE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, CODE, "
                            "MONTANTBRUT, TAUX, MONTANTRETENUE) values ('%6', '2026', %1, %2, 1, %3, "
                            "%4, %5)")
                 .arg(numero)
                 .arg(type)
                 .arg(gross, 0, 'f', 3)
                 .arg(rate, 0, 'f', 3)
                 .arg(gross * rate / 100, 0, 'f', 6)
                 .arg(company));
    }
    void vat(int numero, int type, double rate, double amount) {
        exec(QStringLiteral(
                 "insert into TEJLIGNE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, TAUXTVA, MONTANTTVA) "
                 "values ('0001238LM000', '2026', %1, %2, %3, %4)")
                 .arg(numero)
                 .arg(type)
                 .arg(rate)
                 .arg(amount, 0, 'f', 3));
    }
    TejResult generate() { return generateTejFile(dm, {2026, 3, folder.path()}); }
    // The user's word on the month's file awaiting its deposit.
    QString deposit(bool deposited = true, const QString &month = QStringLiteral("2026-03")) {
        return markTejFile(dm, QStringLiteral("0001238L"), month, deposited);
    }
    static QString quoted(const QString &s) {
        return s.isEmpty() ? QStringLiteral("null") : QLatin1Char('\'') + s + QLatin1Char('\'');
    }

    QTemporaryDir folder;
};
