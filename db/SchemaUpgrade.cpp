#include "db/SchemaUpgrade.h"

#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"

#include <QSet>

QString SchemaStep::what() const {
    switch (kind) {
    case Kind::Table: return QStringLiteral("table %1").arg(table);
    case Kind::Column: return QStringLiteral("colonne %1 de la table %2").arg(name, table);
    case Kind::Index: return QStringLiteral("index %1 de la table %2").arg(name, table);
    }
    return {};
}

SchemaStep indexStep(const char *name, const char *table, const char *columns) {
    const QString n = QLatin1String(name), t = QLatin1String(table);
    return {SchemaStep::Kind::Index, t, n,
            QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(n, t, QLatin1String(columns))};
}

const std::vector<SchemaStep> &schemaSteps() {
    // A new table, column or index is one more line here, and the same statement in the schema script.
    static const std::vector<SchemaStep> steps = {
        // The lines of the recapitulative table corrected by the user, kept when it is computed again.
        {SchemaStep::Kind::Table,
         QStringLiteral("RECAPCORRECTION"),
         {},
         QStringLiteral("CREATE TABLE RECAPCORRECTION (\n"
                        "  CODESOCIETE VARCHAR(12) NOT NULL,\n"
                        "  EXERCICE VARCHAR(4) NOT NULL,\n"
                        "  ORDRE SMALLINT NOT NULL,\n"
                        "  ZONE2 VARCHAR(15),\n"
                        "  ZONE4 VARCHAR(15),\n"
                        "  CONSTRAINT PK_RECAPCORRECTION PRIMARY KEY (CODESOCIETE, EXERCICE, ORDRE)\n"
                        ")")},
        // The recapitulative table of each company and year apart, and the computed amounts a correction
        // replaced, to tell when the annexes have moved since.
        {SchemaStep::Kind::Column, QStringLiteral("TABLEAURECAPITULATIF"), QStringLiteral("CODESOCIETE"),
         QStringLiteral("ALTER TABLE TABLEAURECAPITULATIF ADD CODESOCIETE VARCHAR(12)")},
        {SchemaStep::Kind::Column, QStringLiteral("TABLEAURECAPITULATIF"), QStringLiteral("EXERCICE"),
         QStringLiteral("ALTER TABLE TABLEAURECAPITULATIF ADD EXERCICE VARCHAR(4)")},
        indexStep("TABLEAURECAPITULATIF_SOCIETE", "TABLEAURECAPITULATIF", "CODESOCIETE, EXERCICE, ORDRE"),
        {SchemaStep::Kind::Column, QStringLiteral("RECAPCORRECTION"), QStringLiteral("ZONE2CALCULEE"),
         QStringLiteral("ALTER TABLE RECAPCORRECTION ADD ZONE2CALCULEE VARCHAR(15)")},
        {SchemaStep::Kind::Column, QStringLiteral("RECAPCORRECTION"), QStringLiteral("ZONE4CALCULEE"),
         QStringLiteral("ALTER TABLE RECAPCORRECTION ADD ZONE4CALCULEE VARCHAR(15)")},
        // The search indexes of the browse windows: the column searched, within the company and fiscal
        // year where the window lists one company's rows.
        indexStep("TIERS_NOMBENEFICIAIRE", "TIERS", "NOMBENEFICIAIRE"),
        indexStep("TIERS_IDENTIFIANT", "TIERS", "IDENTIFIANT"),
        indexStep("TIERS_ACTIVITE", "TIERS", "ACTIVITE"),
        indexStep("TYPERETENUE_DESIGNATION", "TYPERETENUE", "DESIGNATION"),
        indexStep("TYPERETENUE_TAUX", "TYPERETENUE", "TAUX"),
        indexStep("PERSONNEL_NOMPRENOM", "PERSONNEL", "NOMPRENOM"),
        indexStep("PERSONNEL_ADRESSE", "PERSONNEL", "ADRESSE"),
        indexStep("PERSONNEL_IDENTIFIANT", "PERSONNEL", "IDENTIFIANT"),
        indexStep("PERSONNEL_EMPLOIOCCUPE", "PERSONNEL", "EMPLOIOCCUPE"),
        indexStep("SOCIETE_RAISON_SOCIALE", "SOCIETE", "RAISON_SOCIALE"),
        indexStep("ANNEXEI_BENEFICIAIRE", "ANNEXEI", "CODESOCIETE, EXERCICE, IDENTIFIANTBENEFICIAIRE"),
        indexStep("ANNEXEI_NOMPRENOM", "ANNEXEI", "CODESOCIETE, EXERCICE, NOMPRENOM"),
        indexStep("ANNEXEI_REVENUIMPOSABLE", "ANNEXEI", "CODESOCIETE, EXERCICE, REVENUIMPOSABLE"),
        indexStep("ANNEXEI_RETENUEOPERES", "ANNEXEI", "CODESOCIETE, EXERCICE, RETENUEOPERES"),
        indexStep("ANNEXEI_MONTANTNET", "ANNEXEI", "CODESOCIETE, EXERCICE, MONTANTNET"),
        indexStep("ANNEXEII_BENEFICIAIRE", "ANNEXEII", "IDENTIFIANT, EXERCICE, IDENTIFIANTBENEFICIAIRE"),
        indexStep("ANNEXEII_RAISONSOCIALE", "ANNEXEII", "IDENTIFIANT, EXERCICE, RAISONSOCIALE"),
        indexStep("ANNEXEIII_BENEFICIAIRE", "ANNEXEIII", "IDENTIFIANT, EXERCICE, IDENTIFIANTBENEFICIAIRE"),
        indexStep("ANNEXEIII_RAISONSOCIALE", "ANNEXEIII", "IDENTIFIANT, EXERCICE, RAISONSOCIALE"),
        indexStep("ANNEXEIII_INTERETDESCOMPTES", "ANNEXEIII", "IDENTIFIANT, EXERCICE, INTERETDESCOMPTES"),
        indexStep("ANNEXEIII_MONTANTRETENUES", "ANNEXEIII", "IDENTIFIANT, EXERCICE, MONTANTRETENUES"),
        indexStep("ANNEXEIII_NETSERVIS", "ANNEXEIII", "IDENTIFIANT, EXERCICE, NETSERVIS"),
        indexStep("ANNEXEIV_BENEFICIAIRE", "ANNEXEIV", "IDENTIFIANT, EXERCICE, IDENTIFIANTBENEFICIAIRE"),
        indexStep("ANNEXEIV_RAISONSOCIALE", "ANNEXEIV", "IDENTIFIANT, EXERCICE, RAISONSOCIALE"),
        indexStep("ANNEXEV_BENEFICIAIRE", "ANNEXEV", "IDENTIFIANT, EXERCICE, IDENTIFIANTBENEFICIAIRE"),
        indexStep("ANNEXEV_RAISONSOCIALE", "ANNEXEV", "IDENTIFIANT, EXERCICE, RAISONSOCIALE"),
        indexStep("ANNEXEVI_BENEFICIAIRE", "ANNEXEVI", "IDENTIFIANT, EXERCICE, IDENTIFIANTBENEFICIAIRE"),
        indexStep("ANNEXEVI_RAISONSOCIALE", "ANNEXEVI", "IDENTIFIANT, EXERCICE, RAISONSOCIALE"),
        indexStep("ANNEXEVI_MONTANTRISTOURNES", "ANNEXEVI", "IDENTIFIANT, EXERCICE, MONTANTRISTOURNES"),
        indexStep("ANNEXEVII_BENEFICIAIRE", "ANNEXEVII", "IDENTIFIANT, EXERCICE, IDENTIFIANTBENEFICIAIRE"),
        indexStep("ANNEXEVII_RAISONSOCIALE", "ANNEXEVII", "IDENTIFIANT, EXERCICE, RAISONSOCIALE"),
        indexStep("ANNEXEVII_MONTANTPAYES", "ANNEXEVII", "IDENTIFIANT, EXERCICE, MONTANTPAYES"),
        indexStep("ANNEXEVII_RETENUALASOURCE", "ANNEXEVII", "IDENTIFIANT, EXERCICE, RETENUALASOURCE"),
        indexStep("ANNEXEVII_MONTANTNETSERVIS", "ANNEXEVII", "IDENTIFIANT, EXERCICE, MONTANTNETSERVIS"),
        indexStep("RETENUEFRS_DATERETENUE", "RTENUEALASOURCERECAP", "CODESOCIETE, EXERCICE, DATERETENUE"),
        indexStep("RETENUEFRS_CODE", "RTENUEALASOURCERECAP", "CODESOCIETE, EXERCICE, CODE"),
        indexStep("RETENUEFRS_IDENTIFIANT", "RTENUEALASOURCERECAP", "CODESOCIETE, EXERCICE, IDENTIFIANT"),
        indexStep("RETENUEFRS_NOMBENEFICIARE", "RTENUEALASOURCERECAP",
                  "CODESOCIETE, EXERCICE, NOMBENEFICIARE"),
        indexStep("RETENUEFRS_DATEDECLARATION", "RTENUEALASOURCERECAP",
                  "CODESOCIETE, EXERCICE, DATEDECLARATION"),
        indexStep("RETENUECLIENT_NUMERO", "RETENUECLIENT", "CODESOCIETE, EXERCICE, NUMERO"),
        indexStep("RETENUECLIENT_DATERETENUE", "RETENUECLIENT", "CODESOCIETE, EXERCICE, DATERETENUE"),
        indexStep("RETENUECLIENT_CODE", "RETENUECLIENT", "CODESOCIETE, EXERCICE, CODE"),
        indexStep("RETENUECLIENT_IDENTIFIANT", "RETENUECLIENT", "CODESOCIETE, EXERCICE, IDENTIFIANT"),
        indexStep("RETENUECLIENT_NOMBENEFICIARE", "RETENUECLIENT", "CODESOCIETE, EXERCICE, NOMBENEFICIARE"),
        indexStep("RETENUECLIENT_DATEDECLARATION", "RETENUECLIENT", "CODESOCIETE, EXERCICE, DATEDECLARATION"),
        indexStep("RETENUEPERSONNEL_MOIS", "RETENUEPERSONNEL", "CODESOCIETE, EXERCICE, MOIS"),
        indexStep("RETENUEPERSONNEL_NOMPRENOM", "RETENUEPERSONNEL", "CODESOCIETE, EXERCICE, NOMPRENOM"),
        indexStep("RISTOURNE_NUMERO", "RISTOURNE", "CODESOCIETE, EXERCICE, NUMERO"),
        indexStep("RISTOURNE_DATERISTOURNE", "RISTOURNE", "CODESOCIETE, EXERCICE, DATERISTOURNE"),
        indexStep("RISTOURNE_CODE", "RISTOURNE", "CODESOCIETE, EXERCICE, CODE"),
        indexStep("RISTOURNE_IDENTIFIANT", "RISTOURNE", "CODESOCIETE, EXERCICE, IDENTIFIANT"),
        indexStep("RISTOURNE_NOMBENEFICIARE", "RISTOURNE", "CODESOCIETE, EXERCICE, NOMBENEFICIARE"),
    };
    return steps;
}

