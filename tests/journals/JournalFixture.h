#pragma once

#include "data/TDatadeclaration.h"

#include <QStringList>

// The sample journals of the active company (1234567AM000, 2018) around March 2018, each row named so that a
// report or a list shows whether it was chosen:
// - supplier headers: ALPHA (1 March, pending, three lines of types 2, 5 and 7), BETA (31 March, declared
//   15 April, type 2), GAMMA (1 April, pending, type 2), and AUTRE of another company on 10 March;
// - client withholdings: CLIENTUN (1 March, pending, type 2), CLIENTDEUX (31 March, declared 15 April,
//   type 5), CLIENTTROIS (1 April, type 2), CLIENTAUTRE of 2017;
// - rebates: RISTUN (1 March), RISTDEUX (31 March), both of third party 10, RISTAVANT (28 February),
//   RISTAPRES (1 April), RISTAUTRE of another company on 15 March.
inline QStringList sampleJournalRows() {
    const QString header = QStringLiteral(
        "insert into RTENUEALASOURCERECAP (CODESOCIETE, EXERCICE, NUMERO, DATERETENUE, DATEDECLARATION, "
        "CODE, TYPEIDENTIFIANT, IDENTIFIANT, NOMBENEFICIARE, ADRESSE, PHYSIQUEMORALE, MONTANTBRUT, "
        "MONTANTRETENUE) values (%1)");
    const QString line = QStringLiteral(
        "insert into RTENUEALASOURCE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, CODE, DATERETENUE, "
        "LIBELLERETENUE, LISTEFACTURE, MONTANTBRUT, TAUX, MONTANTRETENUE) values (%1)");
    const QString client = QStringLiteral(
        "insert into RETENUECLIENT (NUMERO, CODESOCIETE, EXERCICE, DATERETENUE, DATEDECLARATION, CODE, "
        "IDENTIFIANT, NOMBENEFICIARE, ADRESSE, TYPERETENUE, LIBELLERETENUE, LISTEFACTURE, MONTANTBRUT, "
        "TAUX, MONTANTRETENUE) values (%1)");
    const QString rebate = QStringLiteral(
        "insert into RISTOURNE (NUMERO, CODESOCIETE, EXERCICE, DATERISTOURNE, CODE, IDENTIFIANT, "
        "NOMBENEFICIARE, ADRESSE, MONTANTRISTOURNE, VENTEPERSONNEPHYSIQUE, AVANCEIMPOTPP, "
        "MONTANTESPECE) values (%1)");
    const QString us = QStringLiteral("'1234567AM000', '2018'");
    return {
        header.arg(us + ", 1, '2018-03-01', null, 10, '1', '0001234A', 'ALPHA SARL', 'RUE UN ALPHA', "
                        "'2', 1533.333, 164.999995"),
        line.arg(us + ", 1, 2, 10, '2018-03-01', 'HONORAIRES ALPHA', 'F-101', 1000, 15, 150"),
        line.arg(us + ", 1, 5, 10, '2018-03-01', 'LOYERS ALPHA', '  F-102  ', 333.333, 1.5, 4.999995"),
        line.arg(us + ", 1, 7, 10, '2018-03-01', 'COMMISSIONS ALPHA', null, 200, 5, 10"),
        header.arg(us + ", 2, '2018-03-31', '2018-04-15', 11, '1', '0005678B', 'BETA SA', 'RUE BETA', "
                        "'2', 500, 75"),
        line.arg(us + ", 2, 2, 11, '2018-03-31', 'HONORAIRES BETA', 'F-201', 500, 15, 75"),
        header.arg(us + ", 3, '2018-04-01', null, 10, '1', '0001234A', 'GAMMA SARL', 'RUE GAMMA', "
                        "'2', 100, 15"),
        line.arg(us + ", 3, 2, 10, '2018-04-01', 'HONORAIRES GAMMA', 'F-301', 100, 15, 15"),
        header.arg("'7654321BN000', '2018', 1, '2018-03-10', null, 10, '1', '0001234A', 'AUTRE SARL', "
                   "'RUE AUTRE', '2', 400, 60"),
        line.arg("'7654321BN000', '2018', 1, 2, 10, '2018-03-10', 'HONORAIRES AUTRE', 'F-401', 400, 15, 60"),
        client.arg("1, " + us +
                   ", '2018-03-01', null, 20, '0009999C', 'CLIENTUN SA', 'RUE CLIENTUN', 2, "
                   "'HONORAIRES CLIENTUN', ' FC-1 ', 2000, 1.5, 30"),
        client.arg("2, " + us +
                   ", '2018-03-31', '2018-04-15', 21, '0008888D', 'CLIENTDEUX SA', "
                   "'RUE CLIENTDEUX', 5, 'LOYERS CLIENTDEUX', 'FC-2', 600, 1.5, 9"),
        client.arg("3, " + us +
                   ", '2018-04-01', null, 20, '0009999C', 'CLIENTTROIS SA', "
                   "'RUE CLIENTTROIS', 2, 'HONORAIRES CLIENTTROIS', 'FC-3', 100, 1.5, 1.5"),
        client.arg("4, '1234567AM000', '2017', '2018-03-05', null, 20, '0009999C', 'CLIENTAUTRE SA', "
                   "'RUE CLIENTAUTRE', 2, 'HONORAIRES CLIENTAUTRE', 'FC-4', 100, 1.5, 1.5"),
        rebate.arg("1, " + us +
                   ", '2018-03-01', 10, '0001234A', 'RISTUN SARL', 'RUE RISTUN', 100, 1000, "
                   "10, 50"),
        rebate.arg("2, " + us +
                   ", '2018-03-31', 10, '0001234A', 'RISTDEUX SARL', 'RUE RISTDEUX', 200, "
                   "2000, 20, null"),
        rebate.arg("3, " + us + ", '2018-02-28', 10, '0001234A', 'RISTAVANT SARL', 'RUE', 1, 1, 1, 1"),
        rebate.arg("4, " + us + ", '2018-04-01', 10, '0001234A', 'RISTAPRES SARL', 'RUE', 1, 1, 1, 1"),
        rebate.arg("5, '7654321BN000', '2018', '2018-03-15', 10, '0001234A', 'RISTAUTRE SARL', 'RUE', 1, "
                   "1, 1, 1"),
    };
}

