// Every sentence of the table of the database's error codes, from status vectors as the client library
// fills them: the sentence first, the context, then Firebird's own text on one detail line.
#include "data/DbErrorMeanings.h"

#include <QStringList>

#include <cerrno>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A status vector carrying the codes given, each with a text argument, and then the system's error.
struct Status {
    // Builds the words in the order the client library reads them. Codes {A, B} with ENOSPC give
    // [isc_arg_gds, A, isc_arg_string, path, isc_arg_gds, B, isc_arg_string, path, isc_arg_unix,
    // ENOSPC, isc_arg_end]. Every code therefore carries the same path argument, so any path the
    // sentences could quote is the same for every row.
    explicit Status(std::initializer_list<ISC_STATUS> codes, int osError = 0) {
        v.push_back(isc_arg_gds);
        bool first = true;
        for (ISC_STATUS code : codes) {
            // The first isc_arg_gds is pushed before the loop, so a separator is added only
            // between codes, never twice in front of the first.
            if (!first)
                v.push_back(isc_arg_gds);
            first = false;
            v.push_back(code);
            v.push_back(isc_arg_string);
            // String arguments travel as an address stored in the ISC_STATUS word. The literal has
            // static storage, so the address stays valid for as long as any vector points at it.
            v.push_back(reinterpret_cast<ISC_STATUS>("/srv/base/TALVANE.gdb"));
        }
        // Zero means "no system error": only a nonzero value adds the isc_arg_unix pair, so a zero
        // errno cannot be put into a status with this helper.
        if (osError) {
            v.push_back(isc_arg_unix);
            v.push_back(osError);
        }
        // The terminator marks where readers of the vector stop, so it must stay last.
        v.push_back(isc_arg_end);
    }
    // Owns the words. Callers pass v.data() as a raw status pointer, so the Status must outlive
    // each call; the cases below hold it by value for the whole loop.
    std::vector<ISC_STATUS> v;
};

} // namespace

