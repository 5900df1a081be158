#pragma once

#include <QChar>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

// What every beneficiary record shares: its identifier, read the same way by the annexes, the journals
// and the certificates, and the checks of it that only warn. The administration publishes neither the
// key letter's rule nor a register of identifiers: a doubt is said, never refused.

// The 7 digits and the letter of a tax number as stored (blank-padded, with category and establishment
// after it), upper-cased; the text as typed, trimmed, when it does not start so.
QString taxNumberOf(const QString &identifier);

// The key letter of a tax number's 7 digits by the rule in common use,
// "ABCDEFGHJKLMNPQRSTVWXYZ"[(7d1 + 6d2 + 5d3 + 4d4 + 3d5 + 2d6 + d7) mod 23]: L for 0000123, D for 0868024.
// QChar() when `digits` is not 7 digits.
QChar taxNumberKey(const QString &digits);

// The warning, in French naming the field, when a tax number's letter is not the key of its digits; empty
// when it is, or when the identifier does not start with 7 digits and a letter.
QString taxNumberKeyWarning(const QString &identifier,
                            const QString &field = QStringLiteral("Matricule fiscal"));

// The identifier as a beneficiary's key, whatever the width it is stored with: the type code, then for a
// tax number its 7 digits and letter (every establishment of a tax number is one beneficiary), for the
// other types the identifier trimmed and upper-cased. "1:0000123L", "2:01234567".
QString beneficiaryKey(const QString &type, const QString &identifier);
// "MF 0000123L", "CIN 01234567", "CS …", "ID …": the key as the screens show it.
QString beneficiaryKeyShown(const QString &key);

// The warnings about the identifiers of a set of beneficiary records, gathered record by record: a tax
// number whose key letter does not match its digits or that is not 7 digits and a letter, a CIN that is not
// 8 digits, one beneficiary under two names, one name under two identifiers. Each fault is said once, with
// the first two records that show it (`where`: "Annexe II n° 3"). Memory holds one entry per identifier
// and per name.
class IdentifierReview {
public:
    void add(const QString &type, const QString &identifier, const QString &name, const QString &where);
    // In the order the faults were met.
    QStringList warnings() const { return m_warnings; }
    bool isEmpty() const { return m_warnings.isEmpty(); }

private:
    struct Seen {
        QString shown; // the first record's name or identifier, as shown
        QString where;
        bool said = false;
    };
    QHash<QString, Seen> m_nameOfKey;      // key -> first name
    QHash<QString, Seen> m_keyOfName;      // name -> first key
    QHash<QString, bool> m_identifierSaid; // keys whose format was already checked
    QStringList m_warnings;
};
