#pragma once

#include "tests/app/ReferenceFixture.h"

// A fresh database with journal headers and lines written by SQL, for the journal's operations and windows.
class JournalFixture : public ReferenceFixture {
protected:
    void addHeader(const QString &code, const QString &year, int numero, const QString &date = QString()) {
        exec(QStringLiteral("insert into RTENUEALASOURCERECAP (CODESOCIETE, EXERCICE, NUMERO, CODE, "
                            "DATERETENUE) values ('%1', '%2', %3, 11, %4)")
                 .arg(code, year)
                 .arg(numero)
                 .arg(date.isEmpty() ? QStringLiteral("null") : QStringLiteral("'%1'").arg(date)));
    }
    void addLine(const QString &code, const QString &year, int numero, int type, double gross, double rate) {
        exec(QStringLiteral("insert into RTENUEALASOURCE (CODESOCIETE, EXERCICE, NUMERO, CODE, TYPERETENUE, "
                            "LIBELLERETENUE, MONTANTBRUT, TAUX, MONTANTRETENUE) "
                            "values ('%1', '%2', %3, 11, %4, 'ANCIEN', %5, %6, %7)")
                 .arg(code, year)
                 .arg(numero)
                 .arg(type)
                 .arg(gross, 0, 'f', 3)
                 .arg(rate, 0, 'f', 3)
                 .arg(gross * rate / 100, 0, 'f', 6));
    }
    // "2018:1:5" for each line of the table, in that order.
    QStringList lineKeys(const QString &code = QStringLiteral("1234567AM000")) {
        auto query = dm.newQuery(QStringLiteral("keys"));
        query->setSql(QStringLiteral("select EXERCICE, NUMERO, TYPERETENUE from RTENUEALASOURCE "
                                     "where CODESOCIETE='%1' order by EXERCICE, NUMERO, TYPERETENUE")
                          .arg(code));
        query->open();
        QStringList keys;
        for (int row = 0; row < query->rowCount(); ++row)
            keys << QStringLiteral("%1:%2:%3")
                        .arg(query->valueAt(row, 0).toString(), query->valueAt(row, 1).toString(),
                             query->valueAt(row, 2).toString());
        return keys;
    }
    QStringList headerKeys(const QString &code = QStringLiteral("1234567AM000")) {
        auto query = dm.newQuery(QStringLiteral("keys"));
        query->setSql(QStringLiteral("select EXERCICE, NUMERO from RTENUEALASOURCERECAP "
                                     "where CODESOCIETE='%1' order by EXERCICE, NUMERO")
                          .arg(code));
        query->open();
        QStringList keys;
        for (int row = 0; row < query->rowCount(); ++row)
            keys << QStringLiteral("%1:%2").arg(query->valueAt(row, 0).toString(),
                                                query->valueAt(row, 1).toString());
        return keys;
    }

    const QString company = QStringLiteral("1234567AM000");
    const QString other = QStringLiteral("7654321BN000");
};