namespace {

// The names the system tables hold, trimmed of their padding: tables, "TABLE.COLUMN" and indexes.
struct Catalogue {
    QSet<QString> tables, columns, indexes;

    bool has(const SchemaStep &step) const {
        switch (step.kind) {
        case SchemaStep::Kind::Table: return tables.contains(step.table.toUpper());
        case SchemaStep::Kind::Column:
            return columns.contains(step.table.toUpper() + QLatin1Char('.') + step.name.toUpper());
        case SchemaStep::Kind::Index: return indexes.contains(step.name.toUpper());
        }
        return false;
    }
};

QSet<QString> names(FbTransaction &transaction, const QString &sql) {
    FbStatement statement(transaction);
    statement.prepare(sql);
    statement.execute();
    std::vector<char> record(static_cast<std::size_t>(statement.layout().recordSize()));
    QSet<QString> found;
    while (statement.fetch(record.data())) {
        QStringList parts;
        for (int i = 0; i < statement.layout().columnCount(); ++i)
            parts << statement.layout().read(record.data(), i).toString().trimmed().toUpper();
        found.insert(parts.join(QLatin1Char('.')));
    }
    return found;
}

Catalogue readCatalogue(FbConnection &connection) {
    FbTransaction transaction(connection);
    transaction.setReadOnly(true);
    Catalogue c;
    c.tables = names(transaction, QStringLiteral("select RDB$RELATION_NAME from RDB$RELATIONS"));
    c.columns = names(transaction,
                      QStringLiteral("select RDB$RELATION_NAME, RDB$FIELD_NAME from RDB$RELATION_FIELDS"));
    c.indexes = names(transaction, QStringLiteral("select RDB$INDEX_NAME from RDB$INDICES"));
    transaction.commit();
    return c;
}

std::vector<SchemaStep> missingFrom(const Catalogue &catalogue) {
    std::vector<SchemaStep> missing;
    for (const SchemaStep &step : schemaSteps())
        if (!catalogue.has(step))
            missing.push_back(step);
    return missing;
}

} // namespace

