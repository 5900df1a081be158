/*
 * Runs imports from spreadsheet and delimited files into the annex and third-party tables, and
 * checks what reaches the database. The fixture creates a models folder under the test database's
 * folder and points `dm.spreadsheetFolder` at it, so the presets resolve their file names there.
 * Most tests build a file in that folder, set up an `ImportWizard` on a dataset from a preset, and
 * override the file, sheet or first row. They then run the import and check the `ImportResult`,
 * then count the committed rows through a second connection. Parameterized suites repeat this for
 * four file formats and six kinds of bad cell; other tests cover progress and cancelling,
 * previews, errors found before any row, the preset mappings, control characters through
 * `runImport`, and emptying a target before import.
 */
#include "app/Subsystems.h"
#include "exchange/DatasetImport.h"
#include "exchange/ImportPresets.h"
#include "exchange/ImportTargets.h"
#include "exchange/ImportWizard.h"
#include "reference/ReferenceData.h"
#include "tests/annexes/AnnexFixture.h"
#include "tests/exchange/ImportData.h"

#include <QDir>
#include <QFile>

using importdata::n;
using importdata::s;

namespace {

class ImportTest : public AnnexFixture {
protected:
    // The folder must exist before any test writes into it; `mkpath` also creates missing parents
    // and does nothing when the folder is already there.
    ImportTest() {
        QDir().mkpath(folder());
        // `usePreset` is later passed this folder, which is why the preset's default file is
        // expected at `folder()/annexe1.xls`.
        dm.spreadsheetFolder = folder();
    }
    QString folder() const { return db.folder() + QStringLiteral("/modeles"); }
    QString file(const QString &name) const { return folder() + QLatin1Char('/') + name; }

