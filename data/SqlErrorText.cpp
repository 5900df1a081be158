/*
 * Turns Firebird's refusal of a statement into French, line by line. Each trimmed, non-empty line
 * of the message is tried against a table of patterns, in table order. The first pattern that
 * matches gives a French template, which is filled with what the pattern captured. A line that no
 * pattern matches is kept as it stands. The French lines come under a fixed heading, and the
 * database's full original message follows them.
 */
#include "data/SqlErrorText.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// Firebird's phrases and their French wording; %1 and %2 take the numbers or names the phrase carries.
struct Phrase {
    const char *pattern;
    const char *french;
};
// Each pattern is anchored at both ends, so it must match the whole trimmed line. Case is ignored,
// and the first pattern that matches wins.
const Phrase kPhrases[] = {
    {"^Dynamic SQL Error$", "Erreur dans l'instruction SQL."},
    {"^SQL error code = (-?\\d+)$", "Code d'erreur SQL : %1."},
    {"^Token unknown - line (\\d+), column (\\d+)$", "Mot inattendu à la ligne %1, colonne %2."},
    {"^Unexpected end of command - line (\\d+), column (\\d+)$",
     "L'instruction s'arrête trop tôt (ligne %1, colonne %2)."},
    {"^Table unknown$", "Table inconnue :"},
    {"^Column unknown$", "Colonne inconnue :"},
    {"^Procedure unknown$", "Procédure inconnue :"},
    {"^Function unknown$", "Fonction inconnue :"},
    {"^conversion error from string \"(.*)\"$",
     "Valeur « %1 » impossible à convertir au type de la colonne."},
    {"^violation of PRIMARY or UNIQUE KEY constraint \"(.*)\" on table \"(.*)\"$",
     "Cette clé existe déjà dans la table %2 (contrainte %1)."},
    {"^validation error for column (.*), value \"(.*)\"$", "Valeur « %2 » refusée pour la colonne %1."},
    {"^arithmetic exception, numeric overflow, or string truncation$",
     "Nombre trop grand ou texte trop long pour sa colonne."},
    {"^string right truncation$", "Texte trop long pour sa colonne."},
    {"^Attempt to execute an unprepared dynamic SQL statement\\.?$", "Instruction vide : rien à exécuter."},
};

} // namespace

QString sqlRefusalInFrench(const QString &databaseMessage) {
    QStringList french;
    // Blank lines are dropped, so an empty message gives only the heading followed by the (empty)
    // original.
    for (const QString &raw : databaseMessage.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString line = raw.trimmed();
        QString said;
        for (const Phrase &p : kPhrases) {
            const QRegularExpression re(QString::fromUtf8(p.pattern),
                                        QRegularExpression::CaseInsensitiveOption);
            const QRegularExpressionMatch m = re.match(line);
            if (!m.hasMatch())
                continue;
            said = QString::fromUtf8(p.french);
            for (int i = 1; i <= m.lastCapturedIndex(); ++i)
                said = said.arg(m.captured(i));
            break;
        }
        // A name after "Table unknown" and the like, or a phrase not known: kept as the database gives it.
        french << (said.isEmpty() ? line : said);
    }
    // The untranslated message is appended whole, blank lines included, after one empty line.
    return QStringLiteral("La base de données a refusé l'instruction.\n") + french.join(QLatin1Char('\n')) +
           QStringLiteral("\n\nMessage de la base de données :\n") + databaseMessage;
}
