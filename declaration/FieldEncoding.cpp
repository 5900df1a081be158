/*
 * Turns the values read from the tables into the fixed-width bytes of the declaration records.
 * encodeField chooses the path by Encoding: amounts, rates and counts are scaled, rounded and
 * checked by scaledToWhole, then zero-filled by writeDigits; texts are checked for control
 * characters and copied as WIN1252 bytes, padded or cut by copyText or copyPadded; dates become
 * DDMMYYYY. Every function writes only into the caller's buffer, or into a new array for
 * encodedField, and reports a Fault instead of writing a longer or shorter field. faultText gives
 * the wording the callers put in their messages.
 */
#include "declaration/FieldEncoding.h"

#include "data/ControlCharacters.h"
#include "data/Money.h"
#include "data/Win1252.h"
#include "declaration/ControlBytes.h"

#include <QDateTime>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// A WIN1252 text into out[0 .. width-1], blank-padded or cut; the ASCII and Latin-1 characters (nearly all)
// are copied without building an array.
void copyText(QStringView text, int width, char *out) {
    // n is at most width, so width - n below is never negative. For example, "AB" into 4 bytes
    // gives "AB" followed by two blanks, and "ABCDEF" into 4 bytes gives "ABCD".
    const qsizetype n = std::min<qsizetype>(text.size(), width);
    const QChar *in = text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i].unicode();
        // Codes below 0x80 and from 0xA0 to 0xFF are the same byte in WIN1252 as in Unicode, so
        // they are copied directly. Any other character is encoded on its own through
        // win1252::encode, and its first byte is kept.
        out[i] = c < 0x80 || (c >= 0xA0 && c <= 0xFF) ? static_cast<char>(c)
                                                      : win1252::encode(QString(in[i])).at(0);
    }
    std::memset(out + n, ' ', static_cast<std::size_t>(width - n));
}

// A QByteArray value already holds the column's bytes and is taken as it is. Any other value is
// converted to a string first, then encoded.
QByteArray textBytes(const QVariant &value) {
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    return win1252::encode(value.toString());
}

void copyPadded(const char *data, qsizetype size, int width, char *out) {
    const auto n = static_cast<std::size_t>(std::min<qsizetype>(size, width));
    std::memcpy(out, data, n);
    std::memset(out + n, ' ', static_cast<std::size_t>(width) - n);
}

bool isBlank(char c) {
    // The cast to unsigned keeps bytes 0x80 to 0xFF, the accented letters, from reading as
    // negative and being trimmed as blanks.
    return static_cast<unsigned char>(c) <= ' ';
}

Fault scaledToWhole(double v, double scale, qint64 *whole) {
    if (!std::isfinite(v))
        return Fault::NotANumber;
    // Scaling comes before rounding. For example, 12.3456 dinars times 1000 is 12345.6, which
    // rounds to 12346 millimes.
    const double r = roundHalfAwayFrom18Digits(v * scale);
    if (r < 0)
        return Fault::Negative;
    // Refusing from 9.0e18 up keeps the cast below within qint64, whose largest value is about
    // 9.22e18.
    if (r >= 9.0e18)
        return Fault::TooManyDigits;
    *whole = static_cast<qint64>(r);
    return Fault::None;
}

Fault scaledToWhole(const QVariant &value, double scale, qint64 *whole) {
    const int type = value.typeId();
    // A null or invalid value counts as 0, so an empty amount column is written as all zeros.
    if (type == QMetaType::UnknownType || value.isNull()) {
        *whole = 0;
        return Fault::None;
    }
    bool ok = true;
    // The amounts of the tables come as doubles: read them without the variant's conversions.
    const double v = type == QMetaType::Double    ? *static_cast<const double *>(value.constData())
                     : type == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                  : value.toDouble(&ok);
    if (!ok)
        return Fault::NotANumber;
    return scaledToWhole(v, scale, whole);
}

} // namespace

std::optional<qint64> wholeNumber(const QByteArray &text) {
    // Blanks around the digits are the column's own padding (a CHAR(2) holds "7" as "7 ").
    const QByteArray digits = text.trimmed();
    // The limit of 18 digits keeps toLongLong within qint64, which 19 digits could overflow.
    // Because only the outer blanks are trimmed, "12 3" is refused.
    if (digits.isEmpty() || digits.size() > 18)
        return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9')
            return std::nullopt;
    return digits.toLongLong();
}