// Each row is checked twice, through the bare meaning and through the full error, so both paths
// must agree on the sentence and on the fault.
TEST(DbErrorMeanings, EachCodeOfTheTableSaysWhatHappenedAndWhatToDo) {
    // Passed as the "other" argument. Rows that carry it expect sentences that name this file
    // instead of "la base", often with different advice. The rows with {} leave it empty, meaning
    // the database itself.
    const QString payroll = QStringLiteral("Le fichier de la paie « /paie/PAIE.gdb »");
    // what labels a failing row in the output; sentence is UTF-8 and is compared after
    // QString::fromUtf8 because it holds accented letters.
    const struct {
        const char *what;
        Status status;
        QString other;
        DbFault fault;
        const char *sentence;
    } cases[] = {
        {"full disk on writing",
         Status({isc_io_error, isc_io_write_err}, ENOSPC),
         {},
         DbFault::DiskFull,
         "Le disque qui porte la base est plein : Firebird n'a pas pu y écrire. Libérez de la place sur ce "
         "disque puis recommencez ; ce qui n'était pas validé n'est pas enregistré."},
        {"full disk, payroll", Status({isc_io_error, isc_io_write_err}, ENOSPC), payroll, DbFault::DiskFull,
         "Le disque qui porte Le fichier de la paie « /paie/PAIE.gdb » est plein : libérez de la place sur "
         "ce "
         "disque puis recommencez."},
        {"quota",
         Status({isc_io_error, isc_io_write_err}, EDQUOT),
         {},
         DbFault::DiskFull,
         "Le disque qui porte la base est plein : Firebird n'a pas pu y écrire. Libérez de la place sur ce "
         "disque puis recommencez ; ce qui n'était pas validé n'est pas enregistré."},
        {"missing folder at creation",
         Status({isc_io_error, isc_io_create_err}, ENOENT),
         {},
         DbFault::CannotOpen,
         "Le dossier où créer la base n'existe pas : créez-le ou indiquez un dossier existant."},
        {"file already there",
         Status({isc_io_error, isc_io_create_err}, EEXIST),
         {},
         DbFault::CannotOpen,
         "Un fichier de ce nom existe déjà : la base n'a pas été créée."},
        {"folder not writable",
         Status({isc_io_error, isc_io_create_err}, EACCES),
         {},
         DbFault::CannotOpen,
         "Le fichier de la base ne peut pas être créé : le programme n'a pas le droit d'écrire dans ce "
         "dossier."},
        {"absent file",
         Status({isc_io_error, isc_io_open_err}, ENOENT),
         {},
         DbFault::CannotOpen,
         "Le fichier de la base ne peut pas être ouvert : il est absent ou le programme n'a pas le droit de "
         "le "
         "lire."},
        {"absent payroll", Status({isc_io_error, isc_io_open_err}, ENOENT), payroll, DbFault::CannotOpen,
         "Le fichier de la paie « /paie/PAIE.gdb » est introuvable : vérifiez son chemin."},
        {"payroll held", Status({isc_io_error, isc_io_open_err}, EAGAIN), payroll, DbFault::CannotOpen,
         "Le fichier de la paie « /paie/PAIE.gdb » ne peut pas être ouvert : le programme n'a pas le droit "
         "de "
         "le lire, ou un autre programme le tient ; copiez le fichier et indiquez la copie, ou arrêtez ce "
         "programme, puis recommencez."},
        {"served database opened directly",
         Status({isc_already_opened}),
         {},
         DbFault::InUse,
         "La base est déjà ouverte par un serveur Firebird : elle ne peut pas être ouverte directement en "
         "même "
         "temps ; passez par ce serveur (Rep de CheminBase.ini)."},
        {"payroll in use", Status({isc_already_opened}), payroll, DbFault::InUse,
         "Le fichier de la paie « /paie/PAIE.gdb » est utilisé par un autre programme : copiez le fichier et "
         "indiquez la copie, ou arrêtez ce programme, puis recommencez."},
        {"write refused",
         Status({isc_io_error, isc_io_write_err}, EACCES),
         {},
         DbFault::DiskFull,
         "Firebird n'a pas pu écrire dans le fichier de la base (disque plein ou droits insuffisants) : ce "
         "qui "
         "n'était pas validé n'est pas enregistré."},
        {"corrupt",
         Status({isc_db_corrupt}),
         {},
         DbFault::Damaged,
         "Le fichier de la base est endommagé : Firebird y trouve des pages incohérentes. Restaurez-le "
         "depuis "
         "une sauvegarde."},
        {"truncated",
         Status({isc_io_error, isc_io_read_err}),
         {},
         DbFault::Damaged,
         "Le fichier de la base est endommagé ou incomplet : Firebird n'a pas pu le lire. Restaurez-le "
         "depuis "
         "une sauvegarde."},
        {"not a database",
         Status({isc_bad_db_format}),
         {},
         DbFault::NotADatabase,
         "Le fichier indiqué n'est pas une base de données Firebird."},
        {"payroll not a database", Status({isc_bad_db_format}), payroll, DbFault::NotADatabase,
         "Le fichier de la paie « /paie/PAIE.gdb » n'est pas une base de données Firebird."},
        {"other version",
         Status({isc_wrong_ods}),
         {},
         DbFault::Refused,
         "La base vient d'une autre version de Firebird : cette version ne peut pas l'ouvrir."},
        {"login",
         Status({isc_login}),
         {},
         DbFault::Refused,
         "Le serveur Firebird refuse l'utilisateur ou le mot de passe du programme."},
        {"login error",
         Status({isc_login_error}),
         {},
         DbFault::Refused,
         "Le serveur Firebird refuse l'utilisateur ou le mot de passe du programme."},
        {"no server",
         Status({isc_network_error}),
         {},
         DbFault::CannotOpen,
         "Le serveur Firebird est injoignable : vérifiez qu'il est démarré et l'hôte et le port indiqués "
         "dans "
         "Rep de CheminBase.ini."},
        {"read lost",
         Status({isc_net_read_err}),
         {},
         DbFault::ConnectionLost,
         "La connexion au serveur Firebird a été perdue (serveur arrêté ou réseau coupé) : ce qui n'était "
         "pas "
         "encore validé n'est pas enregistré."},
        {"write lost",
         Status({isc_net_write_err}),
         {},
         DbFault::ConnectionLost,
         "La connexion au serveur Firebird a été perdue (serveur arrêté ou réseau coupé) : ce qui n'était "
         "pas "
         "encore validé n'est pas enregistré."},
        {"connection lost",
         Status({isc_lost_db_connection}),
         {},
         DbFault::ConnectionLost,
         "La connexion au serveur Firebird a été perdue (serveur arrêté ou réseau coupé) : ce qui n'était "
         "pas "
         "encore validé n'est pas enregistré."},
        {"connection gone",
         Status({isc_conn_lost}),
         {},
         DbFault::ConnectionLost,
         "La connexion au serveur Firebird a été perdue (serveur arrêté ou réseau coupé) : ce qui n'était "
         "pas "
         "encore validé n'est pas enregistré."},
        {"request synchronization",
         Status({isc_req_sync}),
         {},
         DbFault::ConnectionLost,
         "La connexion au serveur Firebird a été perdue (serveur arrêté ou réseau coupé) : ce qui n'était "
         "pas "
         "encore validé n'est pas enregistré."},
        {"attachment shut",
         Status({isc_att_shutdown}),
         {},
         DbFault::ConnectionLost,
         "La base a été fermée par le serveur Firebird (arrêt du serveur ou de la base) : ce qui n'était pas "
         "encore validé n'est pas enregistré."},
        {"database shut",
         Status({isc_shutdown}),
         {},
         DbFault::Refused,
         "La base est arrêtée sur le serveur Firebird : elle ne peut pas être utilisée pour l'instant."},
        {"rejected",
         Status({isc_connect_reject}),
         {},
         DbFault::Refused,
         "Le serveur Firebird a refusé la connexion, ou n'a pas répondu à temps."},
        {"lock conflict",
         Status({isc_lock_conflict}),
         {},
         DbFault::Busy,
         "Ces données sont en cours de modification sur un autre poste : réessayez quand il aura terminé."},
        {"lock time-out",
         Status({isc_lock_timeout}),
         {},
         DbFault::Busy,
         "Ces données sont en cours de modification sur un autre poste : réessayez quand il aura terminé."},
        {"deadlock",
         Status({isc_deadlock}),
         {},
         DbFault::Busy,
         "Ces données sont en cours de modification sur un autre poste : réessayez quand il aura terminé."},
        {"update conflict",
         Status({isc_update_conflict}),
         {},
         DbFault::Conflict,
         "Les données ont été modifiées ou supprimées sur un autre poste entre-temps : relisez-les puis "
         "recommencez."},
        {"transliteration",
         Status({isc_arith_except, isc_transliteration_failed}),
         {},
         DbFault::Unencodable,
         "Un texte contient des caractères que la base ne peut pas enregistrer : elle n'accepte que "
         "l'alphabet "
         "WIN1252 (pas de lettres arabes, par exemple). Remplacez-les puis recommencez."},
        {"payroll transliteration", Status({isc_arith_except, isc_transliteration_failed}), payroll,
         DbFault::Unencodable,
         "Le fichier de la paie « /paie/PAIE.gdb » contient des textes que ce programme ne peut pas lire : "
         "des "
         "caractères hors de l'alphabet WIN1252 (des lettres arabes, par exemple). Corrigez-les dans le "
         "programme qui les a saisis."},
        {"cancelled",
         Status({isc_cancelled}),
         {},
         DbFault::Other,
         "L'opération a été interrompue avant sa fin : rien n'en est enregistré."},
    };
    for (const auto &c : cases) {
        // The bare meaning has no context argument, so it yields only the sentence and the fault.
        const DbErrorMeaning meaning = dbErrorMeaning(c.status.v.data(), c.other);
        EXPECT_EQ(meaning.sentence, QString::fromUtf8(c.sentence)) << c.what;
        EXPECT_EQ(meaning.fault, c.fault) << c.what;

        // The full error must be exactly three lines: the table's sentence, the context given
        // here, then the detail line.
        const DbError e = dbErrorOf(c.status.v.data(), QStringLiteral("Connexion impossible."), c.other);
        const QStringList lines = e.message().split(QLatin1Char('\n'));
        // A fatal assertion returns from the whole test body, so the rows after a row with the
        // wrong line count are not checked at all.
        ASSERT_EQ(lines.size(), 3) << c.what << ": " << e.message().toStdString();
        EXPECT_EQ(lines[0], QString::fromUtf8(c.sentence)) << c.what;
        EXPECT_EQ(lines[1], QStringLiteral("Connexion impossible.")) << c.what;
        EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Détail : "))) << c.what;
        // "Détail : " is nine characters long, so mid(9) keeps only what follows it. That
        // remainder must equal fbDetailLine of the same vector.
        EXPECT_EQ(lines[2].mid(9), fbDetailLine(c.status.v.data())) << c.what;
        // The error object must carry the same fault as the bare meaning, since callers may branch
        // on either one.
        EXPECT_EQ(e.fault(), c.fault) << c.what;
    }
}

