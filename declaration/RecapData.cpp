/*
 * Sets up the declaration's recap dataset over TABLEAURECAPITULATIF for one company and year, with
 * the EFFACERRECAP procedure, and registers them as a part of the data module. The dataset gets
 * calculated fields: the withholding-type label, looked up in TYPERETENUE through a lazily filled
 * cache, and zones 2, 3 and 4 turned from stored digit text into amounts and a rate. The cache is
 * marked stale whenever the dataset resets or a TYPERETENUE row is posted or deleted, so the next
 * label read reloads it.
 */
#include "declaration/RecapData.h"

#include "declaration/RecapLineLabel.h"

namespace {

// A zone of the recap table read as a number and divided; empty when the zone holds only blanks.
Dataset::Calculation zoneAmount(const char *zone, double divisor) {
    const QString name = QLatin1String(zone);
    return [name, divisor](const Dataset &ds, int row) -> QVariant {
        // Spaces are removed first, so a padded zone still parses: " 1234500" becomes 1234500,
        // which with divisor 1000 gives 1234.5.
        const QString text = ds.valueAt(row, name).toString().remove(QLatin1Char(' '));
        if (text.isEmpty())
            return {};
        bool ok = false;
        const double v = text.toDouble(&ok);
        // Text that is not a number gives an empty value, not 0.
        return ok ? QVariant(v / divisor) : QVariant();
    };
}

} // namespace

RecapData::RecapData(TDatadeclaration &dm)
    : Itableaurecap(QStringLiteral("Itableaurecap"), dm.IBTransaction1),
      ieffacerrecap(QStringLiteral("EFFACERRECAP"), dm.IBTransaction1), m_dm(dm) {
    // CODESOCIETE, EXERCICE and ORDRE key a recap line; :code and :exercice select the company and
    // year.
    dm.adopt(Itableaurecap, {{"select * from TABLEAURECAPITULATIF",
                              "where codesociete=:code and exercice=:exercice", "order by ordre"},
                             "TABLEAURECAPITULATIF",
                             {"CODESOCIETE", "EXERCICE", "ORDRE"},
                             true,
                             false});
    // The recap table shows the label of the withholding type of its line and its zones as amounts.
    Itableaurecap.addCalculatedField(QStringLiteral("libelleretenue"),
                                     [this](const Dataset &ds, int row) -> QVariant {
                                         return typeDesignation(ds.valueAt(row, QStringLiteral("ORDRE")));
                                     });
    // Clearing the flag is enough, since typeDesignation reloads the whole hash on its next call.
    const auto forgetDesignations = [this] { m_typeDesignationsRead = false; };
    // Passing dm as context ties the connection to the data module's lifetime.
    QObject::connect(&Itableaurecap, &Dataset::reset, &dm, forgetDesignations);
    TableRules &types = dm.rules.table(QStringLiteral("TYPERETENUE"));
    types.afterPost.push_back([forgetDesignations](Dataset &) { forgetDesignations(); });
    types.afterDelete.push_back([forgetDesignations](Dataset &) { forgetDesignations(); });
    // ZONE2 and ZONE4 are divided by 1000 and ZONE3 by 100, so the amounts show three decimals and
    // the rate two.
    Itableaurecap.addCalculatedField(QStringLiteral("montantsbrut"), zoneAmount("ZONE2", 1000));
    Itableaurecap.addCalculatedField(QStringLiteral("taux"), zoneAmount("ZONE3", 100));
    Itableaurecap.addCalculatedField(QStringLiteral("retenues"), zoneAmount("ZONE4", 1000));
    Itableaurecap.setDisplayFormat(QStringLiteral("montantsbrut"), QStringLiteral("# ##0.000"));
    Itableaurecap.setDisplayFormat(QStringLiteral("retenues"), QStringLiteral("# ##0.000"));
}

QVariant RecapData::typeDesignation(const QVariant &number) {
    if (!m_typeDesignationsRead) {
        auto types = m_dm.newQuery(QStringLiteral("designationsretenue"));
        types->setSql(QStringLiteral("select NUMEROTYPE, DESIGNATION from TYPERETENUE"));
        types->open();
        m_typeDesignations.clear();
        for (int row = 0; row < types->rowCount(); ++row)
            m_typeDesignations.insert(types->valueAt(row, 0).toString().trimmed(), types->valueAt(row, 1));
        m_typeDesignationsRead = true;
    }
    const auto found = m_typeDesignations.constFind(number.toString().trimmed());
    // An ORDRE that matches no type gives an empty label.
    return found == m_typeDesignations.cend() ? QVariant() : *found;
}

RecapData &recapData(TDatadeclaration &dm) {
    return dm.part<RecapData>();
}

void installDeclaration(TDatadeclaration &dm) {
    // The data module owns the part; recapData finds it again through dm.part.
    dm.addPart(std::make_unique<RecapData>(dm));
    addRecapLineLabel(dm);
}
