#include "data/TDatadeclaration.h"

#include "data/DbError.h"

const std::array<AnnexTable, 7> kAnnexTables = {{
    {1, "ANNEXEI", "CODESOCIETE"},
    {2, "ANNEXEII", "IDENTIFIANT"},
    {3, "ANNEXEIII", "IDENTIFIANT"},
    {4, "ANNEXEIV", "IDENTIFIANT"},
    {5, "ANNEXEV", "IDENTIFIANT"},
    {6, "ANNEXEVI", "IDENTIFIANT"},
    {7, "ANNEXEVII", "IDENTIFIANT"},
}};

QString annexRowsSql(int annex, const QString &columns, bool ordered) {
    const AnnexTable &t = kAnnexTables[static_cast<std::size_t>(std::clamp(annex, 1, 7) - 1)];
    return QStringLiteral("select %1 from %2 where %3 = :code and EXERCICE = :exercice%4")
        .arg(columns, QLatin1String(t.table), QLatin1String(t.companyColumn),
             ordered ? QStringLiteral(" order by NUMEROORDRE") : QString());
}

namespace {

enum Rule : unsigned { CommitAfterPost = 1, CommitAfterDelete = 2 };

// The datasets of the data module: their SQL at start (lines joined), the table and key they write, and
// which saves and deletions are committed at once.
struct DatasetDefinition {
    Dataset TDatadeclaration::*dataset;
    QStringList sql;
    const char *table;
    QStringList key;
    unsigned rules;
};

QStringList annexKey(const char *companyColumn) {
    return {QString::fromLatin1(companyColumn), QStringLiteral("EXERCICE"), QStringLiteral("NUMEROORDRE")};
}

std::vector<DatasetDefinition> definitions() {
    using D = TDatadeclaration;
    const QString annexWhere = QStringLiteral("where IDENTIFIANT=:code and exercice=:exercice");
    auto annexQuery = [](const char *table, const char *where) {
        return QStringList{QStringLiteral("select * from ") + QLatin1String(table), QLatin1String(where),
                           QStringLiteral(" and  exercice=:exercice"),
                           QStringLiteral("order by NUMEROORDRE")};
    };
    const QStringList recapKey{"CODESOCIETE", "EXERCICE", "ORDRE"};
    return {
        {&D::Isociete,
         {"select * from SOCIETE"},
         "SOCIETE",
         {"IDENTIFIANT", "CLE", "CATEGORIE", "ETABSECONDAIRE"},
         CommitAfterPost},
        {&D::iannexei,
         {"select * from ANNEXEI", "where codesociete=:code and exercice=:exercice"},
         "ANNEXEI",
         annexKey("CODESOCIETE"),
         CommitAfterPost},
        {&D::iannexeii,
         {"select *  from ANNEXEII", annexWhere},
         "ANNEXEII",
         annexKey("IDENTIFIANT"),
         CommitAfterPost},
        {&D::iannexeiii,
         {"select * from ANNEXEIII", annexWhere},
         "ANNEXEIII",
         annexKey("IDENTIFIANT"),
         CommitAfterPost},
        {&D::iannexeiv,
         {"select * from ANNEXEIV", annexWhere},
         "ANNEXEIV",
         annexKey("IDENTIFIANT"),
         CommitAfterPost},
        {&D::iannexev,
         {"select * from ANNEXEV", annexWhere},
         "ANNEXEV",
         annexKey("IDENTIFIANT"),
         CommitAfterPost},
        {&D::IannexeVI,
         {"select * from ANNEXEVI", annexWhere},
         "ANNEXEVI",
         annexKey("IDENTIFIANT"),
         CommitAfterPost},
        {&D::iannexevii,
         {"select * from ANNEXEVIi", annexWhere},
         "ANNEXEVII",
         annexKey("IDENTIFIANT"),
         CommitAfterPost},
        {&D::irequetteannexeI, annexQuery("ANNEXEI", "where codesociete=:code"), nullptr, {}, 0},
        {&D::irequetteannexeii, annexQuery("ANNEXEII", "where identifiant=:code"), nullptr, {}, 0},
        {&D::irequetteannexeIII, annexQuery("ANNEXEIII", "where identifiant=:code"), nullptr, {}, 0},
        {&D::irequetteannexeiV, annexQuery("ANNEXEIV", "where identifiant=:code"), nullptr, {}, 0},
        {&D::IrequetteAnnexeV, annexQuery("ANNEXEV", "where identifiant=:code"), nullptr, {}, 0},
        {&D::irequetteannexeVI, annexQuery("ANNEXEVI", "where identifiant=:code"), nullptr, {}, 0},
        {&D::IrequetteAnnexeVii, {"select * from ANNEXEVIi", annexWhere}, nullptr, {}, 0},
        {&D::Itableaurecap,
         {"select * from TABLEAURECAPITULATIF", "where codesociete=:code and exercice=:exercice",
          "order by ordre"},
         "TABLEAURECAPITULATIF",
         recapKey,
         CommitAfterPost},
        {&D::ityperetenue,
         {"select  * from TYPERETENUE", "order by numerotype"},
         "TYPERETENUE",
         {"NUMEROTYPE"},
         CommitAfterPost},
        {&D::Itiers,
         {"select  * from TIERS", "order by code"},
         "TIERS",
         {"CODE"},
         CommitAfterPost | CommitAfterDelete},
        {&D::ipersonnel, {"select  * from PERSONNEL"}, "PERSONNEL", {"MATRICULE"}, CommitAfterPost},
        {&D::iretenuerecap,
         {"select  * from  RTENUEALASOURCERECAP", "where codesociete=:code and exercice=:exercice",
          "order by numero"},
         "RTENUEALASOURCERECAP",
         {"CODESOCIETE", "EXERCICE", "NUMERO"},
         CommitAfterPost | CommitAfterDelete},
        {&D::iretenuequotidien,
         {"select  * from RTENUEALASOURCE", "where codesociete=:code and exercice=:exercice",
          "and numero=:numero"},
         "RTENUEALASOURCE",
         {"CODESOCIETE", "EXERCICE", "NUMERO", "TYPERETENUE"},
         CommitAfterPost | CommitAfterDelete},
        {&D::iretenueclient,
         {"select  * from RETENUECLIENT", "where codesociete=:code and exercice=:exercice"},
         "RETENUECLIENT",
         {"NUMERO"},
         CommitAfterPost | CommitAfterDelete},
        {&D::iretenuepersonnel,
         {"select  * from RETENUEPERSONNEL", "where CODESOCIETE=:code", " and  exercice=:exercice",
          "order by MATRICULE,mois"},
         "RETENUEPERSONNEL",
         {"CODESOCIETE", "EXERCICE", "MATRICULE", "MOIS"},
         CommitAfterPost | CommitAfterDelete},
        {&D::IRISTOURNE,
         {"select  * from RISTOURNE", "where codesociete=:code and exercice=:exercice"},
         "RISTOURNE",
         {"NUMERO"},
         CommitAfterPost},
    };
}

// A zone of the recap table read as a number and divided; empty when the zone holds only blanks.
Dataset::Calculation zoneAmount(const char *zone, double divisor) {
    const QString name = QLatin1String(zone);
    return [name, divisor](const Dataset &ds, int row) -> QVariant {
        const QString text = ds.valueAt(row, name).toString().remove(QLatin1Char(' '));
        if (text.isEmpty())
            return {};
        bool ok = false;
        const double v = text.toDouble(&ok);
        return ok ? QVariant(v / divisor) : QVariant();
    };
}

} // namespace

