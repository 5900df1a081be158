#pragma once

#include "data/Dataset.h"
#include "data/TDatadeclaration.h"

#include <QDate>
#include <QStringList>

// Annex I of a company and year as text, one line per row in order-number order: texts shown trimmed with
// their stored length, dates in ISO, amounts with three decimals. What a test compares whole.
inline QStringList annexIRows(TDatadeclaration &dm, const QString &code, const QString &year) {
    auto query = dm.newQuery(QStringLiteral("annexei"));
    query->setSql(QStringLiteral(
        "select NUMEROORDRE, TYPEIDENTIFIANT, IDENTIFIANTBENEFICIAIRE, NOMPRENOM, EMPLOIOCCUPE, ADRESSE, "
        "ETATCIVIL, ENFANT, DATEDEBUT, DATEFIN, NBJOURS, REVENUIMPOSABLE, AVANTAGENATURE, TOTALREVENU, "
        "REVENUREINVESTI, RETENUEOPERES, RETENUES20, RETENUECONJONCTURELLE, REDEVANCECOMPENSATION, "
        "MONTANTNET "
        "from ANNEXEI where CODESOCIETE = :code and EXERCICE = :exercice order by NUMEROORDRE"));
    query->setScope({code, year});
    query->open();
    QStringList rows;
    for (int row = 0; row < query->rowCount(); ++row) {
        QStringList fields;
        for (int f = 0; f < query->fieldCount(); ++f) {
            const QVariant v = query->valueAt(row, f);
            // A null is tested first, so a null in any column shows "-" rather than an empty date
            // or 0.000. Fields 2 to 5 (identifier, name, job and address) show the trimmed text
            // with its untrimmed length, for example "COMPTABLE(40)". Fields 8 and 9 are the two
            // dates. Field 10 onward, NBJOURS through MONTANTNET, are numbers with three decimals.
            if (v.isNull())
                fields << QStringLiteral("-");
            else if (f >= 2 && f <= 5)
                fields << QStringLiteral("%1(%2)").arg(v.toString().trimmed()).arg(v.toString().size());
            else if (f == 8 || f == 9)
                fields << v.toDate().toString(Qt::ISODate);
            else if (f >= 10)
                fields << QString::number(v.toDouble(), 'f', 3);
            else
                fields << v.toString().trimmed();
        }
        // The fields are joined with '|' and no trailing separator, giving a line such as
        // "1|2|01234567(13)|...".
        rows << fields.join(QLatin1Char('|'));
    }
    return rows;
}

// The sample payroll of 2018 (fillSamplePayroll) as Annex I holds it once imported.
inline const QStringList kSamplePayrollAnnexI = {
    "1|2|01234567(13)|BEN SALAH MOHAMED(17)|COMPTABLE(40)|RUE DE LA LIBERTE TUNIS(120)|2|2|2018-01-01|"
    "2018-12-31|365.000|12000.000|0.000|12000.000|0.000|1200.000|0.000|120.000|60.000|10680.000",
    "2|2|07654321(13)|TRABELSI SAMIA(14)|SECRETAIRE(40)|AVENUE HABIB BOURGUIBA SFAX(120)|1|0|2018-03-01|"
    "2018-12-31|306.000|7200.000|0.000|7200.000|0.000|540.000|0.000|0.000|0.000|6660.000",
    "3|2|11223344(13)|GHARBI ALI(10)|xxxxxxxxxxx(40)|CITE EL KHADRA(120)|3|4|2018-01-01|2018-06-30|181.000|"
    "7200.000|0.000|7200.000|0.000|900.000|0.000|72.000|60.000|6228.000",
    "4|2|55667788(13)|ABCDEFGHIJ ABCDEFGHIJ ABCDEFGHIJ ABCDEFG(40)|CHAUFFEUR(40)|SOUSSE(120)|4|0|2018-01-01|"
    "2018-12-31|365.000|500.000|0.000|500.000|0.000|0.000|0.000|5.000|0.000|495.000",
};
