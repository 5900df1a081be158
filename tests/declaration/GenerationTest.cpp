#include "declaration/Generation.h"
#include "annexes/AnnexData.h"
#include "declaration/AnnexRows.h"
#include "declaration/DeclarationCheck.h"
#include "declaration/DeclarationFiles.h"
#include "declaration/RecapComputation.h"
#include "declaration/RecapData.h"
#include "tests/declaration/DeclarationFixture.h"

#include <QDirIterator>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

class GenerationTest : public DeclarationFixture {
protected:
    void expectRefusal(const char *change, const char *expected);
};

namespace {

const QString kExpected = QStringLiteral(DECLARATION_EXPECTED);
const QStringList kAllFiles = {"ANXEMP_1_18_1", "ANXEMP_2_18_1", "ANXEMP_3_18_1", "ANXEMP_4_18_1",
                               "ANXEMP_5_18_1", "ANXEMP_6_18_1", "ANXEMP_7_18_1", "DECEMP_18"};

QString expectedFile(const QString &name) {
    return kExpected + QLatin1Char('/') + name;
}

// The message of the DeclarationError thrown by f, or "" when none is thrown.
template <typename F> QString errorOf(F f) {
    try {
        f();
    } catch (const DeclarationError &e) {
        return e.message();
    }
    return {};
}

} // namespace

// After `change`, the run stops with a message holding `expected` and writes nothing; the annexes are then
// put back as the fixture wrote them.
void GenerationTest::expectRefusal(const char *change, const char *expected) {
    SCOPED_TRACE(change);
    exec(QLatin1String(change));
    const QString message = errorOf([&] { runGeneration(dm, {out.path(), 0}); });
    EXPECT_TRUE(message.contains(QString::fromUtf8(expected))) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("Aucun fichier n'a été écrit."))) << message.toStdString();
    EXPECT_EQ(filesWritten(), QStringList());
    resetAnnexes();
}

TEST_F(GenerationTest, WritesEveryFileByteForByte) {
    insertRowsInEveryAnnex();
    const GenerationResult result = runGeneration(dm, {out.path(), 0});
    EXPECT_TRUE(result.recapRecomputed);
    ASSERT_EQ(result.files.size(), 8);
    EXPECT_EQ(result.files.first(), out.filePath(QStringLiteral("DECEMP_18")));
    EXPECT_EQ(filesWritten(), kAllFiles); // and no temporary file left
    for (const QString &name : kAllFiles) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(readFile(out.filePath(name)), readFile(expectedFile(name)));
    }
}

TEST_F(GenerationTest, WithoutAnnexRowsWritesTheDeclarationAloneWithEveryFlagAbsent) {
    runGeneration(dm, {out.path(), 2});
    EXPECT_EQ(filesWritten(), QStringList{QStringLiteral("DECEMP_18")});
    const QList<QByteArray> records = readFile(out.filePath(QStringLiteral("DECEMP_18"))).split('\n');
    ASSERT_EQ(records.size(), 40); // 39 records, each ended by CR LF
    EXPECT_EQ(records.first(), QByteArray("0001234567AM00020181111111            \r"));
}