std::vector<SchemaStep> missingSchemaSteps(FbConnection &connection) {
    return missingFrom(readCatalogue(connection));
}

std::vector<SchemaStep> upgradeSchema(FbConnection &connection) {
    std::vector<SchemaStep> added;
    for (const SchemaStep &step : missingSchemaSteps(connection)) {
        FbTransaction transaction(connection);
        try {
            FbStatement statement(transaction);
            statement.prepare(step.ddl, false);
            statement.execute();
            transaction.commit();
        } catch (const DbError &e) {
            try {
                transaction.rollback();
            } catch (const DbError &) {
            }
            throw DbError(QStringLiteral("Mise à jour de la base interrompue à l'ajout de %1 (les ajouts "
                                         "précédents sont faits ; relancez la commande) :\n%2")
                              .arg(step.what(), e.message()));
        }
        added.push_back(step);
    }
    return added;
}

QString schemaUpgradeNotice(const std::vector<SchemaStep> &missing) {
    if (missing.empty())
        return {};
    return QStringLiteral(
               "Cette base de données a été créée par une version antérieure du programme : il lui "
               "manque %1 élément(s) (index de recherche, tables), par exemple %2.\n"
               "Le programme fonctionne sans eux, mais plus lentement ou sans certaines "
               "fonctions. Fermez le programme et lancez « talvane-cli upgrade-db » pour les "
               "ajouter ; les données ne sont pas modifiées.")
        .arg(missing.size())
        .arg(missing.front().what());
}
