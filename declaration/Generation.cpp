#include "declaration/Generation.h"

#include "data/DbError.h"
#include "data/JobRun.h"
#include "data/TDatadeclaration.h"
#include "data/Win1252.h"
#include "declaration/AnnexRows.h"
#include "declaration/DeclarationError.h"
#include "declaration/DeclarationFiles.h"
#include "declaration/RecapComputation.h"
#include "declaration/RecapData.h"
#include "declaration/RecordFormats.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

namespace {

void checkFolder(const QString &folder) {
    // A blank path is caught first so that it gets its own message instead of "n'existe pas".
    if (folder.trimmed().isEmpty())
        throw DeclarationError(QStringLiteral("Choisissez le dossier où écrire les fichiers de déclaration "
                                              "(Emplacement des Fichiers Résultats)."));
    if (!QFileInfo(folder).isDir())
        throw DeclarationError(
            QStringLiteral("Le dossier « %1 » n'existe pas : choisissez un dossier existant.")
                .arg(QDir::toNativeSeparators(folder)));
}

CompanyRow markedCompanyOrThrow(TDatadeclaration &dm) {
    std::optional<CompanyRow> marked = markedCompanyRow(dm);
    if (!marked)
        throw DeclarationError(
            QStringLiteral("Aucune société n'est marquée « O » : cochez « Active O/N » dans les "
                           "paramètres de la société à déclarer. Aucun fichier n'a été écrit."));
    // The year must have four digits; the message names the year and the marked company's code.
    if (!marked->hasFourDigitYear())
        throw DeclarationError(
            QStringLiteral("L'exercice « %1 » de la société marquée %2 n'est pas une année de "
                           "quatre chiffres. Aucun fichier n'a été écrit.")
                .arg(marked->exercice, marked->code));
    return *marked;
}

} // namespace

GenerationResult runGeneration(TDatadeclaration &dm, const GenerationRequest &request) {
    // The type is checked before the folder or the database is touched, so a bad request reads and
    // writes nothing.
    if (request.declarationType < 0 || request.declarationType > 2)
        throw DeclarationError(
            QStringLiteral("Le type de déclaration doit être 0 (Spontané), 1 (Régularisation) "
                           "ou 2 (Redressement)."));
    checkFolder(request.folder);
    GenerationResult result;
    result.company = markedCompanyOrThrow(dm);
    const CompanyRow &company = result.company;
    // One generation at a time for the company and year; the recap it stores on the way is part of it.
    static const JobKind kGenerationJob{"GENERATION", "la génération des fichiers de déclaration", true};
    // job is a local, so it lives until runGeneration returns or throws. The verification, the
    // recap store and the file writing all run while it exists.
    JobRun job(dm.IBTransaction1, kGenerationJob, {company.code, company.exercice});

    // This is set before the verification runs, since the verification is what reads it.
    dm.verificationMessage = false; // the verification runs without its closing message
    if (request.verifyAnnexI) {
        try {
            request.verifyAnnexI(dm, company);
        } catch (const DbError &e) {
            // A row the verification must save and cannot (one holding a control character, say, written
            // before saves refused them): the run stops on it like on any row that cannot be written.
            throw DeclarationError(
                QStringLiteral("Annexe I : la vérification n'a pas pu enregistrer une ligne. %1\nAucun "
                               "fichier n'a été écrit.")
                    .arg(e.message()));
        }
    }

    // Each annex is read once as the files are written, and counted on the way; the recapitulative table
    // of the company and year is computed from the same rows, so that DECEMP_ carries nothing of another
    // company's table nor of annexes as they were before.
    std::array<std::unique_ptr<AnnexStatementRows>, 7> rows;
    DeclarationPass pass;
    pass.company = company;
    pass.declarationType = request.declarationType;
    for (int annex = 1; annex <= 7; ++annex) {
        auto &annexRows = rows[static_cast<std::size_t>(annex - 1)];
        // The unique_ptrs in rows own the annex readers, and pass only points to them. Both live
        // in this function, so the readers outlast writeDeclarationInOnePass.
        annexRows = std::make_unique<AnnexStatementRows>(dm, annex, company.code, company.exercice,
                                                         annexFileColumns(annex), false);
        pass.annexes[static_cast<std::size_t>(annex - 1)] = annexRows.get();
    }
    RecapFeed feed;
    pass.recapFeed = &feed;
    // The lambda captures dm, feed, result, request and pass by reference, and
    // writeDeclarationInOnePass calls it after the annexes, once the feed is complete.
    // recapRecomputed becomes true only when the lambda actually stores the recap.
    pass.recap = [&]() -> const Dataset & {
        const std::vector<RecapRecord> records = storeRecap(dm, feed.sums(), company.code, company.exercice);
        result.recapRecomputed = true;
        const QStringList stale = staleCorrectionLines(records);
        // Throwing here, before anything is renamed, leaves every file of the folder as it was.
        if (!stale.isEmpty() && !request.keepStaleCorrections)
            throw DeclarationError(
                QStringLiteral(
                    "Des lignes du tableau récapitulatif corrigées à la main ne correspondent plus "
                    "aux annexes, qui ont changé depuis la correction :\n%1\nRevoyez ces lignes "
                    "dans le tableau récapitulatif, ou confirmez que les corrections sont à garder. "
                    "Aucun fichier n'a été écrit.")
                    .arg(stale.join(QLatin1Char('\n'))));
        // Corrected lines that were kept are added to keptCorrections, so the set check does not
        // compare them with the annexes.
        for (const RecapRecord &r : records)
            if (r.corrected)
                pass.keptCorrections.insert(r.ordre);
        // The reference comes from recapData(dm), not from anything local to the lambda.
        return recapData(dm).Itableaurecap;
    };

    WrittenFiles written = writeDeclarationInOnePass(pass, request.folder);
    result.files = std::move(written.files);
    result.removedAnnexFiles = std::move(written.removedAnnexFiles);
    result.removedTemporaries = std::move(written.removedTemporaries);
    return result;
}