    // Rebuilds the shared third-party dataset of the reference data with a fixed sort by code. It
    // is closed before `setSql` so the new statement takes effect on `open`, and the same object
    // is returned, so the wizard writes into the dataset that `reopen` later reads back.
    Dataset &openTiers() {
        referenceData(dm).Itiers.close();
        referenceData(dm).Itiers.setSql(QStringLiteral("select * from tiers Order by code"));
        referenceData(dm).Itiers.open();
        return referenceData(dm).Itiers;
    }
    // The rows of a table as the database keeps them once committed, seen through a connection of its own.
    int committedRows(const QString &table) {
        // A separate `TDatadeclaration` on the same database path only sees rows the import has
        // committed, so rows still pending in the data module's own transaction do not count.
        TDatadeclaration other{subsystemInstallers()};
        other.connectDatabase(db.path());
        auto q = other.newQuery(QStringLiteral("count"));
        q->setSql(QStringLiteral("select count(*) from %1").arg(table));
        q->open();
        // `count(*)` yields a single row with a single column, read at row 0, column 0.
        return q->valueAt(0, 0).toInt();
    }
};

// One file of each format holding the Annex I rows and the third parties, as the user would pick it.
struct FormatCase {
    // The extension to test. It also names each test instance through the lambda given to
    // `INSTANTIATE_TEST_SUITE_P`.
    const char *format;
};

class FormatImportTest : public ImportTest, public ::testing::WithParamInterface<FormatCase> {
protected:
    // The file, and the sheet that holds `target` in it.
    std::pair<QString, int> source(bool annex) {
        // Returns the file path and the 0-based sheet index. In the workbook formats, "Annexe I"
        // is sheet 0 and "Tiers" is sheet 1. Each CSV holds one table, so its sheet is always 0.
        const QString format = QLatin1String(GetParam().format);
        const std::vector<testfiles::Sheet> sheets = {{QStringLiteral("Annexe I"), importdata::annexI()},
                                                      {QStringLiteral("Tiers"), importdata::tiers()}};
        if (format == QLatin1String("xls")) {
            const QString path = file(QStringLiteral("annexe1.xls")); // the preset's own file name
            // `QFile::copy` does not overwrite an existing file, so any earlier copy is removed
            // first.
            QFile::remove(path);
            // The xls case uses a workbook checked in with the fixtures rather than one written by
            // the test helpers.
            EXPECT_TRUE(QFile::copy(QStringLiteral(EXCHANGE_FIXTURES "/annexes.xls"), path));
            return {path, annex ? 0 : 1};
        }
        if (format == QLatin1String("xlsx")) {
            testfiles::writeXlsx(file(QStringLiteral("annexes.xlsx")), sheets);
            return {file(QStringLiteral("annexes.xlsx")), annex ? 0 : 1};
        }
        if (format == QLatin1String("ods")) {
            testfiles::writeOds(file(QStringLiteral("annexes.ods")), sheets);
            return {file(QStringLiteral("annexes.ods")), annex ? 0 : 1};
        }
        // Annex I with ';' as Excel writes it in French, the third parties with ','.
        const QString path = file(annex ? QStringLiteral("annexe1.csv") : QStringLiteral("tiers.csv"));
        testfiles::writeBytes(
            path,
            testfiles::delimitedText(annex ? importdata::annexI() : importdata::tiers(), annex ? ';' : ','));
        return {path, 0};
    }
};

// Runs the ANNEXEI preset against each format and checks that every mapped column lands in the
// right field of all three rows.
TEST_P(FormatImportTest, AnnexIRowsComeInThroughThePreset) {
    Dataset &annex = openAnnex(1);
    ImportWizard wizard(annex, &dm);
    wizard.usePreset(QStringLiteral("ANNEXEI"), dm.spreadsheetFolder);
    EXPECT_EQ(wizard.specification().file, file(QStringLiteral("annexe1.xls")));
    const auto [path, sheet] = source(true);
    // Only the xls case already matches the preset's default path; the other formats replace the
    // file.
    if (path != wizard.specification().file)
        wizard.setFile(path);
    wizard.setSheet(sheet);

    const ImportResult result = wizard.run();
    ASSERT_TRUE(result.complete) << result.message.toStdString();
    // The sheet holds one title row followed by three data rows, so three rows are imported.
    EXPECT_EQ(result.imported, 3);
    EXPECT_EQ(result.message,
              QStringLiteral("3 ligne(s) importée(s) depuis « %1 ».").arg(QFileInfo(path).fileName()));
    EXPECT_EQ(committedRows(QStringLiteral("ANNEXEI")), 3);

    annex.reopen();
    ASSERT_EQ(annex.rowCount(), 3);
    const testfiles::Rows rows = importdata::annexI();
    for (int r = 0; r < 3; ++r) {
        // `rows[0]` is the title row, so dataset row `r` comes from sheet row `r + 1`. The indexes
        // below are 0-based sheet columns: 3 is D, 10 is K (DATEFIN) and 11 is L (DATEDEBUT), so
        // the end date comes before the start date in the sheet.
        const QVariantList &in = rows[r + 1];
        SCOPED_TRACE(r);
        EXPECT_EQ(annex.valueAt(r, QStringLiteral("CODESOCIETE")).toString(), QStringLiteral("1234567AM000"));
        EXPECT_EQ(annex.valueAt(r, QStringLiteral("EXERCICE")).toString(), QStringLiteral("2018"));
        EXPECT_EQ(annex.valueAt(r, QStringLiteral("NUMEROORDRE")).toInt(),
                  r + 1); // the sheet's, not the rule's
        EXPECT_EQ(annex.valueAt(r, QStringLiteral("TYPEIDENTIFIANT")).toString(), cellText(in[3]));
        // Text fields are compared trimmed, so blanks after the stored text are not counted.
        EXPECT_EQ(annex.valueAt(r, QStringLiteral("IDENTIFIANTBENEFICIAIRE")).toString().trimmed(),
                  in[4].toString());
        EXPECT_EQ(annex.valueAt(r, QStringLiteral("NOMPRENOM")).toString().trimmed(), in[5].toString());
        EXPECT_EQ(annex.valueAt(r, QStringLiteral("ADRESSE")).toString().trimmed(), in[7].toString());
        EXPECT_EQ(annex.valueAt(r, QStringLiteral("ENFANT")).toInt(), in[9].toInt());
        // Date fields come back as date-times; only the date part is compared with the sheet's
        // date.
        EXPECT_EQ(annex.valueAt(r, QStringLiteral("DATEFIN")).toDateTime().date(), in[10].toDate());
        EXPECT_EQ(annex.valueAt(r, QStringLiteral("DATEDEBUT")).toDateTime().date(), in[11].toDate());
        EXPECT_DOUBLE_EQ(annex.valueAt(r, QStringLiteral("NBJOURS")).toDouble(), in[12].toDouble());
        EXPECT_DOUBLE_EQ(annex.valueAt(r, QStringLiteral("REVENUIMPOSABLE")).toDouble(), in[13].toDouble());
        EXPECT_DOUBLE_EQ(annex.valueAt(r, QStringLiteral("RETENUEOPERES")).toDouble(), in[17].toDouble());
        EXPECT_DOUBLE_EQ(annex.valueAt(r, QStringLiteral("RETENUECONJONCTURELLE")).toDouble(),
                         in[19].toDouble());
        EXPECT_DOUBLE_EQ(annex.valueAt(r, QStringLiteral("MONTANTNET")).toDouble(), in[20].toDouble());
    }
}

// Runs the TIERS preset against each format, checking its mapping text and that the title row can
// be skipped by moving the first row.
TEST_P(FormatImportTest, ThirdPartiesComeInThroughThePreset) {
    Dataset &tiers = openTiers();
    ImportWizard wizard(tiers, &dm);
    wizard.usePreset(QStringLiteral("TIERS"), dm.spreadsheetFolder);
    EXPECT_EQ(wizard.specification().mappingText(),
              QStringLiteral("CODE A, TYPEIDENTIFIANT B, PHYSIQUEMORALE C, IDENTIFIANT D, NOMBENEFICIAIRE E, "
                             "ACTIVITE F, ADRESSE G"));
    const auto [path, sheet] = source(false);
    wizard.setFile(path);
    wizard.setSheet(sheet);
    // The preview of one row shows the title cell "Code", which confirms that file row 1 holds
    // titles and not data.
    EXPECT_EQ(wizard.preview(1).at(0).cells.value(0).toString(), QStringLiteral("Code"));
    wizard.setFirstRow(2); // the file holds its titles on row 1

    const ImportResult result = wizard.run();
    ASSERT_TRUE(result.complete) << result.message.toStdString();
    // Only one third party follows the title row, so exactly one row is imported.
    EXPECT_EQ(result.imported, 1);
    EXPECT_EQ(committedRows(QStringLiteral("TIERS")), 1);
    tiers.reopen();
    ASSERT_EQ(tiers.rowCount(), 1);
    EXPECT_EQ(tiers.valueAt(0, QStringLiteral("CODE")).toInt(), 1);
    EXPECT_EQ(tiers.valueAt(0, QStringLiteral("TYPEIDENTIFIANT")).toString(), QStringLiteral("1"));
    EXPECT_EQ(tiers.valueAt(0, QStringLiteral("PHYSIQUEMORALE")).toString(), QStringLiteral("2"));
    EXPECT_EQ(tiers.valueAt(0, QStringLiteral("NOMBENEFICIAIRE")).toString().trimmed(),
              QStringLiteral("Société Générale de Négoce"));
    EXPECT_EQ(tiers.valueAt(0, QStringLiteral("ACTIVITE")).toString().trimmed(), QStringLiteral("Commerce"));
}

// The lambda turns each format into the instance's name, for example
// `Formats/FormatImportTest.AnnexIRowsComeInThroughThePreset/xls`.
INSTANTIATE_TEST_SUITE_P(Formats, FormatImportTest,
                         ::testing::Values(FormatCase{"xls"}, FormatCase{"xlsx"}, FormatCase{"ods"},
                                           FormatCase{"csv"}),
                         [](const auto &info) { return std::string(info.param.format); });

// A bad cell on file row 4, between good rows: the import stops there, rows 2 and 3 stay saved, row 4
// and the rows after it are not saved.
struct StopCase {
    // The name of the test instance.
    const char *name;
    // 0-based index of the cell that is spoiled in `rows[3]`; for example, 13 is column N.
    int column;
    // The bad value written into that cell.
    QVariant value;
    const char *where; // the start of the message's place
    // A part of the message that gives the cause of the refusal.
    const char *reason;
};

class ImportStopTest : public ImportTest, public ::testing::WithParamInterface<StopCase> {};

// Worked through: `rows[0]` is the titles on file row 1, and `rows[1..3]` are file rows 2 to 4.
// The two copies appended after it become file rows 5 and 6. The bad value goes into file row 4,
// so two rows are saved first.
TEST_P(ImportStopTest, StopsAtTheBadRowAndKeepsTheRowsBefore) {
    const StopCase &c = GetParam();
    testfiles::Rows rows = importdata::annexI();
    // The copies are taken before the bad value is written, so they stay valid. Their order
    // numbers 4 and 5 keep them from clashing with the order numbers 1 to 3 already in the sheet.
    QVariantList fourth = rows[3];
    fourth[2] = n(4);
    QVariantList fifth = rows[3];
    fifth[2] = n(5);
    rows[3][c.column] = c.value; // file row 4
    rows.append(fourth);
    rows.append(fifth);
    testfiles::writeXlsx(file(QStringLiteral("annexe1.xlsx")), {{QStringLiteral("Feuil1"), rows}});

    Dataset &annex = openAnnex(1);
    ImportWizard wizard(annex, &dm);
    wizard.usePreset(QStringLiteral("ANNEXEI"), dm.spreadsheetFolder);
    // The preset's default name is `annexe1.xls`, but this test writes an xlsx file, so the file
    // is set by hand. The sheet is left at the wizard's default.
    wizard.setFile(file(QStringLiteral("annexe1.xlsx")));
    const ImportResult result = wizard.run();

    // The import stops on the bad row: it is neither complete nor skipped over. `failedRow` gives
    // the file row number, not a dataset index.
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.imported, 2);
    EXPECT_EQ(result.failedRow, 4);
    EXPECT_TRUE(result.message.contains(QString::fromUtf8(c.where))) << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(QString::fromUtf8(c.reason))) << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(QStringLiteral("à partir de la ligne 4")))
        << result.message.toStdString();
    // After a refusal, the dataset must be out of edit mode and hold only the two saved rows, so
    // the wizard can be run again.
    EXPECT_FALSE(annex.isEditing());
    EXPECT_EQ(annex.rowCount(), 2); // the refused row is not left in the dataset
    EXPECT_EQ(committedRows(QStringLiteral("ANNEXEI")), 2);

    // The row put right, the rest of the file comes in from row 4.
    QVariantList fixed = importdata::annexI()[3];
    testfiles::Rows rest = importdata::annexI();
    rest[3] = fixed;
    rest.append(fourth);
    rest.append(fifth);
    testfiles::writeXlsx(file(QStringLiteral("annexe1.xlsx")), {{QStringLiteral("Feuil1"), rest}});
    // Resuming at `failedRow` (4) imports file rows 4, 5 and 6: 3 more rows, which adds up to 2 +
    // 3 = 5 committed rows.
    wizard.setFirstRow(result.failedRow);
    const ImportResult resumed = wizard.run();
    EXPECT_TRUE(resumed.complete) << resumed.message.toStdString();
    EXPECT_EQ(resumed.imported, 3);
    EXPECT_EQ(committedRows(QStringLiteral("ANNEXEI")), 5);
}