TDatadeclaration::TDatadeclaration(QObject *parent)
    : QObject(parent), italvane(QStringLiteral("italvane")),
      IBTransaction1(italvane, QStringLiteral("IBTransaction1")), ipaie(QStringLiteral("ipaie")),
      IBTransaction2(ipaie, QStringLiteral("IBTransaction2")),
      Isociete(QStringLiteral("Isociete"), IBTransaction1),
      iannexei(QStringLiteral("iannexei"), IBTransaction1),
      iannexeii(QStringLiteral("iannexeii"), IBTransaction1),
      iannexeiii(QStringLiteral("iannexeiii"), IBTransaction1),
      iannexeiv(QStringLiteral("iannexeiv"), IBTransaction1),
      iannexev(QStringLiteral("iannexev"), IBTransaction1),
      IannexeVI(QStringLiteral("IannexeVI"), IBTransaction1),
      iannexevii(QStringLiteral("iannexevii"), IBTransaction1),
      irequetteannexeI(QStringLiteral("irequetteannexeI"), IBTransaction1),
      irequetteannexeii(QStringLiteral("irequetteannexeii"), IBTransaction1),
      irequetteannexeIII(QStringLiteral("irequetteannexeIII"), IBTransaction1),
      irequetteannexeiV(QStringLiteral("irequetteannexeiV"), IBTransaction1),
      IrequetteAnnexeV(QStringLiteral("IrequetteAnnexeV"), IBTransaction1),
      irequetteannexeVI(QStringLiteral("irequetteannexeVI"), IBTransaction1),
      IrequetteAnnexeVii(QStringLiteral("IrequetteAnnexeVii"), IBTransaction1),
      Itableaurecap(QStringLiteral("Itableaurecap"), IBTransaction1),
      ityperetenue(QStringLiteral("ityperetenue"), IBTransaction1),
      Itiers(QStringLiteral("Itiers"), IBTransaction1),
      ipersonnel(QStringLiteral("ipersonnel"), IBTransaction1),
      iretenuerecap(QStringLiteral("iretenuerecap"), IBTransaction1),
      iretenuequotidien(QStringLiteral("iretenuequotidien"), IBTransaction1),
      iretenueclient(QStringLiteral("iretenueclient"), IBTransaction1),
      iretenuepersonnel(QStringLiteral("iretenuepersonnel"), IBTransaction1),
      IRISTOURNE(QStringLiteral("IRISTOURNE"), IBTransaction1),
      ieffacerrecap(QStringLiteral("EFFACERRECAP"), IBTransaction1) {
    italvane.setCredentials(QLatin1String(kUser), QLatin1String(kPassword));
    italvane.setDefaultTransaction(&IBTransaction1);
    ipaie.setCredentials(QLatin1String(kUser), QLatin1String(kPassword));
    ipaie.setDefaultTransaction(&IBTransaction2);
    // Texts of the payroll application are read in UTF-8, which holds whatever its database holds: a text
    // that the program's WIN1252 cannot store is then refused by the import naming the employee and the
    // column, rather than failing the whole reading.
    ipaie.setCharacterSet(QByteArrayLiteral("UTF8"));
    IBTransaction2.setReadOnly(true);
    defineDatasets();
    defineRules();
    installSubsystemRules(*this);
}

