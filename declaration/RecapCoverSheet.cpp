/*
 * Builds the cover sheet of the recapitulative declaration from the active company and the seven
 * annex queries, and formats its fields as text. readRecapCoverSheet fills the identity fields
 * from a separate company lookup, then opens the annex queries for the company's code and year and
 * totals each annex's net column in whole millimes. The accessors turn the date, and each annex's
 * row count and total, into strings that are empty when the date is invalid or the annex is
 * absent.
 */
#include "declaration/RecapCoverSheet.h"

#include "reference/Companies.h"

#include "annexes/AnnexData.h"
#include "annexes/AnnexDefinitions.h"
#include "data/Money.h"
#include "data/NumberFormat.h"
#include "data/TDatadeclaration.h"
#include "declaration/CompanyRow.h"
#include "declaration/RecapComputation.h"

namespace {

// Annex VI has no net column; its sheet box shows the total of its rebates, its main amount.
const char *netColumn(int annex) {
    // A null netColumn from annexDefinition makes MONTANTRISTOURNES the column totalled.
    const char *column = annexDefinition(annex).netColumn;
    return column ? column : "MONTANTRISTOURNES";
}

} // namespace

QString RecapCoverSheet::day() const {
    return declarationDate.isValid() ? QString::number(declarationDate.day()) : QString();
}

QString RecapCoverSheet::month() const {
    return declarationDate.isValid() ? QString::number(declarationDate.month()) : QString();
}

QString RecapCoverSheet::year() const {
    return declarationDate.isValid() ? QString::number(declarationDate.year()) : QString();
}

QString RecapCoverSheet::presenceMark(int annex) const {
    // Annexes are numbered 1 to 7 and stored at annex - 1; at() throws std::out_of_range for any
    // other number.
    return annexes.at(static_cast<std::size_t>(annex - 1)).isPresent() ? QStringLiteral("X") : QString();
}

QString RecapCoverSheet::rowCount(int annex) const {
    const Annex &a = annexes.at(static_cast<std::size_t>(annex - 1));
    return a.isPresent() ? formatNumber(a.rows, QStringLiteral("####0")) : QString();
}

QString RecapCoverSheet::netTotal(int annex) const {
    const Annex &a = annexes.at(static_cast<std::size_t>(annex - 1));
    return a.isPresent() ? formatNumber(a.netTotal, QStringLiteral("# ##0.000")) : QString();
}

RecapCoverSheet readRecapCoverSheet(TDatadeclaration &dm, const QString &vatCode,
                                    const QDate &declarationDate) {
    // The active company's code and year key the annex queries opened below.
    const CompanyRow company = activeCompanyRowOrThrow(dm);
    // The company's other columns, read on rows of their own: the list of the companies stays as it is.
    const auto lookup = newCompanyLookup(dm);
    findActiveCompanyRow(dm.activeCompany, *lookup);
    const Dataset &societe = *lookup;
    // stored keeps a column's text with its padding, so concatenated parts such as identifier and
    // key keep their widths; text trims it for the name and address lines.
    auto stored = [&](const char *column) { return societe.text(QLatin1String(column)); };
    auto text = [&](const char *column) { return stored(column).trimmed(); };

    RecapCoverSheet sheet;
    sheet.fiscalYear = dm.activeCompany.exercice;
    sheet.declarationDate = declarationDate;
    sheet.taxIdentifier = stored("IDENTIFIANT") + stored("CLE");
    sheet.vatCode = vatCode;
    sheet.categoryCode = stored("CATEGORIE") + stored("ETABSECONDAIRE");
    // Name and city share one field, joined by two spaces.
    sheet.name = text("RAISON_SOCIALE") + QStringLiteral("  ") + text("VILLE");
    sheet.address = text("RUE");
    sheet.postalCode = text("CODEPOSTAL");

    // The returned row counts are indexed by annex - 1, and each annex's query is left open for
    // the totals read below.
    const std::array<int, 7> rows = openAnnexQueries(dm, company.code, company.exercice);
    for (int annex = 1; annex <= 7; ++annex) {
        RecapCoverSheet::Annex &a = sheet.annexes[static_cast<std::size_t>(annex - 1)];
        a.rows = rows[static_cast<std::size_t>(annex - 1)];
        const Dataset &query = annexData(dm).annexQuery(annex);
        const QString column = QLatin1String(netColumn(annex));
        // The total of the amounts as the annex file writes them, each rounded to the millime.
        Millimes total = 0;
        for (int row = 0; row < query.rowCount(); ++row)
            total += millimesOrZero(query.valueAt(row, column).toDouble());
        a.netTotal = dinarsOf(total);
    }
    return sheet;
}