// Each case spoils one cell of file row 4. A decimal comma in N, a two-digit year in K, 31
// February in L, 2.5 in the integer column J, 41 characters in F, and, in C, order number 1, which
// repeats the key of file row 2. The key clash is refused by the database through the constraint
// `PK_ANNEXEI`, so its message names the row but not the column.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportStopTest,
    ::testing::Values(StopCase{"MalformedNumber", 13, s("12,5"),
                               "Ligne 4, colonne N (REVENUIMPOSABLE) : ", "n'est pas un nombre"},
                      StopCase{"TwoDigitYear", 10, s("31/12/18"),
                               "Ligne 4, colonne K (DATEFIN) : ", "n'est pas une date"},
                      StopCase{"ImpossibleDate", 11, s("31/02/2018"),
                               "Ligne 4, colonne L (DATEDEBUT) : ", "n'est pas une date valide"},
                      StopCase{"FractionInInteger", 9, n(2.5),
                               "Ligne 4, colonne J (ENFANT) : ", "n'est pas un nombre entier"},
                      StopCase{"TextTooLong", 5, QVariant(QString(41, QLatin1Char('X'))),
                               "Ligne 4, colonne F (NOMPRENOM) : ", "dépasse"},
                      StopCase{"DuplicateKey", 2, n(1), "Ligne 4 : la ligne a été refusée", "PK_ANNEXEI"}),
    [](const auto &info) { return std::string(info.param.name); });