// The codes of a family the table does not name one by one are known by their SQLSTATE; an error of no
// known family keeps Firebird's text as it stands, after the context.
TEST(DbErrorMeanings, FamiliesByTheirSqlStateAndUnknownErrorsAsFirebirdSaysThem) {
    // This code has no table entry and no known family. The message then begins with the context
    // itself, with no sentence in front of it, and the fault falls back to Other.
    const Status stuck({isc_rec_in_limbo}); // SQLSTATE HY000: no family
    const DbError unknown = dbErrorOf(stuck.v.data(), QStringLiteral("Contexte."));
    EXPECT_EQ(unknown.fault(), DbFault::Other);
    EXPECT_TRUE(unknown.message().startsWith(QStringLiteral("Contexte.\n")))
        << unknown.message().toStdString();
    // The check looks for a fragment of the client library's own message text. It shows that
    // Firebird's wording is kept rather than replaced.
    EXPECT_TRUE(unknown.message().contains(QStringLiteral("stuck in limbo")))
        << unknown.message().toStdString();

    // No row of the table names this code, so its fault must come from the SQLSTATE class XX
    // alone.
    const Status corruptTable({isc_metadata_corrupt}); // SQLSTATE XX001
    EXPECT_EQ(dbErrorMeaning(corruptTable.v.data()).fault, DbFault::Damaged);
    // The same sentence as the lock-conflict rows of the table is reached through SQLSTATE 40001
    // rather than through the code.
    const Status recordLock({isc_record_lock}); // SQLSTATE 40001
    EXPECT_EQ(
        dbErrorMeaning(recordLock.v.data()).sentence,
        QStringLiteral("Ces données sont en cours de modification sur un autre poste : réessayez quand il "
                       "aura terminé."));
    // Both codes have table entries, with CannotOpen for the first and ConnectionLost for the
    // second. The expected CannotOpen shows that the first code in the vector decides.
    const Status readFailed({isc_network_error, isc_net_read_err}); // the code of the table comes first
    EXPECT_EQ(dbErrorMeaning(readFailed.v.data()).fault, DbFault::CannotOpen);
}