// Each fault names the annex, the order number and the column in one message, and nothing is written.
TEST_F(GenerationTest, RefusesRowsThatWouldBreakARecordAndWritesNothing) {
    struct Case {
        const char *change;
        const char *message;
    } cases[] = {
        {"update ANNEXEII set MONTANTBRUT = -5 where NUMEROORDRE = 1",
         "Annexe II, numéro d'ordre 1, colonne MONTANTBRUT (positions 240-254) : -5,000 est négatif."},
        {"update ANNEXEVII set TYPEMONTANT = '7A'",
         "Annexe VII, numéro d'ordre 1, colonne TYPEMONTANT (positions 239-240) : « 7A » n'est pas un nombre "
         "entier."},
        {"update ANNEXEVII set TYPEMONTANT = null",
         "Annexe VII, numéro d'ordre 1, colonne TYPEMONTANT (positions 239-240) : «  » n'est pas un nombre "
         "entier."},
        {"update ANNEXEI set ENFANT = 100 where NUMEROORDRE = 2",
         "Annexe I, numéro d'ordre 2, colonne ENFANT (positions 240-241) : 100 dépasse les 2 chiffres de sa "
         "zone."},
        {"update ANNEXEI set NBJOURS = 999.5 where NUMEROORDRE = 1",
         "Annexe I, numéro d'ordre 1, colonne NBJOURS (positions 258-260) : 999,50 dépasse les 3 chiffres de "
         "sa "
         "zone."},
        {"update ANNEXEIV set TAUXMONTANT = 1000",
         "Annexe IV, numéro d'ordre 1, colonne TAUXMONTANT (positions 240-244) : 1000 dépasse les 5 chiffres "
         "de sa zone."},
        {"update ANNEXEV set NUMEROORDRE = 1000000",
         "Annexe V, numéro d'ordre 1000000, colonne NUMEROORDRE (positions 19-24) : 1000000 dépasse les 6 "
         "chiffres de sa zone."},
    };
    insertRowsInEveryAnnex();
    for (const Case &c : cases)
        expectRefusal(c.change, c.message);
}

// Rows written by another program, or saved before control characters were refused at saving: a line break
// or a tab in any text written (a row's, trimmed or not, or the company's) stops the run before any file.
TEST_F(GenerationTest, RefusesControlCharactersInEveryTextWrittenAndWritesNothing) {
    struct Case {
        const char *change;
        const char *message;
    } cases[] = {
        {"update ANNEXEII set RAISONSOCIALE = 'CABINET' || ascii_char(10) || 'ALPHA' where NUMEROORDRE = 1",
         "Annexe II, numéro d'ordre 1, colonne RAISONSOCIALE (positions 39-78) : la valeur contient un "
         "caractère de contrôle (saut de ligne) en position 8 : « CABINET[saut de ligne]ALPHA »."},
        {"update ANNEXEII set ADRESSE = 'SOUSSE' || ascii_char(9) where NUMEROORDRE = 2",
         "Annexe II, numéro d'ordre 2, colonne ADRESSE (positions 119-238) : la valeur contient un caractère "
         "de contrôle (tabulation) en position 7 : « SOUSSE[tabulation] »."},
        {"update ANNEXEI set EMPLOIOCCUPE = ascii_char(0) || 'COMPTABLE' where NUMEROORDRE = 2",
         "Annexe I : la vérification n'a pas pu enregistrer une ligne. Le champ 'EMPLOIOCCUPE' (N°Ordre 2) "
         "contient un caractère de contrôle (caractère nul) en position 1 : « [caractère nul]COMPTABLE »."},
        {"update SOCIETE set RUE = 'RUE DE' || ascii_char(13) || ascii_char(10) || 'MARSEILLE'",
         "Société 1234567AM000, colonne RUE : la valeur contient un caractère de contrôle (retour chariot) "
         "en "
         "position 7 : « RUE DE[retour chariot][saut de ligne]MARSEILLE »."},
        {"update SOCIETE set ETABSECONDAIRE = '0' || ascii_char(27) || '0'",
         "Société 1234567AM0[échappement]0, code déclarant : la valeur contient un caractère de contrôle "
         "(échappement) en position 11 : « 1234567AM0[échappement]0 »."},
    };
    insertRowsInEveryAnnex();
    for (const Case &c : cases) {
        expectRefusal(c.change, c.message);
        exec(QStringLiteral("update SOCIETE set RUE = 'RUE DE MARSEILLE', ETABSECONDAIRE = '000'"));
    }
    // Put right, the same rows give the files of the fixture again.
    runGeneration(dm, {out.path(), 0});
    for (const QString &name : kAllFiles)
        EXPECT_EQ(readFile(out.filePath(name)), readFile(expectedFile(name))) << name.toStdString();
}

