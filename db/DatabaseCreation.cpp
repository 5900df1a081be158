/*
 * Creates a new Firebird database from the schema script stored in the program's resources.
 * splitSqlScript cuts the script into statements. createDatabase refuses a database that already
 * exists or a path that is too long, then creates the database and runs and commits each statement
 * in turn. When any step fails, what was made is dropped, and a local file is removed.
 */
#include "db/DatabaseCreation.h"

#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/TDatadeclaration.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// Walks the script one character at a time. Quoted text is copied whole, a "--" comment becomes a
// line break, a block comment is dropped, and the current terminator ends a statement. After "SET
// TERM ^ ;" the terminator is "^", so the semicolons inside a procedure body stay in it.
QStringList splitSqlScript(const QString &script) {
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression commit(QStringLiteral("^\\s*COMMIT(\\s+WORK)?\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    bool inQuote = false;
    auto finish = [&](const QString &text) {
        const QString statement = text.trimmed();
        if (statement.isEmpty())
            return;
        const auto term = setTerm.match(statement);
        if (term.hasMatch()) {
            // "SET TERM ^ ;" ends with the old terminator, already removed.
            terminator = term.captured(1);
            return;
        }
        // COMMIT lines are dropped because createDatabase commits after every statement itself.
        if (!commit.match(statement).hasMatch())
            statements << statement;
    };
    const qsizetype n = script.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script.at(i);
        if (inQuote) {
            current += c;
            // A doubled quote closes the text and at once opens it again, so 'it''s' stays in one
            // piece.
            if (c == QLatin1Char('\''))
                inQuote = false;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')) {
            const qsizetype end = script.indexOf(QLatin1Char('\n'), i);
            // The loop's increment skips the newline at end, and one newline is appended in its
            // place, which keeps the words on either side of the comment apart.
            i = end < 0 ? n : end;
            current += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = script.indexOf(QLatin1String("*/"), i + 2);
            // i lands on the closing "/", and the loop's increment steps past it. An unclosed
            // comment swallows the rest of the script.
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            inQuote = true;
            current += c;
            continue;
        }
        // Terminators longer than one character are compared at the current position, and i skips
        // their remaining characters.
        if (script.mid(i, terminator.size()) == terminator) {
            finish(current);
            current.clear();
            i += terminator.size() - 1;
            continue;
        }
        current += c;
    }
    // A last statement with no terminator after it is still kept.
    finish(current);
    return statements;
}

namespace {

// A file on this machine is looked at directly; one behind a server exists when it can be attached.
bool databaseExists(const QString &path) {
    // A local path is checked on disk. A path naming a server is tried by attaching to it with the
    // program's credentials.
    if (!FbConnection::namesServer(path))
        return QFileInfo::exists(path);
    FbConnection probe;
    probe.setDatabaseName(path);
    probe.setCredentials(QLatin1String(TDatadeclaration::kUser), QLatin1String(TDatadeclaration::kPassword));
    try {
        probe.open();
    } catch (const DbError &) {
        return false; // absent, or not reachable: the creation says which
    }
    return true;
}

} // namespace

QString schemaScript() {
    QFile file(QStringLiteral(":/db/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Le script de création de la base est introuvable dans le programme."));
    return QString::fromUtf8(file.readAll());
}

void createDatabase(const QString &path) {
    if (databaseExists(path))
        throw DbError(QStringLiteral("Le fichier \"%1\" existe déjà : la base n'a pas été créée.").arg(path));
    // The script is read and split before anything is created, so a missing script leaves nothing
    // behind.
    const QStringList statements = splitSqlScript(schemaScript());
    // Firebird would create a file under a longer name and then refuse to open it.
    if (const qsizetype bytes = path.toLocal8Bit().size(); bytes > FbConnection::kMaxPathBytes)
        throw DbError(
            QStringLiteral("Le chemin de la base est trop long : %1 octets, Firebird n'en accepte que "
                           "%2. Placez la base dans un dossier au chemin plus court ; elle n'a pas été "
                           "créée.")
                .arg(bytes)
                .arg(FbConnection::kMaxPathBytes));

    // What a failed creation leaves on this machine is removed, so that the next try starts afresh; a file
    // behind a server is dropped through it.
    const bool local = !FbConnection::namesServer(path);
    auto removeLeftFile = [&] {
        if (local && QFileInfo::exists(path))
            QFile::remove(path);
    };
    FbConnection connection;
    connection.setDatabaseName(path);
    connection.setCredentials(QLatin1String(TDatadeclaration::kUser),
                              QLatin1String(TDatadeclaration::kPassword));
    try {
        // A failed creation may still leave a local file, which is removed before the error goes
        // on.
        connection.create();
    } catch (const DbError &) {
        removeLeftFile();
        throw;
    }
    FbTransaction transaction(connection);
    try {
        for (const QString &sql : statements) {
            FbStatement statement(transaction);
            statement.prepare(sql, false);
            statement.execute();
            // Committing after each statement makes every created object durable before the next
            // statement, which may refer to it, is prepared.
            transaction.commit();
        }
    } catch (const DbError &e) {
        // Leave no half-made database behind.
        try {
            transaction.rollback();
        } catch (const DbError &) {
        }
        ISC_STATUS_ARRAY status;
        // isc_drop_database returns non-zero when it fails, and the connection is then abandoned
        // instead of being closed normally.
        if (isc_drop_database(status, connection.handle()))
            connection.abandon();
        removeLeftFile();
        // The original error text is kept under a French line that names the path.
        throw DbError(QStringLiteral("Création de la base \"%1\" interrompue :\n%2").arg(path, e.message()));
    }
    connection.close();
}
