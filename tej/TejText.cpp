/*
 * Turns free text into the restricted printable ASCII the TEJ files carry, and checks the e-mails,
 * identifiers, country codes, birth dates and years typed for them. Each check returns an empty
 * string when the value passes, or a French message that starts with the field label, so a caller
 * tests isEmpty and then shows or throws the message, as TejRules does for TIERS. Dates are
 * written and read as dd/MM/yyyy.
 */
#include "tej/TejText.h"

#include "reference/BeneficiaryIdentifiers.h"
#include "tej/TejCodes.h"

#include <QRegularExpression>

QString tejText(const QString &text) {
    QString s = text;
    // The ligatures and ß are spelled out before normalisation, because NFKD has no decomposition
    // for them and they would otherwise be blanked as non-ASCII characters.
    s.replace(QChar(0x0152), QLatin1String("OE")).replace(QChar(0x0153), QLatin1String("oe"));
    s.replace(QChar(0x00C6), QLatin1String("AE")).replace(QChar(0x00E6), QLatin1String("ae"));
    s.replace(QChar(0x00DF), QLatin1String("ss"));
    // Sequences first (comments of SQL, links), before their characters are blanked one by one.
    static const QRegularExpression sequences(QStringLiteral("--+|/\\*|\\*/|[a-zA-Z]+://|\\bwww\\."));
    s.replace(sequences, QStringLiteral(" "));
    // NFKD splits an accented letter into the letter plus a combining mark (é into e and an acute
    // accent), and turns compatibility forms into their plain characters.
    s = s.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue; // the accent taken off its letter
        const char16_t u = c.unicode();
        // Anything outside printable ASCII, and the listed punctuation, becomes a space; for
        // example, "l'été" comes out as "l ete".
        const bool refused = u < 0x20 || u >= 0x7F || u == '\'' || u == '"' || u == ';' || u == '&' ||
                             u == '*' || u == '<' || u == '>' || u == '`' || u == '\\' || u == '|' ||
                             u == '%' || u == '{' || u == '}' || u == '$' || u == '=';
        out += refused ? QLatin1Char(' ') : c;
    }
    // Blanking may have joined two hyphens.
    out.replace(sequences, QStringLiteral(" "));
    // Trims the text and collapses each run of whitespace into a single space.
    return out.simplified();
}

QString tejEmailProblem(const QString &email, const QString &field) {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,}")));
    if (email.trimmed().isEmpty())
        return QStringLiteral("%1 : l'adresse e-mail manque.").arg(field);
    if (!pattern.match(email.trimmed()).hasMatch())
        return QStringLiteral("%1 : « %2 » n'est pas une adresse e-mail valide (nom@domaine.tn).")
            .arg(field, email.trimmed());
    return {};
}

QString tejCinProblem(const QString &cin, const QString &field) {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{8}")));
    // The trimmed value must be exactly 8 digits; an empty value gets the same message.
    if (!pattern.match(cin.trimmed()).hasMatch())
        return QStringLiteral("%1 : « %2 » doit compter exactement 8 chiffres.").arg(field, cin.trimmed());
    return {};
}

QString tejIdentifierProblem(const QString &type, const QString &identifier, const QString &field) {
    if (type.trimmed() == QLatin1String("1"))
        return tejTaxNumberProblem(identifier, field);
    if (type.trimmed() == QLatin1String("2"))
        return tejCinProblem(identifier, field);
    return {};
}

QString tejTaxNumberProblem(const QString &taxNumber, const QString &field) {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{7}[A-Z]")));
    // The value as reduced by taxNumberOf must be 7 digits followed by one uppercase letter; the
    // message quotes the trimmed input as it was typed.
    if (!pattern.match(taxNumberOf(taxNumber)).hasMatch())
        return QStringLiteral("%1 : « %2 » doit commencer par 7 chiffres suivis de la lettre clé.")
            .arg(field, taxNumber.trimmed());
    return {};
}

QString tejCountryProblem(const QString &country, const QString &field) {
    // The code is upper-cased first, so "fr" is checked as "FR"; TN is refused before the list is
    // consulted.
    const QString c = country.trimmed().toUpper();
    if (c.isEmpty())
        return QStringLiteral("%1 : le code pays manque.").arg(field);
    if (c == QLatin1String("TN"))
        return QStringLiteral("%1 : la Tunisie (TN) n'est pas un pays accepté ici.").arg(field);
    if (!isTejCountry(c))
        return QStringLiteral("%1 : « %2 » n'est pas un code pays ISO 3166 à deux lettres.").arg(field, c);
    return {};
}

QString tejBirthDateProblem(const QDate &date, const QString &field) {
    if (!date.isValid())
        return QStringLiteral("%1 : la date manque ou n'est pas une date JJ/MM/AAAA.").arg(field);
    // The year must lie in 1000 to 2999, and the date must not be after today.
    if (date.year() < 1000 || date.year() > 2999 || date > QDate::currentDate())
        return QStringLiteral("%1 : %2 n'est pas une date de naissance possible.").arg(field, tejDate(date));
    return {};
}

QString tejYearProblem(const QString &year, const QString &field) {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("20[0-9]{2}")));
    // Only 20xx passes: "2024" passes, while "1999" and "24" fail.
    if (!pattern.match(year.trimmed()).hasMatch())
        return QStringLiteral("%1 : « %2 » n'est pas une année de 2000 à 2099.").arg(field, year.trimmed());
    return {};
}

QString tejDate(const QDate &date) {
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QDate tejParseDate(const QString &text) {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{2})/([0-9]{2})/([0-9]{4})")));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    // Text that does not match gives a null date. "31/02/2024" matches the pattern, but QDate
    // makes an invalid date from it, which tejBirthDateProblem reports as missing or not a date.
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}
