#pragma once

#include "declaration/AnnexIVerification.h"
#include "declaration/CompanyRow.h"

#include <QStringList>
#include <array>
#include <functional>

class TDatadeclaration;

// The generation run of "OK" in the declaration files window, and what that window and the recapitulative
// table window need from the domain when they open.

struct GenerationRequest {
    QString folder;          // the folder field; required
    int declarationType = 0; // position in "Spontané", "Régularisation", "Redressement"
    // Run on the marked company's Annex I rows before anything is read from the annexes.
    std::function<void(TDatadeclaration &, const CompanyRow &)> verifyAnnexI = ::verifyAnnexI;
    // Recap lines corrected by the user whose annexes have changed since are written as corrected only
    // when this is set; otherwise the run refuses and lists them.
    bool keepStaleCorrections = false;
};

struct GenerationResult {
    CompanyRow company; // the marked company, declared
    QStringList files;  // paths written, DECEMP_ first
    bool recapRecomputed = false;
    QStringList removedAnnexFiles;  // files of annexes now without rows, left by an earlier run, removed
    QStringList removedTemporaries; // temporaries of an interrupted run, removed
};

// For the marked company: Annex I verification, then one pass (writeDeclarationInOnePass): each annex
// counted, then read once as its file is written, every row checked on the way; the recapitulative table
// of that company and year computed on the same pass (its kept corrections included) and stored; DECEMP_
// last; the set checked before it is put in place. Throws DeclarationError with the French message to
// show; nothing is written then, also when a kept correction is stale and the request does not keep it.
GenerationResult runGeneration(TDatadeclaration &dm, const GenerationRequest &request);
// The recap lines of the marked company whose correction the annexes have overtaken, as the generation
// would list them (recap computed and stored on the way); empty when none or no company is marked.
QStringList staleCorrectionsOfMarkedCompany(TDatadeclaration &dm);

// What the generation and recap windows show when they open, for the active company: its row, the row
// count of each annex, and the recapitulative table recomputed. Throws DeclarationError when no company is
// chosen or none matches; a failed computation is reported in recapError and leaves the table empty.
struct DeclarationOpening {
    CompanyRow company;
    std::array<int, 7> annexRows{};
    QString recapError;
    // Corrected lines whose annexes have changed since the correction: their ORDRE, and one French line
    // each saying what was corrected and what is computed now.
    std::vector<int> staleLines;
    QStringList staleCorrections;
};
DeclarationOpening openDeclarationWindow(TDatadeclaration &dm);

// Before "OK" writes anything: the question to put when the marked company is not the company the window
// shows ("" when it is, or when none is marked, which the run itself reports).
QString markedCompanyQuestion(TDatadeclaration &dm, const QString &shownCode, const QString &shownExercice);
