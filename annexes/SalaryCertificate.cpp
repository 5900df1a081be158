#include "annexes/SalaryCertificate.h"

#include "data/TDatadeclaration.h"

// Counts whole days from start to end with no day added, then divides by 30: 2023-01-01 to
// 2023-12-31 gives 364 / 30 ≈ 12.13. The result is empty when either date is invalid, and negative
// when the end precedes the start.
std::optional<double> SalaryCertificate::period() const {
    if (!start.isValid() || !end.isValid())
        return std::nullopt;
    return static_cast<double>(start.daysTo(end)) / 30;
}

// The trimmed code must be exactly one character from "1" to "4", and that character indexes the
// table from 0: "3" gives '3' - '1' = 2, "Divorcé". An empty code, a longer one or any other
// character gives an empty string.
QString SalaryCertificate::familySituation() const {
    static const QString situations[] = {QStringLiteral("Célibataire"), QStringLiteral("Marié"),
                                         QStringLiteral("Divorcé"), QStringLiteral("Veuf")};
    const QString code = etatCivil.trimmed();
    if (code.size() != 1 || code < QLatin1String("1") || code > QLatin1String("4"))
        return {};
    return situations[code.at(0).unicode() - '1'];
}

std::vector<SalaryCertificate> readSalaryCertificates(TDatadeclaration &dm, const QString &code,
                                                      const QString &exercice, int from, int to) {
    auto rows = dm.newQuery(QStringLiteral("Tfrmcertificatimpot"));
    rows->setSql(QStringList{
        QStringLiteral(
            "select numeroordre, NOMPRENOM, ENFANT, emploioccupe, adresse, etatcivil, "
            "identifiantbeneficiaire, Datedebut, Datefin, revenuimposable, avantagenature, "
            "totalrevenu, revenureinvesti, retenueoperes, montantnet, nbjours, RETENUECONJONCTURELLE, "
            "retenues20 from ANNEXEI"),
        QStringLiteral(
            "WHERE  codesociete=:code and exercice=:exercice and numeroordre between :numero1  and "
            ":numero2"),
        QStringLiteral("order by numeroordre")});
    rows->setScope({code, exercice});
    rows->setParam(QStringLiteral("numero1"), from);
    rows->setParam(QStringLiteral("numero2"), to);
    // BETWEEN keeps both bounds, so from 5 to 7 yields order numbers 5, 6 and 7. A from greater
    // than to yields no row and an empty vector.
    rows->open();

    std::vector<SalaryCertificate> certificates;
    for (int row = 0; row < rows->rowCount(); ++row) {
        auto value = [&](const char *column) { return rows->valueAt(row, QLatin1String(column)); };
        auto text = [&](const char *column) { return value(column).toString().trimmed(); };
        auto amount = [&](const char *column) { return value(column).toDouble(); };
        SalaryCertificate c;
        c.numeroOrdre = value("NUMEROORDRE").toInt();
        c.name = text("NOMPRENOM");
        c.children = text("ENFANT");
        c.job = text("EMPLOIOCCUPE");
        c.address = text("ADRESSE");
        c.etatCivil = text("ETATCIVIL");
        c.identifier = text("IDENTIFIANTBENEFICIAIRE");
        c.start = value("DATEDEBUT").toDate();
        c.end = value("DATEFIN").toDate();
        c.revenuImposable = amount("REVENUIMPOSABLE");
        c.avantageNature = amount("AVANTAGENATURE");
        c.revenuReinvesti = amount("REVENUREINVESTI");
        c.retenueOperes = amount("RETENUEOPERES");
        c.retenueConjoncturelle = amount("RETENUECONJONCTURELLE");
        certificates.push_back(std::move(c));
    }
    return certificates;
}
