/*
 * Finds control characters in two forms of a text: its UTF-16 code units and its raw Windows-1252
 * bytes. name, shown and describe then build the French wording of the message that points at the
 * character.
 */
#include "data/ControlCharacters.h"

namespace controlchars {

bool isControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool isControlByte(char byte) {
    const auto b = static_cast<unsigned char>(byte);
    // Every other byte from 0x80 to 0x9F is a printable character in Windows-1252, so it passes.
    return b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

qsizetype indexIn(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isControl(text.at(i).unicode()))
            return i;
    return -1;
}

qsizetype indexIn(QByteArrayView win1252Bytes) {
    for (qsizetype i = 0; i < win1252Bytes.size(); ++i)
        if (isControlByte(win1252Bytes.at(i)))
            return i;
    return -1;
}

QString name(char16_t c) {
    switch (c) {
    case 0x00: return QStringLiteral("caractère nul");
    case 0x09: return QStringLiteral("tabulation");
    case 0x0A: return QStringLiteral("saut de ligne");
    case 0x0D: return QStringLiteral("retour chariot");
    case 0x1B: return QStringLiteral("échappement");
    default:
        // Hex in capitals, padded to two digits: 0x7 gives "code 0x07" and 0x85 gives "code 0x85".
        return QStringLiteral("code 0x%1")
            .arg(QString::number(static_cast<int>(c), 16).toUpper().rightJustified(2, QLatin1Char('0')));
    }
}

QString shown(QStringView text) {
    QString out;
    // Only a lower bound: each bracketed name grows the string past it.
    out.reserve(text.size());
    for (QChar c : text) {
        if (isControl(c.unicode()))
            out += QLatin1Char('[') + name(c.unicode()) + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

QString describe(QStringView text, qsizetype index) {
    return QStringLiteral("un caractère de contrôle (%1) en position %2 : « %3 »")
        .arg(name(text.at(index).unicode()))
        .arg(index + 1)
        .arg(shown(text));
}

} // namespace controlchars
