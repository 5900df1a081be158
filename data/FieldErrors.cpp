/*
 * Rewrites a data-layer message so it names fields by their captions. The required-value message
 * is rebuilt with the caption, and a primary or unique key violation is reworded through
 * duplicateKeyMessage, which reads the key's column and value pairs. Anything else passes through.
 */
#include "data/FieldErrors.h"

#include <QPair>
#include <QRegularExpression>

namespace {

// Columns match fields without regard to case; a column that no field has keeps its own name.
QString captionOf(const QString &column, const QList<EditField> &fields) {
    for (const EditField &f : fields)
        if (f.column.compare(column, Qt::CaseInsensitive) == 0)
            return f.caption;
    return column;
}

// Firebird names the key's values as ("COLUMN" = 'text', "OTHER" = 12).
QString duplicateKeyMessage(const QString &message, const QList<EditField> &fields) {
    static const QRegularExpression pair(
        QStringLiteral("\"([^\"]+)\"\\s*=\\s*(?:'((?:[^']|'')*)'|([^,)\\s]+))"));
    // Pairs are read only from "key value is" onward; without that phrase no pair is read and the
    // generic message is given. A quoted value has its doubled quotes undone, so "CODE" = 'A''B'
    // gives A'B.
    const qsizetype start = message.indexOf(QLatin1String("key value is"), 0, Qt::CaseInsensitive);
    QList<QPair<QString, QString>> key; // caption, value
    for (auto it = pair.globalMatch(message, start < 0 ? 0 : start); start >= 0 && it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString value = m.captured(2).isNull() ? m.captured(3) : m.captured(2);
        value.replace(QLatin1String("''"), QLatin1String("'"));
        key.append({captionOf(m.captured(1), fields), value.trimmed()});
    }
    if (key.isEmpty())
        return QStringLiteral("Cet enregistrement existe déjà : sa clé est déjà utilisée.");
    if (key.size() == 1)
        return QStringLiteral("La valeur '%1' du champ '%2' est déjà utilisée par un autre enregistrement.")
            .arg(key.first().second, key.first().first);
    QStringList named;
    for (const auto &[caption, value] : key)
        named << QStringLiteral("'%1' = '%2'").arg(caption, value);
    return QStringLiteral("Un autre enregistrement a déjà les mêmes valeurs : %1.")
        .arg(named.join(QLatin1String(", ")));
}

} // namespace

QString messageForFields(const QString &message, const QList<EditField> &fields) {
    // Only a message that is wholly in exactly this form is rewritten.
    static const QRegularExpression required(QStringLiteral("^Le champ '([^']+)' doit avoir une valeur\\.$"));
    const QRegularExpressionMatch m = required.match(message);
    if (m.hasMatch())
        return QStringLiteral("Le champ '%1' doit avoir une valeur.").arg(captionOf(m.captured(1), fields));
    if (message.contains(QLatin1String("violation of PRIMARY or UNIQUE KEY constraint")))
        return duplicateKeyMessage(message, fields);
    return message;
}