// A time-out said with the server and the delay, the unknown outcome of a closed connection marked.
TEST(DbErrorMeanings, TimeOutsSayTheDelayAndWhetherTheServerAnswered) {
    const Status cancelled({isc_cancelled});
    // Passing true with a cancellation gives a message that opens with the delay sentence (5
    // seconds, DelaiServeur) and goes straight to the detail line, without a context line. The
    // outcome is known, because the interruption left nothing recorded.
    const DbError interrupted = dbTimeOutError(cancelled.v.data(), true, QStringLiteral("serveur"), 5);
    EXPECT_TRUE(interrupted.message().startsWith(QStringLiteral(
        "L'opération a duré plus de 5 secondes (DelaiServeur de CheminBase.ini) : le serveur Firebird l'a "
        "interrompue et rien n'en est enregistré.\nDétail : ")));
    EXPECT_FALSE(interrupted.outcomeUnknown());
    const Status lost({isc_net_read_err});
    // Passing false with a lost read gives a message that begins with the plain dbTimeOutSentence
    // for the same server and delay. The error is marked outcomeUnknown, since the connection
    // closed without an answer.
    const DbError silent = dbTimeOutError(lost.v.data(), false, QStringLiteral("serveur"), 5);
    EXPECT_TRUE(silent.message().startsWith(dbTimeOutSentence(QStringLiteral("serveur"), 5)));
    EXPECT_TRUE(silent.outcomeUnknown());
}