// The callback is called after each row with the rows done and the total (3). It returns `done <
// 2`, so it answers false after the second row. No third call is recorded, which shows the import
// stops at the first false and keeps the two committed rows.
TEST_F(ImportTest, ProgressCountsTheRowsAndCanStopTheImport) {
    testfiles::writeXlsx(file(QStringLiteral("annexe1.xlsx")),
                         {{QStringLiteral("Feuil1"), importdata::annexI()}});
    Dataset &annex = openAnnex(1);
    ImportWizard wizard(annex, &dm);
    wizard.usePreset(QStringLiteral("ANNEXEI"), dm.spreadsheetFolder);
    wizard.setFile(file(QStringLiteral("annexe1.xlsx")));
    std::vector<std::pair<int, int>> calls;
    const ImportResult result = wizard.run([&](int done, int total) {
        calls.emplace_back(done, total);
        return done < 2;
    });
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.imported, 2);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}}));
    EXPECT_EQ(committedRows(QStringLiteral("ANNEXEI")), 2);
}

// Uses the wizard without a preset, to read the sheet names of the checked-in workbook and preview
// its "Tiers" sheet.
TEST_F(ImportTest, WizardListsSheetsAndPreviewsRows) {
    ImportWizard wizard(openTiers(), &dm);
    wizard.setFile(QStringLiteral(EXCHANGE_FIXTURES "/annexes.xls"));
    EXPECT_EQ(wizard.sheets(), (QStringList{QStringLiteral("Annexe I"), QStringLiteral("Tiers")}));
    wizard.setSheet(1);
    // Up to five rows are asked for, but the "Tiers" sheet holds only a title and one row, so two
    // come back. `number` is the file row (2), not the position in the preview.
    const std::vector<SheetRow> preview = wizard.preview(5);
    ASSERT_EQ(preview.size(), 2u);
    EXPECT_EQ(preview[1].number, 2);
    EXPECT_EQ(cellText(preview[1].cells.value(0)), QStringLiteral("1"));
    EXPECT_EQ(preview[1].cells.value(4).toString(), QStringLiteral("Société Générale de Négoce"));
    // `setSheet` also records the chosen sheet's name in the specification.
    EXPECT_EQ(wizard.specification().sheetName, QStringLiteral("Tiers"));
}

