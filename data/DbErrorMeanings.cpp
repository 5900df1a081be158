/*
 * Turns a Firebird status vector into the program's French message and a DbFault. dbErrorMeaning
 * walks one ordered table whose rows match by isc code, by a system error carried in the status,
 * or by SQLSTATE; it picks the sentence for the program's own database or the one naming another
 * database. dbErrorOf joins that sentence with the caller's context and the server's text into one
 * DbError. The time-out helpers build their own first line instead, for a call the connection gave
 * up on or the server cancelled.
 */
#include "data/DbErrorMeanings.h"

#include "data/FbConnection.h"

#include <QStringList>
#include <cerrno>
#include <cstring>

namespace {

// One row: the isc code found anywhere in the status (0: any), the system's error that must come with it
// (0: any), the SQLSTATE that picks the row when no isc code of the table is in the status (nullptr: none).
// The first matching row wins: the specific rows come before the general ones they accompany (a full disk
// is also a write error, an open failure an I/O error). `other` speaks of a database that is not the
// program's own, %1 naming it; nullptr: the sentence holds for both.
struct Row {
    // 0 makes the row match on its other conditions alone, which is how the disk-full rows catch
    // any code that carries ENOSPC or EDQUOT.
    ISC_STATUS code;
    int osError;
    const char *sqlState;
    DbFault fault;
    const char *sentence;
    const char *other;
};

// The sentences below are each shared by several rows, so that every code of one family gives the
// same words.
constexpr const char *kLost =
    "La connexion au serveur Firebird a été perdue (serveur arrêté ou réseau coupé) : ce "
    "qui n'était pas encore validé n'est pas enregistré.";
constexpr const char *kBusy =
    "Ces données sont en cours de modification sur un autre poste : réessayez quand il "
    "aura terminé.";
constexpr const char *kDiskFull = "Le disque qui porte la base est plein : Firebird n'a pas pu y écrire. "
                                  "Libérez de la place sur ce disque puis recommencez ; ce qui n'était pas "
                                  "validé n'est pas enregistré.";
constexpr const char *kDiskFullOther = "Le disque qui porte %1 est plein : libérez de la place sur ce disque "
                                       "puis recommencez.";
constexpr const char *kUnencodable =
    "Un texte contient des caractères que la base ne peut pas enregistrer : elle n'accepte que l'alphabet "
    "WIN1252 (pas de lettres arabes, par exemple). Remplacez-les puis recommencez.";
constexpr const char *kUnencodableOther =
    "%1 contient des textes que ce programme ne peut pas lire : des caractères hors de l'alphabet WIN1252 "
    "(des lettres arabes, par exemple). Corrigez-les dans le programme qui les a saisis.";

// Order matters: the two disk-full rows have no code, so a status holding isc_io_write_err
// together with the system error ENOSPC stops at the first row (DiskFull, kDiskFull) and never
// reaches the generic write-error row. Likewise, the isc_io_create_err rows for ENOENT and EEXIST
// must stay ahead of its row with osError 0, which would otherwise take every create failure. The
// SQLSTATE rows come last.
const Row kRows[] = {
    {0, ENOSPC, nullptr, DbFault::DiskFull, kDiskFull, kDiskFullOther},
    {0, EDQUOT, nullptr, DbFault::DiskFull, kDiskFull, kDiskFullOther},
    {isc_io_create_err, ENOENT, nullptr, DbFault::CannotOpen,
     "Le dossier où créer la base n'existe pas : créez-le ou indiquez un dossier existant.", nullptr},
    {isc_io_create_err, EEXIST, nullptr, DbFault::CannotOpen,
     "Un fichier de ce nom existe déjà : la base n'a pas été créée.", nullptr},
    {isc_io_create_err, 0, nullptr, DbFault::CannotOpen,
     "Le fichier de la base ne peut pas être créé : le programme n'a pas le droit d'écrire dans ce dossier.",
     nullptr},
    {isc_io_open_err, ENOENT, nullptr, DbFault::CannotOpen,
     "Le fichier de la base ne peut pas être ouvert : il est absent ou le programme n'a pas le droit de le "
     "lire.",
     "%1 est introuvable : vérifiez son chemin."},
    {isc_io_open_err, 0, nullptr, DbFault::CannotOpen,
     "Le fichier de la base ne peut pas être ouvert : il est absent ou le programme n'a pas le droit de le "
     "lire.",
     "%1 ne peut pas être ouvert : le programme n'a pas le droit de le lire, ou un autre programme le "
     "tient ; copiez le fichier et indiquez la copie, ou arrêtez ce programme, puis recommencez."},
    {isc_already_opened, 0, nullptr, DbFault::InUse,
     "La base est déjà ouverte par un serveur Firebird : elle ne peut pas être ouverte directement en même "
     "temps ; passez par ce serveur (Rep de CheminBase.ini).",
     "%1 est utilisé par un autre programme : copiez le fichier et indiquez la copie, ou arrêtez ce "
     "programme, puis recommencez."},
    {isc_io_write_err, 0, nullptr, DbFault::DiskFull,
     "Firebird n'a pas pu écrire dans le fichier de la base (disque plein ou droits insuffisants) : ce qui "
     "n'était pas validé n'est pas enregistré.",
     "Firebird n'a pas pu écrire dans %1 (disque plein ou droits insuffisants)."},
    {isc_db_corrupt, 0, nullptr, DbFault::Damaged,
     "Le fichier de la base est endommagé : Firebird y trouve des pages incohérentes. Restaurez-le depuis "
     "une sauvegarde.",
     "%1 est endommagé : Firebird y trouve des pages incohérentes. Indiquez-en une copie saine."},
    {isc_io_error, 0, nullptr, DbFault::Damaged,
     "Le fichier de la base est endommagé ou incomplet : Firebird n'a pas pu le lire. Restaurez-le depuis "
     "une sauvegarde.",
     "%1 est endommagé ou incomplet : Firebird n'a pas pu le lire. Indiquez-en une copie saine."},
    {isc_bad_db_format, 0, nullptr, DbFault::NotADatabase,
     "Le fichier indiqué n'est pas une base de données Firebird.",
     "%1 n'est pas une base de données Firebird."},
    {isc_wrong_ods, 0, nullptr, DbFault::Refused,
     "La base vient d'une autre version de Firebird : cette version ne peut pas l'ouvrir.", nullptr},
    {isc_login, 0, nullptr, DbFault::Refused,
     "Le serveur Firebird refuse l'utilisateur ou le mot de passe du programme.", nullptr},
    {isc_login_error, 0, nullptr, DbFault::Refused,
     "Le serveur Firebird refuse l'utilisateur ou le mot de passe du programme.", nullptr},
    {isc_network_error, 0, nullptr, DbFault::CannotOpen,
     "Le serveur Firebird est injoignable : vérifiez qu'il est démarré et l'hôte et le port indiqués dans "
     "Rep de CheminBase.ini.",
     nullptr},
    {isc_net_read_err, 0, nullptr, DbFault::ConnectionLost, kLost, nullptr},
    {isc_net_write_err, 0, nullptr, DbFault::ConnectionLost, kLost, nullptr},
    {isc_lost_db_connection, 0, nullptr, DbFault::ConnectionLost, kLost, nullptr},
    {isc_conn_lost, 0, nullptr, DbFault::ConnectionLost, kLost, nullptr},
    {isc_req_sync, 0, nullptr, DbFault::ConnectionLost, kLost, nullptr},
    {isc_att_shutdown, 0, nullptr, DbFault::ConnectionLost,
     "La base a été fermée par le serveur Firebird (arrêt du serveur ou de la base) : ce qui n'était pas "
     "encore validé n'est pas enregistré.",
     nullptr},
    {isc_shutdown, 0, nullptr, DbFault::Refused,
     "La base est arrêtée sur le serveur Firebird : elle ne peut pas être utilisée pour l'instant.", nullptr},
    {isc_connect_reject, 0, nullptr, DbFault::Refused,
     "Le serveur Firebird a refusé la connexion, ou n'a pas répondu à temps.", nullptr},
    {isc_lock_conflict, 0, nullptr, DbFault::Busy, kBusy, nullptr},
    {isc_lock_timeout, 0, nullptr, DbFault::Busy, kBusy, nullptr},
    {isc_deadlock, 0, nullptr, DbFault::Busy, kBusy, nullptr},
    {isc_update_conflict, 0, nullptr, DbFault::Conflict,
     "Les données ont été modifiées ou supprimées sur un autre poste entre-temps : relisez-les puis "
     "recommencez.",
     nullptr},
    {isc_transliteration_failed, 0, nullptr, DbFault::Unencodable, kUnencodable, kUnencodableOther},
    {isc_cancelled, 0, nullptr, DbFault::Other,
     "L'opération a été interrompue avant sa fin : rien n'en est enregistré.", nullptr},
    // Codes of the same families that the table does not name one by one.
    {0, 0, "40001", DbFault::Busy, kBusy, nullptr},
    {0, 0, "08006", DbFault::ConnectionLost, kLost, nullptr},
    {0, 0, "08003", DbFault::ConnectionLost, kLost, nullptr},
    {0, 0, "XX001", DbFault::Damaged,
     "Le fichier de la base est endommagé : Firebird y trouve des pages incohérentes. Restaurez-le depuis "
     "une sauvegarde.",
     "%1 est endommagé : Firebird y trouve des pages incohérentes. Indiquez-en une copie saine."},
};

// The system's errors that the status carries (isc_arg_unix).
bool carriesOsError(const ISC_STATUS *status, int error) {
    // Each status entry is a kind followed by its argument. An isc_arg_cstring argument takes two
    // slots (length, then address), so the walk skips two slots for it and one for any other kind,
    // keeping p on the next kind. The argument after isc_arg_unix is compared with the wanted
    // error.
    for (const ISC_STATUS *p = status; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        if (kind == isc_arg_unix && *p == error)
            return true;
        p += kind == isc_arg_cstring ? 2 : 1;
    }
    return false;
}

// Only rows with a code count; this decides whether the SQLSTATE rows may match at all.
bool anyIscCodeOfTheTable(const ISC_STATUS *status) {
    for (const Row &row : kRows)
        if (row.code && fbStatusHas(status, row.code))
            return true;
    return false;
}

} // namespace