TEST_F(GenerationTest, RefusesToRunWithoutAMarkedCompanyOrAFolder) {
    insertRowsInEveryAnnex();
    EXPECT_TRUE(errorOf([&] {
                    runGeneration(dm, {QString(), 0});
                }).startsWith(QStringLiteral("Choisissez le dossier")));
    EXPECT_TRUE(errorOf([&] {
                    runGeneration(dm, {out.filePath(QStringLiteral("absent")), 0});
                }).contains(QStringLiteral("n'existe pas")));
    exec(QStringLiteral("update SOCIETE set ACTIVEON = 'N'"));
    EXPECT_TRUE(errorOf([&] {
                    runGeneration(dm, {out.path(), 0});
                }).startsWith(QStringLiteral("Aucune société n'est marquée « O »")));
    EXPECT_EQ(filesWritten(), QStringList());
}

// A set whose recap its own check refuses (a line that the annex files do not add up to, and a total that
// follows it) is never put in place: the run says why, and the folder keeps what it held.
TEST_F(GenerationTest, ASetItsOwnCheckRefusesIsNotPutInPlace) {
    insertRowsInEveryAnnex();
    DeclarationContent content;
    content.company = *markedCompanyRow(dm);
    openAnnexQueries(dm, content.company.code, content.company.exercice);
    computeRecap(dm, content.company.code, content.company.exercice);
    exec(QStringLiteral("update TABLEAURECAPITULATIF set ZONE4 = '000000000010001' where ORDRE = 25"));
    exec(QStringLiteral("update TABLEAURECAPITULATIF set ZONE4 = '000000002797751' where ORDRE = 38"));
    recapData(dm).Itableaurecap.reopen();
    for (int annex = 1; annex <= 7; ++annex)
        content.annexes[static_cast<std::size_t>(annex - 1)] = &annexData(dm).annexQuery(annex);
    content.recap = &recapData(dm).Itableaurecap;
    const QString message = errorOf([&] { writeDeclarationFiles(content, out.path()); });
    EXPECT_TRUE(
        message.startsWith(QStringLiteral("Les fichiers générés ne passent pas la vérification ; aucun "
                                          "fichier de déclaration n'a été écrit ni remplacé :\nDECEMP_18, "
                                          "enregistrement 26 : ligne N° 25 (code 132)")))
        << message.toStdString();
    EXPECT_EQ(filesWritten(), QStringList()); // no temporary either
}

