/*
 * Reads the program's settings from an INI file. readIniValue opens and decodes the whole file on
 * each call, then scans it line by line, tracking whether the current line lies in the wanted
 * section. read calls it once per key and puts a default in place of any key the file lacks.
 */
#include "data/Configuration.h"

#include "data/Win1252.h"

#include <QFile>
#include <QStringDecoder>

QString Configuration::defaultDatabaseFolder() {
    return QStringLiteral("Vérifier le chemin de la base!");
}
QString Configuration::defaultSpreadsheetFolder() {
    return QStringLiteral("Répertoire excel non défini!");
}

// Cleared first so that a file that cannot be opened reports the key as absent, and read then uses
// its default.
QString readIniValue(const QString &path, const QString &section, const QString &key, bool *found) {
    *found = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray content = file.readAll();
    // Written on Linux the file is UTF-8; one brought from Windows is in its ANSI code page.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(content);
    // One invalid UTF-8 sequence anywhere sends the whole file to the Windows-1252 decoder.
    if (utf8.hasError())
        text = win1252::decode(content);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    bool inSection = false;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('['))) {
            const qsizetype end = trimmed.indexOf(QLatin1Char(']'));
            // Each header re-decides the flag, so a later section ends the wanted one and a
            // repeated one reopens it.
            inSection = trimmed.mid(1, end - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection || trimmed.startsWith(QLatin1Char(';')))
            continue;
        // The '=' is found in the untrimmed line, so the value keeps its spaces: "Rep = /base"
        // yields " /base".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // Keys match case-insensitively, and the first matching line wins.
        if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            *found = true;
            return line.mid(eq + 1);
        }
    }
    return {};
}

Configuration Configuration::read(const QString &path) {
    Configuration c;
    bool found = false;
    c.databaseFolder = readIniValue(path, QStringLiteral("CheminBase"), QStringLiteral("Rep"), &found);
    if (!found)
        c.databaseFolder = defaultDatabaseFolder();
    c.spreadsheetFolder =
        readIniValue(path, QStringLiteral("CheminBase"), QStringLiteral("Modelessexcel"), &found);
    if (!found)
        c.spreadsheetFolder = defaultSpreadsheetFolder();
    bool number = false;
    // " 30 " gives 30; "abc" or "-5" leaves the default; "0" is accepted.
    const int delay = readIniValue(path, QStringLiteral("CheminBase"), QStringLiteral("DelaiServeur"), &found)
                          .trimmed()
                          .toInt(&number);
    if (found && number && delay >= 0)
        c.serverDelay = delay;
    return c;
}