TEST_F(ImportTest, MistakesFoundBeforeTheFirstRowImportNothing) {
    Dataset &annex = openAnnex(1);
    ImportWizard wizard(annex, &dm);
    wizard.usePreset(QStringLiteral("ANNEXEI"), dm.spreadsheetFolder); // no annexe1.xls in the folder
    // With the preset's file missing, `run` fails at once with a message that names the file.
    ImportResult r = wizard.run();
    EXPECT_FALSE(r.complete);
    EXPECT_TRUE(r.message.contains(QStringLiteral("annexe1.xls"))) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(QStringLiteral("introuvable"))) << r.message.toStdString();

    testfiles::writeXlsx(file(QStringLiteral("annexe1.xlsx")),
                         {{QStringLiteral("Feuil1"), importdata::annexI()}});
    wizard.setFile(file(QStringLiteral("annexe1.xlsx")));
    // NOMCHAMP is not a field of ANNEXEI. The run must report it before reading any row, so
    // nothing is committed.
    wizard.setMappings({{QStringLiteral("A"), QStringLiteral("CODESOCIETE")},
                        {QStringLiteral("B"), QStringLiteral("NOMCHAMP")}});
    r = wizard.run();
    EXPECT_TRUE(r.message.contains(QStringLiteral("le champ NOMCHAMP n'existe pas")))
        << r.message.toStdString();
    EXPECT_EQ(committedRows(QStringLiteral("ANNEXEI")), 0);
}