// A file that cannot be written completely leaves neither itself nor a temporary file behind, and the
// files of an earlier run stay as they were.
TEST_F(GenerationTest, AFileThatCannotBeWrittenLeavesTheFolderAsItWas) {
    insertRowsInEveryAnnex();
    {
        QFile old(out.filePath(QStringLiteral("DECEMP_18")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier run\r\n");
    }
    DeclarationContent content;
    content.company = *markedCompanyRow(dm);
    openAnnexQueries(dm, content.company.code, content.company.exercice);
    computeRecap(dm, content.company.code, content.company.exercice);
    for (int annex = 1; annex <= 7; ++annex)
        content.annexes[static_cast<std::size_t>(annex - 1)] = &annexData(dm).annexQuery(annex);
    content.recap = &recapData(dm).Itableaurecap;

    // No file may grow beyond 1500 bytes: DECEMP_18 (1560 bytes) fails as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    limit.rlim_cur = 1500;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const QString message = errorOf([&] { writeDeclarationFiles(content, out.path()); });
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_TRUE(message.startsWith(QStringLiteral("Le fichier « %1 » n'a pas pu être écrit : ")
                                       .arg(out.filePath(QStringLiteral("DECEMP_18")))))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << message.toStdString();
    EXPECT_EQ(filesWritten(), QStringList{QStringLiteral("DECEMP_18")});
    EXPECT_EQ(readFile(out.filePath(QStringLiteral("DECEMP_18"))), QByteArray("earlier run\r\n"));
}

// A run leaves the year's files of one generation: the file of an annex that has lost its rows since an
// earlier run and the temporaries of an interrupted run are removed, and said. Files of another year, and
// names the program does not write, stay.
TEST_F(GenerationTest, RemovesTheFilesOfAnnexesNowEmptyAndTheTemporariesOfAnInterruptedRun) {
    insertRowsInEveryAnnex();
    runGeneration(dm, {out.path(), 0});
    exec(QStringLiteral("delete from ANNEXEIII"));
    exec(QStringLiteral("delete from ANNEXEVII"));
    const QString suffix = QLatin1String(kTemporarySuffix);
    const QStringList leftovers = {"DECEMP_18" + suffix, "ANXEMP_3_18_1" + suffix, "ANXEMP_5_18_1" + suffix};
    const QStringList kept = {"ANXEMP_3_17_1" + suffix, "DECEMP_18.backup", "ANXEMP_7_17_1"};
    for (const QString &name : leftovers + kept) {
        QFile f(out.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("part of a file\r\n");
    }

    const GenerationResult result = runGeneration(dm, {out.path(), 0});
    QStringList removed;
    for (const QString &name : leftovers)
        removed << out.filePath(name);
    EXPECT_EQ(result.removedTemporaries, removed);
    EXPECT_EQ(result.removedAnnexFiles, QStringList({out.filePath(QStringLiteral("ANXEMP_3_18_1")),
                                                     out.filePath(QStringLiteral("ANXEMP_7_18_1"))}));

    QTemporaryDir fresh; // the same run into an empty folder
    runGeneration(dm, {fresh.path(), 0});
    const QStringList written = {"ANXEMP_1_18_1", "ANXEMP_2_18_1", "ANXEMP_4_18_1",
                                 "ANXEMP_5_18_1", "ANXEMP_6_18_1", "DECEMP_18"};
    EXPECT_EQ(QDir(fresh.path()).entryList(QDir::Files | QDir::Hidden), written);
    QStringList expected = written + kept;
    expected.sort();
    EXPECT_EQ(filesWritten(), expected);
    for (const QString &name : written)
        EXPECT_EQ(readFile(out.filePath(name)), readFile(fresh.filePath(name))) << name.toStdString();
    EXPECT_TRUE(readFile(out.filePath(QStringLiteral("DECEMP_18")))
                    .startsWith("0001234567AM00020180010001            \r\n"));
    for (const QString &name : kept)
        EXPECT_EQ(readFile(out.filePath(name)), QByteArray("part of a file\r\n"));
}

// When a file cannot take its place, the message says which files were replaced; DECEMP_ never is before
// its annex files, nor before the file of an annex now empty is gone. No temporary stays.
TEST_F(GenerationTest, AFileThatCannotTakeItsPlaceKeepsTheEarlierDeclaration) {
    insertRowsInEveryAnnex();
    exec(QStringLiteral("delete from ANNEXEVII"));
    const QString declaration = out.filePath(QStringLiteral("DECEMP_18"));
    QStringList annexes;
    for (int annex = 1; annex <= 6; ++annex)
        annexes << out.filePath(QStringLiteral("ANXEMP_%1_18_1").arg(annex));
    struct Case {
        const char *blocker; // a folder of that name, holding a file, stands in the way
        QString start, end;
    } cases[] = {
        {"DECEMP_18",
         QStringLiteral("Le fichier « %1 » n'a pas pu être mis en place : %2. Ont déjà été remplacés : ")
             .arg(declaration, QString::fromLocal8Bit(std::strerror(EISDIR))),
         annexes.join(QStringLiteral(", ")) +
             QStringLiteral(" ; DECEMP_18 ne l'a pas été, générez de nouveau les fichiers.")},
        {"ANXEMP_7_18_1",
         QStringLiteral("Le fichier « %1 » d'une génération précédente, dont l'annexe n'a plus de lignes, "
                        "n'a pas pu être supprimé : ")
             .arg(out.filePath(QStringLiteral("ANXEMP_7_18_1"))),
         QStringLiteral(
             ". DECEMP_18 n'a pas été remplacé : supprimez ce fichier, puis générez de nouveau les "
             "fichiers.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.blocker);
        ASSERT_TRUE(QDir(out.path()).mkpath(QLatin1String(c.blocker) + QStringLiteral("/inside")));
        const QString message = errorOf([&] { runGeneration(dm, {out.path(), 0}); });
        EXPECT_TRUE(message.startsWith(c.start)) << message.toStdString();
        EXPECT_TRUE(message.endsWith(c.end)) << message.toStdString();
        const QStringList left = QDir(out.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        EXPECT_EQ(left, (QStringList{"ANXEMP_1_18_1", "ANXEMP_2_18_1", "ANXEMP_3_18_1", "ANXEMP_4_18_1",
                                     "ANXEMP_5_18_1", "ANXEMP_6_18_1", QLatin1String(c.blocker)}));
        QDir(out.path()).removeRecursively();
        QDir().mkpath(out.path());
    }
}

TEST_F(GenerationTest, TellsWhenTheMarkedCompanyIsNotTheOneShown) {
    EXPECT_EQ(markedCompanyQuestion(dm, QStringLiteral("1234567AM000"), QStringLiteral("2018")), QString());
    const QString question =
        markedCompanyQuestion(dm, QStringLiteral("7654321BM000"), QStringLiteral("2018"));
    EXPECT_TRUE(question.contains(QStringLiteral("1234567AM000"))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("7654321BM000"))) << question.toStdString();
}

// The table has no company column: computed for another company, it is computed again for the marked one.
TEST_F(GenerationTest, RecomputesARecapComputedForAnotherCompany) {
    insertRowsInEveryAnnex();
    exec(QStringLiteral("insert into ANNEXEVII (IDENTIFIANT, EXERCICE, NUMEROORDRE, TYPEMONTANT) values "
                        "('7654321BM000', '2018', 1, '3')"));
    computeRecap(dm, QStringLiteral("7654321BM000"), QStringLiteral("2018"));
    computeRecap(dm, QStringLiteral("1234567AM000"), QStringLiteral("2017"));
    const GenerationResult result = runGeneration(dm, {out.path(), 0});
    EXPECT_TRUE(result.recapRecomputed);
    EXPECT_EQ(readFile(out.filePath(QStringLiteral("DECEMP_18"))),
              readFile(expectedFile(QStringLiteral("DECEMP_18"))));
}

// A line corrected in the recap window after the table was computed for the marked company is carried into
// DECEMP_ as it stands; the total line 999 is the sum of the withholdings as written, the correction's
// included.
TEST_F(GenerationTest, CarriesARecapCorrectionIntoTheDeclaration) {
    insertRowsInEveryAnnex();
    const DeclarationOpening opening = openDeclarationWindow(dm);
    EXPECT_EQ(opening.recapError, QString());
    EXPECT_EQ(opening.annexRows, (std::array<int, 7>{2, 2, 1, 1, 1, 2, 1}));
    correctRecapLine(dm, 4, 1234.5, 10);
    EXPECT_TRUE(errorOf([&] { correctRecapLine(dm, 4, -1, 0); }).contains(QStringLiteral("est négatif")));

    const GenerationResult result = runGeneration(dm, {out.path(), 0});
    EXPECT_TRUE(result.recapRecomputed);
    QList<QByteArray> expected = readFile(expectedFile(QStringLiteral("DECEMP_18"))).split('\n');
    expected[4] = "02100000000123450001500000000000010000\r";
    ASSERT_EQ(expected[38], "999" + QByteArray(20, ' ') + "000000002862750\r");
    expected[38] = "999" + QByteArray(20, ' ') + "000000002872750\r";
    EXPECT_EQ(readFile(out.filePath(QStringLiteral("DECEMP_18"))).split('\n'), expected);
}

// A correction whose annexes have changed since is listed when the windows open, and the generation refuses
// it (naming what was corrected, computed then and computed now) unless told to keep it; a correction made
// again is reviewed and no longer stale.
TEST_F(GenerationTest, AStaleCorrectionIsListedAndRefusedUnlessKept) {
    insertRowsInEveryAnnex();
    openDeclarationWindow(dm);
    correctRecapLine(dm, 4, 1234.5, 10);
    EXPECT_TRUE(openDeclarationWindow(dm).staleLines.empty());
    exec(QStringLiteral(
        "update ANNEXEII set MONTANTBRUT = 1000, TYPEMONTANTSERVIS = '1' where NUMEROORDRE = 1"));

    const DeclarationOpening opening = openDeclarationWindow(dm);
    EXPECT_EQ(opening.staleLines, std::vector<int>{4});
    ASSERT_EQ(opening.staleCorrections.size(), 1);
    const QString stale = opening.staleCorrections.first();
    EXPECT_TRUE(stale.startsWith(QStringLiteral("Ligne 021 : corrigée à 1"))) << stale.toStdString();
    const QString message = errorOf([&] { runGeneration(dm, {out.path(), 0}); });
    EXPECT_TRUE(message.contains(stale)) << message.toStdString();
    EXPECT_EQ(filesWritten(), QStringList());
    EXPECT_EQ(staleCorrectionsOfMarkedCompany(dm), QStringList{stale});

    GenerationRequest keep{out.path(), 0};
    keep.keepStaleCorrections = true;
    runGeneration(dm, keep);
    EXPECT_TRUE(readFile(out.filePath(QStringLiteral("DECEMP_18")))
                    .contains("\r\n02100000000123450001500000000000010000\r\n"));

    correctRecapLine(dm, 4, 1000, 150); // reviewed
    EXPECT_TRUE(openDeclarationWindow(dm).staleLines.empty());
    EXPECT_EQ(staleCorrectionsOfMarkedCompany(dm), QStringList());
}

// The stored table is never what DECEMP_ is written from: a line lost from it (by a script, another
// program) comes back from the annexes; a table that cannot be computed writes nothing.
TEST_F(GenerationTest, RefusesARecapThatLostALineOrCannotBeComputed) {
    insertRowsInEveryAnnex();
    openDeclarationWindow(dm);
    exec(QStringLiteral("delete from TABLEAURECAPITULATIF where ORDRE = 5"));
    runGeneration(dm, {out.path(), 0});
    EXPECT_EQ(readFile(out.filePath(QStringLiteral("DECEMP_18"))),
              readFile(expectedFile(QStringLiteral("DECEMP_18"))));
    for (const QString &file : filesWritten())
        QFile::remove(out.filePath(file));

    exec(QStringLiteral("update ANNEXEIV set TYPEMONTANTSERVIS = 'A'"));
    computeRecap(dm, QStringLiteral("7654321BM000"), QStringLiteral("2018"));
    EXPECT_EQ(
        errorOf([&] {
            runGeneration(dm, {out.path(), 0});
        }),
        QStringLiteral("Annexe IV, numéro d'ordre 1, colonne TYPEMONTANTSERVIS : « A » n'est pas un nombre "
                       "entier ; le tableau récapitulatif n'a pas pu être calculé."));
    EXPECT_EQ(filesWritten(), QStringList());
}

TEST_F(GenerationTest, OpeningTheWindowsWithoutACompanySaysSo) {
    dm.activeCompany = {};
    EXPECT_TRUE(errorOf([&] {
                    openDeclarationWindow(dm);
                }).startsWith(QStringLiteral("Aucune société n'est choisie")));
    dm.activeCompany.name = QStringLiteral("AUTRE SOCIETE");
    dm.activeCompany.exercice = QStringLiteral("2018");
    EXPECT_EQ(errorOf([&] { openDeclarationWindow(dm); }),
              QStringLiteral("La société « AUTRE SOCIETE » (exercice 2018) est introuvable dans la liste des "
                             "sociétés : choisissez-la de nouveau dans la liste."));
}

// Rows are fetched ahead in blocks by a thread of their own: an annex of several blocks gives its rows once
// each, in order, to the file and to the recap; rows left unread when the reader stops early end cleanly.
TEST_F(GenerationTest, AnAnnexOfManyBlocksIsWrittenWholeInOrder) {
    constexpr int kRows = 3500; // more than the blocks held ahead at once
    exec(QStringLiteral(
             "insert into ANNEXEII (IDENTIFIANT, EXERCICE, NUMEROORDRE, TYPEIDENTIFIANT, "
             "IDENTIFIANTBENEFICIAIRE, RAISONSOCIALE, ACTIVITE, ADRESSE, TYPEMONTANTSERVIS, MONTANTBRUT, "
             "HONORAIRESERVIS, JETONSPRESENCES, REMUNIRATIONS, PLUSVALUE, LOYERSHOTELS, RETENUESOPERES, "
             "NETSERVIS, RISTOURNES, PHYSIQUEMORALE) "
             "with recursive d (k) as (select 0 from rdb$database union all select k + 1 from d where k < "
             "59), "
             "numbers (n) as (select a.k * 60 + b.k + 1 from d a cross join d b) "
             "select '1234567AM000', '2018', n, '1', lpad(n, 13, '0'), rpad('SOCIETE ' || n, 40), "
             "rpad('CONSEIL', 40), rpad('TUNIS', 120), '1', n + 10, 0, 0, 0, 0, 0, 1.5e0, n + 8.5e0, 0, '2' "
             "from numbers where n <= %1")
             .arg(kRows));
    runGeneration(dm, {out.path(), 0});
    const QList<QByteArray> records = readFile(out.filePath(QStringLiteral("ANXEMP_2_18_1"))).split('\n');
    ASSERT_EQ(records.size(), kRows + 3); // E, the L records, T, and the end of the last line
    for (int n = 1; n <= kRows; ++n)
        ASSERT_EQ(records[n].mid(18, 6).toInt(), n) << "record " << n;
    EXPECT_EQ(checkDeclarationFolder(out.path()), QStringList());
    const QByteArray declaration = readFile(out.filePath(QStringLiteral("DECEMP_18")));

    {
        AnnexStatementRows rows(dm, 2, QStringLiteral("1234567AM000"), QStringLiteral("2018"),
                                annexFileColumns(2), false);
        ASSERT_TRUE(rows.hasRows());
        for (int n = 1; n <= 2000; ++n) {
            ASSERT_TRUE(rows.next());
            ASSERT_EQ(rows.value(rows.columnIndex(QStringLiteral("NUMEROORDRE"))).toInt(), n);
        }
    } // destroyed with its reader still fetching ahead
    clearRecap(dm, QStringLiteral("1234567AM000"), QStringLiteral("2018"));
    runGeneration(dm, {out.path(), 0});
    EXPECT_EQ(readFile(out.filePath(QStringLiteral("DECEMP_18"))), declaration);
}

// The Annex I verification of the run works on rows of its own: the Annex I list keeps its statement and
// all its rows, read again to show them verified.
TEST_F(GenerationTest, TheVerificationLeavesTheAnnexIListItsStatementAndRows) {
    insertRowsInEveryAnnex();
    exec(QStringLiteral("update ANNEXEI set EMPLOIOCCUPE = 'COURT' where NUMEROORDRE = 2"));
    Dataset &list = annexData(dm).iannexei;
    list.setScope({QStringLiteral("1234567AM000"), QStringLiteral("2018")});
    list.open();
    const QString statement = list.sql();
    ASSERT_EQ(list.rowCount(), 2);
    runGeneration(dm, {out.path(), 0});
    EXPECT_EQ(list.sql(), statement);
    ASSERT_TRUE(list.isOpen());
    EXPECT_EQ(list.rowCount(), 2);
    ASSERT_TRUE(list.locate(QStringLiteral("NUMEROORDRE"), 2));
    const QString stored = list.text(QStringLiteral("EMPLOIOCCUPE"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("COURT ")) && stored.trimmed() == QStringLiteral("COURT"))
        << stored.toStdString(); // padded by the verification, and shown so
}

// The rows the files read of an annex are those the data module's annex query shows for the company and
// year, in order of their numbers whatever order they were stored in; their count is the same.
TEST_F(GenerationTest, EachAnnexIsReadAsTheDataModuleShowsItInOrderOfNumbers) {
    insertRowsInEveryAnnex();
    for (const AnnexTable &t : kAnnexTables) {
        // Numbers that run against the order of storage, and a row of another year left out.
        exec(QStringLiteral("update %1 set NUMEROORDRE = 10 - NUMEROORDRE").arg(QLatin1String(t.table)));
        exec(QStringLiteral("update %1 set EXERCICE = '2017' where NUMEROORDRE = 9 and %2 = '1234567AM000'")
                 .arg(QLatin1String(t.table), QLatin1String(t.companyColumn)));
    }
    const QString code = QStringLiteral("1234567AM000"), year = QStringLiteral("2018");
    for (int annex = 1; annex <= 7; ++annex) {
        SCOPED_TRACE(annex);
        Dataset &shown = annexData(dm).annexQuery(annex);
        shown.setScope({code, year});
        shown.reopen();
        QList<int> expected;
        for (int row = 0; row < shown.rowCount(); ++row)
            expected << shown.valueAt(row, QStringLiteral("NUMEROORDRE")).toInt();
        std::sort(expected.begin(), expected.end());
        EXPECT_FALSE(expected.contains(9));

        AnnexStatementRows rows(dm, annex, code, year, annexFileColumns(annex));
        EXPECT_EQ(rows.count(), expected.size());
        EXPECT_EQ(countAnnexRows(dm, annex, code, year), expected.size());
        QList<int> read;
        while (rows.next())
            read << rows.value(rows.columnIndex(QStringLiteral("NUMEROORDRE"))).toInt();
        EXPECT_EQ(read, expected);
    }
}

// Whether an annex holds as many rows as its E record cannot count is known before any row is read: from
// the order numbers when they run from 1 to less, by counting otherwise.
TEST_F(GenerationTest, AnAnnexTooLargeToCountIsKnownBeforeItsRowsAreRead) {
    insertRowsInEveryAnnex(); // Annex II: order numbers 1 and 2
    auto reaches = [&](qint64 limit) {
        AnnexStatementRows rows(dm, 2, QStringLiteral("1234567AM000"), QStringLiteral("2018"),
                                annexFileColumns(2), false);
        return rows.countReaches(limit);
    };
    EXPECT_FALSE(reaches(3));
    EXPECT_TRUE(reaches(2));
    exec(QStringLiteral("update ANNEXEII set NUMEROORDRE = 5000000 where NUMEROORDRE = 2"));
    EXPECT_FALSE(reaches(3));
    EXPECT_TRUE(reaches(2));
    exec(QStringLiteral("update ANNEXEII set NUMEROORDRE = 0 where NUMEROORDRE = 1"));
    EXPECT_TRUE(reaches(2));
    EXPECT_FALSE(reaches(3));

    // Rows that cannot be counted in six digits: refused without reading one.
    struct Uncountable : AnnexRows {
        qint64 count() const override { return -1; }
        bool countReaches(qint64 limit) override { return limit == 1000000; }
        bool hasRows() override { return true; }
        bool next() override {
            ADD_FAILURE() << "a row was read";
            return false;
        }
        int columnIndex(const QString &) const override { return 0; }
        const ColumnInfo &column(int) const override { return info; }
        QVariant value(int) const override { return {}; }
        QVariant bytes(int) const override { return {}; }
        ColumnInfo info;
    } rows;
    computeRecap(dm, QStringLiteral("1234567AM000"), QStringLiteral("2018"));
    DeclarationPass pass;
    pass.company = *markedCompanyRow(dm);
    pass.annexes[6] = &rows;
    pass.recap = [&]() -> const Dataset & { return recapData(dm).Itableaurecap; };
    EXPECT_EQ(
        errorOf([&] { writeDeclarationInOnePass(pass, out.path()); }),
        QStringLiteral("Les fichiers de déclaration ne peuvent pas être écrits :\nAnnexe VII, "
                       "enregistrement E, le nombre de lignes (positions 23-28) : 1000000 dépasse les 6 "
                       "chiffres de sa zone.\nAucun fichier n'a été écrit."));
    EXPECT_EQ(filesWritten(), QStringList());
}