// The buffer holds the five characters of an SQLSTATE plus its terminator. byCode is worked out
// once before the loop, so a status that holds any isc code named in the table never falls to a
// SQLSTATE row, even one listed with the same state. When no row matches, the default-constructed
// meaning comes back, and dbErrorOf reads its empty sentence as "no meaning found".
DbErrorMeaning dbErrorMeaning(const ISC_STATUS *status, const QString &otherDatabase) {
    char state[6] = {};
    fb_sqlstate(state, status);
    const bool byCode = anyIscCodeOfTheTable(status);
    for (const Row &row : kRows) {
        bool match;
        if (row.sqlState)
            match = !byCode && std::strcmp(state, row.sqlState) == 0;
        else
            match = (!row.code || fbStatusHas(status, row.code)) &&
                    (!row.osError || carriesOsError(status, row.osError));
        if (!match)
            continue;
        // The sentence naming the other database is used only when the caller names one and the
        // row has such a sentence; %1 takes the name. A bad format on another database gives
        // "<name> n'est pas une base de données Firebird.", while isc_login always gives its
        // single sentence.
        if (!otherDatabase.isEmpty() && row.other)
            return {row.fault, QString::fromUtf8(row.other).arg(otherDatabase)};
        return {row.fault, QString::fromUtf8(row.sentence)};
    }
    return {};
}