// The fixture of the journals' tests, over the base a test needs: ReferenceFixture for the windows and the
// operations, ReportFixture for the prints. Journal rows are written by SQL.
template <typename Base> class JournalFixture : public Base {
protected:
    void addSampleJournals() {
        for (const QString &sql : sampleJournalRows())
            this->exec(sql);
    }
    void addHeader(const QString &code, const QString &year, int numero, const QString &date = QString()) {
        this->exec(QStringLiteral("insert into RTENUEALASOURCERECAP (CODESOCIETE, EXERCICE, NUMERO, CODE, "
                                  "DATERETENUE) values ('%1', '%2', %3, 11, %4)")
                       .arg(code, year)
                       .arg(numero)
                       .arg(date.isEmpty() ? QStringLiteral("null") : QStringLiteral("'%1'").arg(date)));
    }
    void addLine(const QString &code, const QString &year, int numero, int type, double gross, double rate) {
        this->exec(QStringLiteral("insert into RTENUEALASOURCE (CODESOCIETE, EXERCICE, NUMERO, CODE, "
                                  "TYPERETENUE, LIBELLERETENUE, MONTANTBRUT, TAUX, MONTANTRETENUE) "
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
        return keys(QStringLiteral("select EXERCICE, NUMERO, TYPERETENUE from RTENUEALASOURCE where "
                                   "CODESOCIETE='%1' order by EXERCICE, NUMERO, TYPERETENUE")
                        .arg(code));
    }
    // "2018:1" for each header.
    QStringList headerKeys(const QString &code = QStringLiteral("1234567AM000")) {
        return keys(QStringLiteral("select EXERCICE, NUMERO from RTENUEALASOURCERECAP where CODESOCIETE='%1' "
                                   "order by EXERCICE, NUMERO")
                        .arg(code));
    }

    const QString company = QStringLiteral("1234567AM000");
    const QString other = QStringLiteral("7654321BN000");

private:
    // The columns of each row of a query joined by ":".
    QStringList keys(const QString &sql) {
        auto query = this->dm.newQuery(QStringLiteral("keys"));
        query->setSql(sql);
        query->open();
        QStringList rows;
        for (int row = 0; row < query->rowCount(); ++row) {
            QStringList values;
            for (int column = 0; column < query->fieldCount(); ++column)
                values << query->valueAt(row, column).toString();
            rows << values.join(QLatin1Char(':'));
        }
        return rows;
    }
};