// Checks all nine presets against their real tables. Every mapped field must exist in the table's
// layout. Annex presets must start on row 2, map column A first, and build their file path in the
// folder passed in.
TEST_F(ImportTest, EveryPresetMapsColumnsOfItsTable) {
    ASSERT_EQ(importPresets().size(), 9u);
    for (const ImportPreset &p : importPresets()) {
        SCOPED_TRACE(p.table);
        auto q = dm.newQuery(QStringLiteral("preset"));
        q->setSql(QStringLiteral("select * from %1").arg(QLatin1String(p.table)));
        q->open();
        const ImportSpecification spec =
            presetSpecification(QLatin1String(p.table), QStringLiteral("C:\\Modeles\\"));
        for (const ColumnMapping &m : spec.mappings)
            EXPECT_GE(q->layout().indexOf(m.field), 0) << m.field.toStdString();
        if (QLatin1String(p.table).startsWith(QLatin1String("ANNEXE"))) {
            EXPECT_EQ(spec.firstRow, 2);
            // The folder "C:\Modeles\" is passed with backslashes; the expected path uses forward
            // slashes, so `presetSpecification` converts the separators.
            EXPECT_TRUE(spec.file.startsWith(QStringLiteral("C:/Modeles/annexe"))) << spec.file.toStdString();
            const bool first = QLatin1String(p.table) == QLatin1String("ANNEXEI");
            EXPECT_EQ(spec.mappings.front().field,
                      first ? QStringLiteral("CODESOCIETE") : QStringLiteral("IDENTIFIANT"));
            EXPECT_EQ(spec.mappings.front().source, QStringLiteral("A"));
        }
    }
    // The columns the models leave unread.
    auto letters = [](const char *table) {
        QStringList out;
        for (const ColumnMapping &m : presetSpecification(QLatin1String(table), QString()).mappings)
            out.append(m.source);
        return out.join(QString());
    };
    // ANNEXEI reads A to U without a gap. The next three lines skip K for ANNEXEII, U for ANNEXEIV
    // and F for ANNEXEVII.
    EXPECT_EQ(letters("ANNEXEI"), QStringLiteral("ABCDEFGHIJKLMNOPQRSTU"));
    EXPECT_EQ(letters("ANNEXEII"), QStringLiteral("ABCDEFGHIJLMNOPQRSTUV"));
    EXPECT_EQ(letters("ANNEXEIV"), QStringLiteral("ABCDEFGHIJKLMNOPQRSTVWXY"));
    EXPECT_EQ(letters("ANNEXEVII"), QStringLiteral("ABCDEGHIJKLM"));
    // With an empty folder, the file is just the preset's bare file name.
    EXPECT_EQ(presetSpecification(QStringLiteral("ANNEXEVI"), QString()).file, QStringLiteral("annexe6.xls"));
}

} // namespace

