/*
 * Normalises beneficiary identifiers into one key and checks their format, warning but never
 * refusing. A tax number is cut to its first eight characters and its key letter is recomputed
 * from the seven digits. IdentifierReview::add runs each record through these helpers. It checks
 * the format once per key and remembers the first name per key and the first key per name, so that
 * each conflict is reported once.
 */
#include "reference/BeneficiaryIdentifiers.h"

#include <QRegularExpression>

namespace {

// The text must be exactly 7 ASCII digits and one capital letter, because anchoredPattern makes
// the match cover it whole; a trailing establishment part fails it.
bool isTaxNumber(const QString &number) {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{7}[A-Z]")));
    return pattern.match(number).hasMatch();
}

bool isCin(const QString &cin) {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{8}")));
    return pattern.match(cin).hasMatch();
}

// Names compared without case and with their blanks collapsed.
QString nameKey(const QString &name) {
    return name.simplified().toUpper();
}

} // namespace

QString taxNumberOf(const QString &identifier) {
    // Only the first 8 characters are kept, so "0000123l/A/M/000" gives "0000123L"; a shorter text
    // is kept whole.
    return identifier.trimmed().left(8).toUpper();
}

QChar taxNumberKey(const QString &digits) {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{7}")));
    if (!pattern.match(digits).hasMatch())
        return {};
    int sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += (7 - i) * digits.at(i).digitValue();
    return QLatin1Char("ABCDEFGHJKLMNPQRSTVWXYZ"[sum % 23]);
}

QString taxNumberKeyWarning(const QString &identifier, const QString &field) {
    const QString number = taxNumberOf(identifier);
    // isTaxNumber ensures 8 characters, so at(7) below is in range.
    if (!isTaxNumber(number))
        return {};
    const QChar key = taxNumberKey(number.left(7));
    if (key == number.at(7))
        return {};
    return QStringLiteral("%1 : la lettre clé de %2 devrait être %3 selon la règle d'usage, non %4 ; "
                          "vérifiez-la (simple avertissement).")
        .arg(field, number.left(7))
        .arg(key)
        .arg(number.at(7));
}

QString beneficiaryKey(const QString &type, const QString &identifier) {
    const QString t = type.trimmed();
    // Only type "1" is cut to 8 characters, so every establishment of a tax number shares one key.
    const QString id = t == QLatin1String("1") ? taxNumberOf(identifier) : identifier.trimmed().toUpper();
    return t + QLatin1Char(':') + id;
}

QString beneficiaryKeyShown(const QString &key) {
    const qsizetype colon = key.indexOf(QLatin1Char(':'));
    const QString type = key.left(colon), id = key.mid(colon + 1);
    const char *label = type == QLatin1String("1")   ? "MF"
                        : type == QLatin1String("2") ? "CIN"
                        : type == QLatin1String("3") ? "CS"
                                                     : "ID";
    return QLatin1String(label) + QLatin1Char(' ') + id;
}

void IdentifierReview::add(const QString &type, const QString &identifier, const QString &name,
                           const QString &where) {
    const QString key = beneficiaryKey(type, identifier);
    const QString shownKey = beneficiaryKeyShown(key);
    // The format is checked once per key, so later records with the same identifier go straight to
    // the name checks.
    if (!m_identifierSaid.contains(key)) {
        m_identifierSaid.insert(key, true);
        const QString t = type.trimmed(), id = identifier.trimmed();
        // Only tax numbers and CINs must be present. Every empty type-1 identifier shares the key
        // "1:", so the emptiness is reported once.
        if (id.isEmpty() && (t == QLatin1String("1") || t == QLatin1String("2"))) {
            m_warnings << QStringLiteral("%1 : le %2 est vide.")
                              .arg(where, t == QLatin1String("1") ? QStringLiteral("matricule fiscal")
                                                                  : QStringLiteral("CIN"));
        } else if (t == QLatin1String("1")) {
            if (!isTaxNumber(taxNumberOf(id)))
                m_warnings << QStringLiteral("%1 : le matricule fiscal « %2 » ne commence pas par 7 chiffres "
                                             "et la lettre clé.")
                                  .arg(where, id);
            else if (const QString w = taxNumberKeyWarning(id, where + QStringLiteral(", matricule fiscal"));
                     !w.isEmpty())
                m_warnings << w;
        } else if (t == QLatin1String("2") && !isCin(id)) {
            m_warnings
                << QStringLiteral("%1 : le CIN « %2 » ne compte pas exactement 8 chiffres.").arg(where, id);
        }
    }
    const QString shownName = name.simplified();
    if (shownName.isEmpty() || identifier.trimmed().isEmpty())
        return;
    const QString n = nameKey(name);
    auto byKey = m_nameOfKey.find(key);
    if (byKey == m_nameOfKey.end()) {
        m_nameOfKey.insert(key, {shownName, where});
    } else if (!byKey->said && nameKey(byKey->shown) != n) {
        byKey->said = true;
        m_warnings << QStringLiteral("%1 porte deux noms : « %2 » (%3) et « %4 » (%5).")
                          .arg(shownKey, byKey->shown, byKey->where, shownName, where);
    }
    auto byName = m_keyOfName.find(n);
    if (byName == m_keyOfName.end()) {
        m_keyOfName.insert(n, {key, where});
    } else if (!byName->said && byName->shown != key) {
        byName->said = true;
        m_warnings << QStringLiteral("« %1 » figure sous deux identifiants : %2 (%3) et %4 (%5).")
                          .arg(shownName, beneficiaryKeyShown(byName->shown), byName->where, shownKey, where);
    }
}
