/*
 * Holds the import wizard's fixed starting settings, one entry per table, and turns the entry of a
 * table into an ImportSpecification. The lookup matches the table name without regard to case.
 * presetSpecification resolves the file against the models folder when the entry says so, and
 * parses the entry's mapping text with ImportSpecification::parseMappings.
 */
#include "exchange/ImportPresets.h"

#include <QDir>

const std::vector<ImportPreset> &importPresets() {
    // Built once, on the first call, and kept for the program's life, so the pointers that
    // importPreset returns stay valid. Each mapping item is "FIELD letters"; parsing turns
    // "CODESOCIETE A" into source A, field CODESOCIETE.
    static const std::vector<ImportPreset> presets = {
        // Third parties: the wizard's own default file; the columns are mapped by the user.
        {"TIERS", "SMImport.SMI", false, 1, ""},
        {"ANNEXEI", "annexe1.xls", true, 2,
         "CODESOCIETE A, EXERCICE B, NUMEROORDRE C, TYPEIDENTIFIANT D, IDENTIFIANTBENEFICIAIRE E, NOMPRENOM "
         "F, "
         "EMPLOIOCCUPE G, ADRESSE H, ETATCIVIL I, ENFANT J, DATEFIN K, DATEDEBUT L, NBJOURS M, "
         "REVENUIMPOSABLE N, AVANTAGENATURE O, TOTALREVENU P, REVENUREINVESTI Q, RETENUEOPERES R, "
         "RETENUES20 S, RETENUECONJONCTURELLE T, MONTANTNET U"},
        {"ANNEXEII", "annexe2.xls", true, 2, // column K is not read
         "IDENTIFIANT A, EXERCICE B, NUMEROORDRE C, TYPEIDENTIFIANT D, IDENTIFIANTBENEFICIAIRE E, "
         "PHYSIQUEMORALE F, RAISONSOCIALE G, ACTIVITE H, ADRESSE I, MONTANTBRUT J, MONTANTPRIMESCONSEIL L, "
         "REMUNIRATIONS M, HONORAIRESERVIS N, PLUSVALUE O, LOYERSHOTELS P, REMUNERATIONARTISTES Q, "
         "HONORAIREBUREAU R, TYPEMONTSERVISEXPORTATION S, MONTANTBRUTACTEXPORT T, RETENUESOPERES U, "
         "NETSERVIS V"},
        {"ANNEXEIII", "annexe3.xls", true, 2,
         "IDENTIFIANT A, EXERCICE B, NUMEROORDRE C, TYPEIDENTIFIANT D, IDENTIFIANTBENEFICIAIRE E, "
         "PHYSIQUEMORALE F, RAISONSOCIALE G, ACTIVITE H, ADRESSE I, INTERETDESCOMPTES J, INTERETCAPITAUX K, "
         "INTERETPRETS L, MONTANTRETENUES M, NETSERVIS N"},
        {"ANNEXEIV", "annexe4.xls", true, 2, // column U is not read
         "IDENTIFIANT A, EXERCICE B, NUMEROORDRE C, TYPEIDENTIFIANT D, IDENTIFIANTBENEFICIAIRE E, "
         "PHYSIQUEMORALE F, RAISONSOCIALE G, ACTIVITE H, ADRESSE I, TYPEMONTANTSERVIS J, TAUXMONTANT K, "
         "MONTANTBRUTS L, TAUXREMUNIRATIONS M, REMUNIRATIONS N, TAUXPLUSVALUE O, PLUSVALUE P, "
         "TAUXPLUSVALUECESSION Q, MONTANTPLUSVALUE R, TAUXVALEURMOBILIERE S, REVENUSVELEURMOBILIER T, "
         "MONTACTNONCOMM V, MONTANPARADIS W, RETENUS X, NETSERVIS Y"},
        {"ANNEXEV", "annexe5.xls", true, 2,
         "IDENTIFIANT A, EXERCICE B, NUMEROORDRE C, TYPEIDENTIFIANT D, IDENTIFIANTBENEFICIAIRE E, "
         "PHYSIQUEMORALE F, RAISONSOCIALE G, ACTIVITE H, ADRESSE I, EXPORT10 J, RETENUEEXPORT10 K, MARCHES "
         "L, "
         "RETENUESMARCHES M, ASSIETETVA N, RETENUESURTVA O, MARCHEETRANGER P, RETENUETVANONDOMICILIE Q, "
         "NETSERVIS R"},
        {"ANNEXEVI", "annexe6.xls", true, 2,
         "IDENTIFIANT A, EXERCICE B, NUMEROORDRE C, TYPEIDENTIFIANT D, IDENTIFIANTBENEFICIAIRE E, "
         "PHYSIQUEMORALE F, RAISONSOCIALE G, ACTIVITE H, ADRESSE I, MONTANTRISTOURNES J, "
         "MONTANTPPFORFAITAIRE K, AVANCEPPFORFAITAIRE L, MONTANTJEUX M, RETENUEJEUX N, MONTANTINF20000 O, "
         "RETENUEINF20000 P, MONTESPECEMARCHANDISE Q"},
        {"ANNEXEVII", "annexe7.xls", true, 2, // column F is not read
         "IDENTIFIANT A, EXERCICE B, NUMEROORDRE C, TYPEIDENTIFIANT D, IDENTIFIANTBENEFICIAIRE E, "
         "RAISONSOCIALE G, ACTIVITE H, ADRESSE I, TYPEMONTANT J, MONTANTPAYES K, RETENUALASOURCE L, "
         "MONTANTNETSERVIS M"},
        // The salary journal: the company and year of each row come from the file.
        {"RETENUEPERSONNEL", "Retenuesalaires.xls", true, 2,
         "CODESOCIETE A, EXERCICE B, MATRICULE C, MOIS D, NOMPRENOM E, REVENUIMPOSABLE F, AVANTAGENATURE G, "
         "REVENUREINVESTI H, RETENUE I, RETENUE20 J, CONTRIBUTIONSOCIALE K"},
    };
    return presets;
}

// The first entry whose table matches, ignoring case, wins; "annexei" finds ANNEXEI.
const ImportPreset *importPreset(const QString &table) {
    for (const ImportPreset &p : importPresets())
        if (table.compare(QLatin1String(p.table), Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

ImportSpecification presetSpecification(const QString &table, const QString &modelsFolder) {
    ImportSpecification spec;
    const ImportPreset *p = importPreset(table);
    // An unknown table gets a default specification with an empty file name and no mappings.
    if (!p)
        return spec;
    // The models folder is written as a Windows folder in older configurations ("C:\Modeles\").
    const QString folder =
        QDir::fromNativeSeparators(QString(modelsFolder).replace(QLatin1Char('\\'), QLatin1Char('/')));
    // An empty models folder leaves the bare file name, to be resolved against the current folder.
    spec.file = p->inModelsFolder && !folder.isEmpty() ? QDir(folder).filePath(QLatin1String(p->file))
                                                       : QLatin1String(p->file);
    spec.firstRow = p->firstRow;
    // An empty mapping, as for TIERS, gives no mappings, because empty parts are skipped.
    spec.mappings = ImportSpecification::parseMappings(QLatin1String(p->mapping));
    return spec;
}