// The server's message may span several lines; blank ones are dropped and the rest joined with " ;
// ", so the detail fits on the one line that DbError's message keeps for it.
QString fbDetailLine(const ISC_STATUS *status) {
    return fbErrorMessage(status).split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QStringLiteral(" ; "));
}

// The SQL code comes from the status as it is and is kept apart from the fault, so callers can
// test either.
DbError dbErrorOf(const ISC_STATUS *status, const QString &context, const QString &otherDatabase) {
    const long code = isc_sqlcode(status);
    const DbErrorMeaning meaning = dbErrorMeaning(status, otherDatabase);
    // With no matching row, the server's full message stands in for both the sentence and the
    // detail line; with a row, it only follows as "Détail : ". removeAll drops an empty sentence
    // or an empty context. For example, an unmatched code with no context leaves just the server's
    // message.
    QStringList lines{meaning.sentence, context};
    if (meaning.sentence.isEmpty())
        lines << fbErrorMessage(status);
    else
        lines << QStringLiteral("Détail : ") + fbDetailLine(status);
    lines.removeAll(QString());
    return DbError(lines.join(QLatin1Char('\n')), code, meaning.fault);
}

// Also usable without a status, when the connection itself stopped waiting after `seconds` seconds
// for `server`.
QString dbTimeOutSentence(const QString &server, int seconds) {
    return QStringLiteral("Le serveur Firebird %1 ne répond plus depuis %2 secondes (DelaiServeur de "
                          "CheminBase.ini) : l'opération est abandonnée et rien de ce qui n'était pas "
                          "encore validé n'est enregistré.")
        .arg(server)
        .arg(seconds);
}

// `cancelled` means the server itself interrupted the statement, so nothing of it was saved and
// the fault is Other. Otherwise the connection was closed under the call, and the TimeOut fault
// makes DbError::outcomeUnknown true, because a commit may have gone through.
DbError dbTimeOutError(const ISC_STATUS *status, bool cancelled, const QString &server, int seconds,
                       const QString &context) {
    QStringList lines;
    if (cancelled)
        lines << QStringLiteral("L'opération a duré plus de %1 secondes (DelaiServeur de CheminBase.ini) : "
                                "le serveur Firebird l'a interrompue et rien n'en est enregistré.")
                     .arg(seconds);
    else
        lines << dbTimeOutSentence(server, seconds);
    // The context line is added only when given; the detail line always follows, since a time-out
    // is known here whatever the status says.
    if (!context.isEmpty())
        lines << context;
    lines << QStringLiteral("Détail : ") + fbDetailLine(status);
    return DbError(lines.join(QLatin1Char('\n')), isc_sqlcode(status),
                   cancelled ? DbFault::Other : DbFault::TimeOut);
}
