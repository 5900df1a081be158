#include "declaration/AnnexIVerification.h"

#include "annexes/AnnexData.h"
#include "annexes/AnnexDefinitions.h"
#include "annexes/AnnexVerification.h"
#include "data/FbStatement.h"
#include "data/TDatadeclaration.h"
#include "declaration/CompanyRow.h"

namespace {

// Rows verified at a time: the dataset holds one block of order numbers, whatever the size of the annex.
constexpr qint64 kBlock = 50000;

// The lowest and highest order numbers of the company's Annex I rows; empty when it has none.
std::optional<std::pair<qint64, qint64>> orderRange(TDatadeclaration &dm, const CompanyRow &company) {
    FbStatement range(dm.IBTransaction1);
    range.prepare(QStringLiteral("select min(NUMEROORDRE), max(NUMEROORDRE) from ANNEXEI where "
                                 "codesociete=:code and exercice=:exercice"));
    range.setParameter(QStringLiteral("code"), company.code);
    range.setParameter(QStringLiteral("exercice"), company.exercice);
    range.execute();
    std::vector<char> record(static_cast<std::size_t>(range.layout().recordSize()));
    std::optional<std::pair<qint64, qint64>> result;
    if (range.fetch(record.data()) && !range.layout().isNull(record.data(), 0))
        result = std::make_pair(range.layout().read(record.data(), 0).toLongLong(),
                                range.layout().read(record.data(), 1).toLongLong());
    range.closeCursor();
    return result;
}

// The condition of the rows the verification would change, with the widths of the annex's texts as the
// database declares them.
QString rowsToVerify(TDatadeclaration &dm) {
    const AnnexDefinition &a = annexDefinition(1);
    FbStatement columns(dm.IBTransaction1);
    columns.prepare(QStringLiteral("select %1 from %2")
                        .arg(a.paddedByVerification().join(QStringLiteral(", ")), QLatin1String(a.table)));
    return rowsTheVerificationChanges(a, [&](const QString &column) {
        return columns.layout().column(columns.layout().indexOf(column)).width();
    });
}

} // namespace

void verifyAnnexI(TDatadeclaration &dm, const CompanyRow &company) {
    // The run says nothing itself: the window tells when the files are written.
    dm.verificationMessage = false;
    const std::optional<std::pair<qint64, qint64>> range = orderRange(dm, company);
    if (!range)
        return;
    // Rows of its own: the Annex I window keeps its statement, its rows and a row in entry.
    const QString table = QLatin1String(annexDefinition(1).table);
    auto annex = dm.newTableDataset(QStringLiteral("verificationannexei"), table, dm.writeKey(table));
    annex->setSql(QStringList{QStringLiteral("select * from ANNEXEI"),
                              QStringLiteral("where codesociete=:code and exercice=:exercice"),
                              QStringLiteral("and NUMEROORDRE >= :premier and NUMEROORDRE <= :dernier"),
                              QStringLiteral("and ") + rowsToVerify(dm)});
    annex->setScope({company.code, company.exercice});
    for (qint64 first = range->first; first <= range->second; first += kBlock) {
        annex->close();
        annex->setParam(QStringLiteral("premier"), first);
        annex->setParam(QStringLiteral("dernier"), first + kBlock - 1);
        annex->open();
        verifyAnnexRows(dm, 1, *annex);
    }
    // A window that lists the rows shows them verified, unless a row is in entry there.
    if (annexData(dm).iannexei.isOpen() && !annexData(dm).iannexei.isEditing())
        annexData(dm).iannexei.reopen();
}