// A line break or a tab in an Annex II name of a CSV file stops the import on that row, through the
// datasets of the data module (with the table rules) as through the raw import of other sources (without
// them): the message names the row of the file, the field, the order number and the character; the row
// before it stays saved.
TEST_F(ImportTest, ControlCharactersInACellStopTheImportOnTheirRow) {
    struct Case {
        const char *what;
        // For the line break, the cell is quoted so the CSV reader keeps the break inside the cell
        // instead of ending the record.
        QByteArray name; // the cell as the file holds it
        const char *character;
    } cases[] = {
        {"line break", "\"CABINET\nBETA\"", "saut de ligne"},
        {"tab", "CABINET\tBETA", "tabulation"},
    };
    // Builds one CSV record of 19 `;`-separated fields ending in CRLF. The order number goes into
    // column C and into the beneficiary identifier (for example, 2 gives `0000002B`). The name
    // goes into column F, which is mapped to RAISONSOCIALE.
    auto line = [](int order, const QByteArray &name) {
        return "1234567AM000;2018;" + QByteArray::number(order) + ";1;000000" + QByteArray::number(order) +
               "B;" + name + ";CONSEIL;SFAX;1;0;100;0;0;0;0;15;85;0;2\r\n";
    };
    const QString path = file(QStringLiteral("annexe2.csv"));
    ImportSpecification spec;
    spec.file = path;
    spec.delimiter = ';';
    spec.mappings = ImportSpecification::parseMappings(QStringLiteral(
        "IDENTIFIANT A, EXERCICE B, NUMEROORDRE C, TYPEIDENTIFIANT D, IDENTIFIANTBENEFICIAIRE E, "
        "RAISONSOCIALE F, ACTIVITE G, ADRESSE H, TYPEMONTANTSERVIS I, MONTANTBRUT J, HONORAIRESERVIS K, "
        "JETONSPRESENCES L, REMUNIRATIONS M, PLUSVALUE N, LOYERSHOTELS O, RETENUESOPERES P, NETSERVIS Q, "
        "RISTOURNES R, PHYSIQUEMORALE S"));
    // Target 1 is asserted to be ANNEXEII before it is used as the raw target of the second pass.
    const ImportTarget &other = importTargets()[1];
    ASSERT_EQ(QLatin1String(other.table), QLatin1String("ANNEXEII"));
    for (const Case &c : cases) {
        testfiles::writeBytes(path, line(1, "CABINET ALPHA") + line(2, c.name) + line(3, "CABINET GAMMA"));
        // The same file is imported twice. The first pass goes through the data module's annex
        // dataset with the table rules; the second goes through a raw dataset made by
        // `newTargetDataset`, owned by `raw` and opened before the run.
        for (const bool withRules : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (withRules ? ", data module" : ", other sources"));
            std::unique_ptr<Dataset> raw = withRules ? nullptr : newTargetDataset(dm, other);
            Dataset &target = withRules ? openAnnex(2) : *raw;
            if (raw)
                raw->open();
            // `runImport` is called without the wizard, straight with the hand-built
            // specification.
            const ImportResult result = runImport(spec, target, &dm);
            EXPECT_FALSE(result.complete);
            EXPECT_EQ(result.imported, 1);
            EXPECT_EQ(result.failedRow, 2);
            // The control character sits after "CABINET" (7 characters), at 1-based position 8.
            // The message shows it in brackets, then adds the count of imported rows on a new
            // line.
            EXPECT_TRUE(result.message.contains(
                QStringLiteral("Ligne 2 : la ligne a été refusée : Le champ 'RAISONSOCIALE' (N°Ordre 2) "
                               "contient un caractère de contrôle (%1) en position 8 : « CABINET[%1]BETA ». "
                               "Retirez ce caractère avant d'enregistrer.\n1 ligne(s) importée(s)")
                    .arg(QLatin1String(c.character))))
                << result.message.toStdString();
            EXPECT_EQ(committedRows(QStringLiteral("ANNEXEII")), 1);
            // Removes the company's 2018 rows after each pass, so the next pass starts from an
            // empty table and its counts of 1 hold again.
            emptyTargetTable(dm, other, {QStringLiteral("1234567AM000"), QStringLiteral("2018")});
        }
    }
}