TDatadeclaration::~TDatadeclaration() {
    // A row still in entry is discarded; what was saved is committed when the connection closes.
    for (Dataset *ds : m_datasets)
        ds->cancel();
    try {
        italvane.close();
        ipaie.close();
    } catch (const DbError &) {
        // Nothing can be shown any more at the end of the run.
    }
}

void TDatadeclaration::connectDatabase(const Configuration &configuration) {
    spreadsheetFolder = configuration.spreadsheetFolder;
    italvane.setTimeLimit(configuration.serverDelay);
    ipaie.setTimeLimit(configuration.serverDelay);
    connectDatabase(configuration.databasePath());
}

void TDatadeclaration::connectDatabase(const QString &databasePath) {
    for (Dataset *ds : m_datasets)
        ds->close();
    italvane.close();
    italvane.setDatabaseName(databasePath);
    IBTransaction1.start();
}

void TDatadeclaration::defineDatasets() {
    for (const DatasetDefinition &d : definitions()) {
        Dataset &ds = this->*(d.dataset);
        ds.setSql(d.sql);
        ds.setRuleBook(&rules);
        if (d.table) {
            ds.setWriteKey(QLatin1String(d.table), d.key);
            TableRules &table = rules.table(QLatin1String(d.table));
            table.commitAfterPost = d.rules & CommitAfterPost;
            table.commitAfterDelete = d.rules & CommitAfterDelete;
        }
        m_datasets.push_back(&ds);
    }
}

