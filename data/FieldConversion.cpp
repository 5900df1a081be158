/*
 * Turns a field's stored value into the text shown for it, and typed text back into a value to
 * store, by the field's kind. toDisplay and fromText mirror each other. A padded text loses its
 * trailing blanks on display and gets them back on entry. A coded choice shows its list item but
 * stores only its code. Typed dates go through typedDate, and a refused entry becomes a null value
 * with a French message built by failure.
 */
#include "data/FieldConversion.h"

#include "data/NumberFormat.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace {

// The code of a list item is the text before its first colon, trimmed: "1: Matricule Fiscal" gives
// "1", and an item without a colon is its own code.
QString codeOf(const QString &item) {
    return item.section(QLatin1Char(':'), 0, 0).trimmed();
}

// The item of a coded list that carries the code; when several do, the last one.
QString choiceItem(const EditField &field, const QString &code) {
    QString found;
    for (const QString &item : field.choices) {
        // A number code must equal the item's code, while a letter code only has to begin the
        // item. The empty check matters because every item starts with an empty string.
        const bool match =
            field.kind == FieldKind::NumberChoice ? codeOf(item) == code : item.startsWith(code);
        if (!code.isEmpty() && match)
            found = item;
    }
    return found;
}

// A typed date: day, month and year with slashes ("1/2/2024", "01/02/24") or as digits alone ("01022024",
// "010224"); a two-digit year is of this century.
QDate typedDate(const QString &text) {
    for (const QChar c : text)
        if (!c.isDigit() && c != QLatin1Char('/'))
            return {};
    QStringList parts = text.split(QLatin1Char('/'));
    // Without slashes only eight or six digits are split: two for the day, two for the month and
    // the rest for the year, so "010224" gives 01, 02 and 24.
    if (parts.size() == 1 && (text.size() == 8 || text.size() == 6))
        parts = {text.left(2), text.mid(2, 2), text.mid(4)};
    if (parts.size() != 3 || parts[0].isEmpty() || parts[0].size() > 2 || parts[1].isEmpty() ||
        parts[1].size() > 2 || (parts[2].size() != 2 && parts[2].size() != 4))
        return {};
    // A two-digit year is added to 2000, so "24" gives 2024. An impossible day such as 31/02
    // yields an invalid QDate, which fromText reports.
    const int year = parts[2].toInt() + (parts[2].size() == 2 ? 2000 : 0);
    return QDate(year, parts[1].toInt(), parts[0].toInt());
}

FieldInput failure(const QString &format, const QString &text, const EditField &field) {
    return {QVariant(), format.arg(text, field.caption)};
}

} // namespace

QString toDisplay(const EditField &field, const QVariant &stored) {
    // A check is settled before the null test, so a null or any value other than "O" shows as "N".
    if (field.kind == FieldKind::Check)
        return stored.toString() == QLatin1String("O") ? QStringLiteral("O") : QStringLiteral("N");
    if (stored.isNull())
        return {};
    switch (field.kind) {
    case FieldKind::Text:
        if (field.padded) {
            QString text = stored.toString();
            while (text.endsWith(QLatin1Char(' ')))
                text.chop(1);
            return text;
        }
        return stored.toString();
    case FieldKind::Amount:
        return formatNumber(stored.toDouble(),
                            field.mask.isEmpty() ? QString::fromLatin1(kAmountMask) : field.mask);
    case FieldKind::Date: {
        const QDate d =
            stored.typeId() == QMetaType::QDateTime ? stored.toDateTime().date() : stored.toDate();
        return d.isValid() ? d.toString(QLatin1String(kFieldDateFormat)) : QString();
    }
    case FieldKind::Choice: {
        const QString item = choiceItem(field, stored.toString().trimmed());
        return item.isEmpty() ? stored.toString() : item;
    }
    case FieldKind::NumberChoice: {
        const QString code = stored.toString().trimmed();
        const QString item = choiceItem(field, code);
        return item.isEmpty() ? code : item;
    }
    default: return stored.toString();
    }
}

FieldInput fromText(const EditField &field, const QString &text, int width) {
    switch (field.kind) {
    case FieldKind::Text:
    case FieldKind::File:
        // Only a shorter text is filled up to width; a width of 0 or a longer text leaves it as
        // typed, uncut.
        if (field.padded && text.size() < width)
            return {text + QString(width - text.size(), QLatin1Char(' ')), {}};
        return {text, {}};
    case FieldKind::Integer:
    case FieldKind::Amount: {
        QString number = text;
        number.remove(QLatin1Char(' '));
        // Blanks go and a comma becomes the point, so "1 234,5" becomes "1234.5". An integer field
        // then refuses any decimal part.
        number.replace(QLatin1Char(','), QLatin1Char('.'));
        if (number.isEmpty())
            return {};
        bool ok = false;
        QVariant value;
        if (field.kind == FieldKind::Integer) {
            value = number.toLongLong(&ok);
        } else {
            const double amount = number.toDouble(&ok);
            ok = ok && std::isfinite(amount);
            value = amount;
        }
        if (!ok)
            return failure(QStringLiteral("'%1' n'est pas une valeur numérique valide pour le champ '%2'."),
                           text, field);
        return {value, {}};
    }
    case FieldKind::Date: {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty())
            return {};
        const QDate date = typedDate(trimmed);
        if (!date.isValid())
            return failure(QStringLiteral("'%1' n'est pas une date valide pour le champ '%2' (jj/mm/aaaa)."),
                           text, field);
        return {date, {}};
    }
    case FieldKind::Choice:
        if (text.isEmpty())
            return {};
        // A letter choice stores only the first character of the chosen item, the prefix
        // choiceItem looks for on display.
        return {text.left(1), {}};
    case FieldKind::NumberChoice: {
        const QString code = codeOf(text);
        if (code.isEmpty())
            return {};
        return {code, {}};
    }
    case FieldKind::Check:
        return {text == QLatin1String("O") ? QStringLiteral("O") : QStringLiteral("N"), {}};
    }
    return {text, {}};
}