DeclarationOpening openDeclarationWindow(TDatadeclaration &dm) {
    DeclarationOpening opening;
    // This uses activeCompanyRowOrThrow rather than the marked-company check, and each annex count
    // is narrowed to int.
    opening.company = activeCompanyRowOrThrow(dm);
    for (int annex = 1; annex <= 7; ++annex)
        opening.annexRows[static_cast<std::size_t>(annex - 1)] =
            static_cast<int>(countAnnexRows(dm, annex, opening.company.code, opening.company.exercice));
    try {
        const std::vector<RecapRecord> records =
            computeRecap(dm, opening.company.code, opening.company.exercice);
        opening.staleCorrections = staleCorrectionLines(records);
        for (const RecapRecord &r : records)
            if (r.stale)
                opening.staleLines.push_back(r.ordre);
    } catch (const DeclarationError &e) {
        // A recap that cannot be computed is reported through recapError instead of thrown, so the
        // window still opens with its counts.
        opening.recapError = e.message();
    }
    return opening;
}

QString markedCompanyQuestion(TDatadeclaration &dm, const QString &shownCode, const QString &shownExercice) {
    const std::optional<CompanyRow> marked = markedCompanyRow(dm);
    // An empty string means there is nothing to ask: either no company is marked, or the marked
    // one is the company shown.
    if (!marked || (marked->code == shownCode && marked->exercice == shownExercice))
        return {};
    return QStringLiteral(
               "Les fichiers sont écrits pour la société marquée « O », %1 (%2, exercice %3), et non "
               "pour la société affichée (%4, exercice %5). Écrire les fichiers de la société "
               "marquée ?")
        .arg(win1252::decode(marked->raisonSociale).trimmed(), marked->code, marked->exercice, shownCode,
             shownExercice);
}

QStringList staleCorrectionsOfMarkedCompany(TDatadeclaration &dm) {
    const std::optional<CompanyRow> marked = markedCompanyRow(dm);
    // With no marked company there are no corrections to list.
    if (!marked)
        return {};
    return staleCorrectionLines(computeRecap(dm, marked->code, marked->exercice));
}