// The rules of the data module's own datasets; those of the tables are the subsystems'.
void TDatadeclaration::defineRules() {
    // The recap table shows the label of the withholding type of its line and its zones as amounts.
    Itableaurecap.addCalculatedField(QStringLiteral("libelleretenue"),
                                     [this](const Dataset &ds, int row) -> QVariant {
                                         return typeDesignation(ds.valueAt(row, QStringLiteral("ORDRE")));
                                     });
    const auto forgetDesignations = [this] { m_typeDesignationsRead = false; };
    connect(&Itableaurecap, &Dataset::reset, this, forgetDesignations);
    TableRules &types = rules.table(QStringLiteral("TYPERETENUE"));
    types.afterPost.push_back([forgetDesignations](Dataset &) { forgetDesignations(); });
    types.afterDelete.push_back([forgetDesignations](Dataset &) { forgetDesignations(); });
    Itableaurecap.addCalculatedField(QStringLiteral("montantsbrut"), zoneAmount("ZONE2", 1000));
    Itableaurecap.addCalculatedField(QStringLiteral("taux"), zoneAmount("ZONE3", 100));
    Itableaurecap.addCalculatedField(QStringLiteral("retenues"), zoneAmount("ZONE4", 1000));
    Itableaurecap.setDisplayFormat(QStringLiteral("montantsbrut"), QStringLiteral("# ##0.000"));
    Itableaurecap.setDisplayFormat(QStringLiteral("retenues"), QStringLiteral("# ##0.000"));
}

QVariant TDatadeclaration::typeDesignation(const QVariant &number) {
    if (!m_typeDesignationsRead) {
        auto types = newQuery(QStringLiteral("designationsretenue"));
        types->setSql(QStringLiteral("select NUMEROTYPE, DESIGNATION from TYPERETENUE"));
        types->open();
        m_typeDesignations.clear();
        for (int row = 0; row < types->rowCount(); ++row)
            m_typeDesignations.insert(types->valueAt(row, 0).toString().trimmed(), types->valueAt(row, 1));
        m_typeDesignationsRead = true;
    }
    const auto found = m_typeDesignations.constFind(number.toString().trimmed());
    return found == m_typeDesignations.cend() ? QVariant() : *found;
}

Dataset &TDatadeclaration::annex(int number) {
    Dataset *const all[] = {&iannexei, &iannexeii, &iannexeiii, &iannexeiv,
                            &iannexev, &IannexeVI, &iannexevii};
    return *all[std::clamp(number, 1, 7) - 1];
}

Dataset &TDatadeclaration::annexQuery(int number) {
    Dataset *const all[] = {&irequetteannexeI, &irequetteannexeii, &irequetteannexeIII, &irequetteannexeiV,
                            &IrequetteAnnexeV, &irequetteannexeVI, &IrequetteAnnexeVii};
    return *all[std::clamp(number, 1, 7) - 1];
}

Dataset *TDatadeclaration::dataset(const QString &name) {
    for (Dataset *ds : m_datasets)
        if (ds->name().compare(name, Qt::CaseInsensitive) == 0)
            return ds;
    return nullptr;
}

void TDatadeclaration::commit() {
    IBTransaction1.commitRetaining();
}

std::unique_ptr<Dataset> TDatadeclaration::newQuery(const QString &name) {
    return std::make_unique<Dataset>(name, IBTransaction1);
}

void TDatadeclaration::openPayroll(const QString &path) {
    ipaie.close();
    ipaie.setDatabaseName(path);
    ipaie.setDescription(QStringLiteral("Le fichier de la paie « %1 »").arg(path));
    IBTransaction2.start();
}

std::unique_ptr<Dataset> TDatadeclaration::newPayrollQuery(const QString &name) {
    return std::make_unique<Dataset>(name, IBTransaction2);
}

std::unique_ptr<Dataset> TDatadeclaration::newTableDataset(const QString &name, const QString &table,
                                                           const QStringList &key) {
    auto dataset = newQuery(name);
    dataset->setWriteKey(table, key);
    dataset->setRuleBook(&rules);
    return dataset;
}

QStringList TDatadeclaration::writeKey(const QString &table) const {
    for (const DatasetDefinition &d : definitions())
        if (d.table && table.compare(QLatin1String(d.table), Qt::CaseInsensitive) == 0)
            return d.key;
    return {};
}