Fault writeDigits(qint64 value, int width, char *out) {
    if (value < 0)
        return Fault::Negative;
    std::memset(out, '0', static_cast<std::size_t>(width));
    // Digits are written from the right over a field already filled with zeros. For example, 42 in
    // 5 digits gives "00042". 123456 in 5 digits leaves "23456" and value 1, which is reported as
    // TooManyDigits.
    for (int i = width - 1; value > 0 && i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return value == 0 ? Fault::None : Fault::TooManyDigits;
}

Fault toMillimes(const QVariant &dinars, qint64 *millimes) {
    return scaledToWhole(dinars, 1000.0, millimes);
}

Fault toMillimes(double dinars, qint64 *millimes) {
    if (!std::isfinite(dinars))
        return Fault::NotANumber;
    // This overload goes through millimesOf rather than scaledToWhole. An empty result from it is
    // reported as TooManyDigits, and the sign is checked after the conversion.
    const std::optional<Millimes> m = millimesOf(dinars);
    if (!m)
        return Fault::TooManyDigits;
    if (*m < 0)
        return Fault::Negative;
    *millimes = *m;
    return Fault::None;
}

Fault checkText(const QVariant &value) {
    // Byte values are searched as bytes and all other values as a string, matching the two forms
    // that encodeField accepts.
    const qsizetype at = value.typeId() == QMetaType::QByteArray
                             ? controlchars::indexIn(QByteArrayView(value.toByteArray()))
                             : controlchars::indexIn(QStringView(value.toString()));
    return at < 0 ? Fault::None : Fault::ControlCharacter;
}

Fault encodeField(Encoding encoding, const QVariant &value, int width, char *out) {
    qint64 whole = 0;
    Fault fault = Fault::None;
    switch (encoding) {
    case Encoding::Amount: fault = scaledToWhole(value, 1000.0, &whole); break;
    case Encoding::Rate: fault = scaledToWhole(value, 100.0, &whole); break;
    case Encoding::Count: fault = scaledToWhole(value, 1.0, &whole); break;
    case Encoding::WholeNumberText: {
        // The length is checked after trimming, so the 18-digit limit applies to the digits alone.
        // This keeps a number that is too long (TooManyDigits) apart from one that is not a number
        // (NotAWholeNumber).
        const QByteArray text = textBytes(value).trimmed();
        if (text.size() > 18)
            return Fault::TooManyDigits;
        const std::optional<qint64> number = wholeNumber(text);
        if (!number)
            return Fault::NotAWholeNumber;
        whole = *number;
        break;
    }
    case Encoding::Date: {
        // A QDate is read directly; any other type goes through toDateTime. A null or invalid date
        // writes 30121899, and copyPadded fits the 8 characters to the width.
        const QDate date = value.typeId() == QMetaType::QDate ? value.toDate() : value.toDateTime().date();
        const QByteArray text = value.isNull() || !date.isValid()
                                    ? QByteArrayLiteral("30121899")
                                    : date.toString(QStringLiteral("ddMMyyyy")).toLatin1();
        copyPadded(text.constData(), text.size(), width, out);
        return Fault::None;
    }
    case Encoding::StoredText:
        // Bytes are checked for control characters inside encodeTextBytes, while a QString is
        // checked here. Either way the text is copied without trimming.
        if (value.typeId() == QMetaType::QByteArray)
            return encodeTextBytes(encoding, value.toByteArray(), width, out);
        if (checkText(value) != Fault::None)
            return Fault::ControlCharacter;
        { copyText(value.toString(), width, out); }
        return Fault::None;
    case Encoding::TrimmedText: {
        if (value.typeId() == QMetaType::QByteArray)
            return encodeTextBytes(encoding, value.toByteArray(), width, out);
        if (checkText(value) != Fault::None)
            return Fault::ControlCharacter;
        {
            const QString text = value.toString();
            // Characters at or below a blank are dropped at both ends before the copy. For
            // example, "  ab " into 4 bytes gives "ab" followed by two blanks.
            qsizetype begin = 0, end = text.size();
            while (begin < end && text.at(begin).unicode() <= ' ')
                ++begin;
            while (end > begin && text.at(end - 1).unicode() <= ' ')
                --end;
            copyText(QStringView(text).sliced(begin, end - begin), width, out);
        }
        return Fault::None;
    }
    case Encoding::Filler: std::memset(out, ' ', static_cast<std::size_t>(width)); return Fault::None;
    }
    // Only the numeric encodings reach this point, because every text, date and filler case
    // returns inside the switch.
    if (fault != Fault::None)
        return fault;
    return writeDigits(whole, width, out);
}

Fault encodeTextBytes(Encoding encoding, QByteArrayView text, int width, char *out) {
    if (firstControlByte(text) >= 0)
        return Fault::ControlCharacter;
    // A null out lets callers check a row's text without a record buffer; the control-byte check
    // above has already run.
    if (!out)
        return Fault::None;
    qsizetype begin = 0, end = text.size();
    if (encoding == Encoding::TrimmedText) {
        while (begin < end && isBlank(text.at(begin)))
            ++begin;
        while (end > begin && isBlank(text.at(end - 1)))
            --end;
    }
    copyPadded(text.data() + begin, end - begin, width, out);
    return Fault::None;
}

QByteArray encodedField(Encoding encoding, const QVariant &value, int width, Fault *fault) {
    // The array starts filled with blanks, so a caller receives width bytes even when the field
    // has a fault.
    QByteArray out(width, ' ');
    const Fault f = encodeField(encoding, value, width, out.data());
    if (fault)
        *fault = f;
    return out;
}

// width is used only in the TooManyDigits wording, for example "dépasse les 15 chiffres de sa
// zone". The final return covers values outside the enum.
QString faultText(Fault fault, int width) {
    switch (fault) {
    case Fault::None: return {};
    case Fault::Negative: return QStringLiteral("est négatif");
    case Fault::TooManyDigits: return QStringLiteral("dépasse les %1 chiffres de sa zone").arg(width);
    case Fault::NotANumber: return QStringLiteral("n'est pas un nombre");
    case Fault::NotAWholeNumber: return QStringLiteral("n'est pas un nombre entier");
    case Fault::ControlCharacter: return QStringLiteral("contient un caractère de contrôle");
    }
    return {};
}
