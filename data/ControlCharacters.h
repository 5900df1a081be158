#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Control characters (U+0000 to U+001F, U+007F to U+009F) have no place in a stored text: a line break or a
// tab copied into a fixed-width record of the declaration splits or shifts it. In WIN1252 bytes they are
// 0x00 to 0x1F, 0x7F and the five bytes Windows-1252 leaves undefined (which decode to C1 code points).
namespace controlchars {

bool isControl(char16_t c);
bool isControlByte(char byte);
// Index of the first control character, -1 when there is none.
qsizetype indexIn(QStringView text);
qsizetype indexIn(QByteArrayView win1252Bytes);
// French name of a control character: "saut de ligne", "tabulation", ... or "code 0xNN".
QString name(char16_t c);
// The text with each control character shown as its name in brackets ("A[tabulation]B"), for a message.
QString shown(QStringView text);
// "un caractère de contrôle (saut de ligne) en position 8 : « A[saut de ligne]B »", for a text holding
// one at `index`.
QString describe(QStringView text, qsizetype index);

} // namespace controlchars