// Emptying a table before an import: an annex loses the rows of one company and year, counted first by the
// same condition; a reference table is emptied whole.
TEST_F(ImportTest, EmptyingATargetCountsAndDeletesTheRowsOfItsScope) {
    // Two third parties, plus three ANNEXEII rows of which only one matches the scope company
    // 1234567AM000 for 2018.
    exec(QStringLiteral("insert into TIERS (CODE, NOMBENEFICIAIRE) values (1, 'UN')"));
    exec(QStringLiteral("insert into TIERS (CODE, NOMBENEFICIAIRE) values (2, 'DEUX')"));
    for (const auto &[code, year] : {std::pair{"1234567AM000", "2018"}, std::pair{"1234567AM000", "2017"},
                                     std::pair{"7654321BM000", "2018"}})
        exec(QStringLiteral("insert into ANNEXEII (IDENTIFIANT, EXERCICE, NUMEROORDRE, TYPEIDENTIFIANT, "
                            "IDENTIFIANTBENEFICIAIRE, RAISONSOCIALE, ACTIVITE, ADRESSE, TYPEMONTANTSERVIS, "
                            "MONTANTBRUT, HONORAIRESERVIS, JETONSPRESENCES, REMUNIRATIONS, PLUSVALUE, "
                            "LOYERSHOTELS, RETENUESOPERES, NETSERVIS, RISTOURNES, PHYSIQUEMORALE) values "
                            "('%1', '%2', 1, '1', '0000001B', 'ALPHA', 'CONSEIL', 'SFAX', '1', 0, 0, 0, 0, "
                            "0, 0, 0, 0, 0, '2')")
                 .arg(QLatin1String(code), QLatin1String(year)));
    const CompanyScope scope{QStringLiteral("1234567AM000"), QStringLiteral("2018")};
    struct Case {
        int target;
        const char *statement;
        int rows;
        const char *remaining;
    };
    // Target 1 (ANNEXEII) is filtered by company and year, so it loses 1 row of 3. Target 7
    // (TIERS) has no condition and loses both of its rows.
    const Case cases[] = {
        {1, "delete FROM ANNEXEII where IDENTIFIANT=:code and EXERCICE=:exercice", 1,
         "select count(*) from ANNEXEII"},
        {7, "delete FROM TIERS", 2, "select count(*) from TIERS"},
    };
    for (const Case &c : cases) {
        const ImportTarget &t = importTargets()[static_cast<std::size_t>(c.target)];
        SCOPED_TRACE(t.choice);
        EXPECT_EQ(emptyStatement(t), QString::fromUtf8(c.statement));
        // The count taken before deleting lets the test check that exactly `rows` were removed, no
        // more.
        const int before = scalar(QLatin1String(c.remaining)).toInt();
        // `rowsToEmpty` counts with the same condition that `emptyTargetTable` deletes with, so
        // the number shown before emptying equals the number deleted.
        EXPECT_EQ(rowsToEmpty(dm, t, scope), c.rows);
        EXPECT_EQ(emptyTargetTable(dm, t, scope), c.rows);
        EXPECT_EQ(scalar(QLatin1String(c.remaining)).toInt(), before - c.rows);
    }
}
