/*
 * Tests the encoding of single fields of fixed-width declaration records and the helpers behind
 * it. A table of cases feeds a parameterized test that calls encodedField and compares both the
 * bytes and the fault it reports. Further tests check the half-away-from-zero rounding, that every
 * record layout tiles its width with no gap or overlap, and that the eight-byte scans for control
 * bytes and digits agree with their byte-by-byte definitions.
 */
#include "declaration/FieldEncoding.h"
#include "declaration/AnnexRecordRow.h"
#include "declaration/ControlBytes.h"
#include "declaration/RecordFormats.h"
#include "declaration/RecordTemplate.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// One row of the table: how to encode, the input value, the zone width, the bytes expected (or
// nullptr) and the fault expected.
struct EncodingCase {
    const char *what;
    Encoding encoding;
    QVariant value;
    int width;
    const char *expected; // nullptr when the value must be refused
    // Defaults to None, so accepted cases need not name a fault.
    Fault fault = Fault::None;
};

// Midnight UTC keeps the date cases free of the local time zone; day(2019, 3, 5) is expected as
// "05032019", day then month then year.
QDateTime day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::UTC);
}

// Amounts are written in thousandths (1234.567 gives 1234567, zero-padded to 15), rates in
// hundredths (2.5 gives 250, "00250"), and counts rounded (25.5 gives 26, "026"). A value needing
// more digits than its width is refused rather than cut; 1e12 needs 16 digits in thousandths.
const EncodingCase kCases[] = {
    {"amount 1234.567", Encoding::Amount, 1234.567, 15, "000000001234567"},
    {"amount half a millime up", Encoding::Amount, 1234.5675, 15, "000000001234568"},
    {"amount 0.0005", Encoding::Amount, 0.0005, 15, "000000000000001"},
    {"amount 0", Encoding::Amount, 0.0, 15, "000000000000000"},
    {"amount empty", Encoding::Amount, QVariant(), 15, "000000000000000"},
    {"amount 1000 dinars", Encoding::Amount, 1000.0, 15, "000000001000000"},
    {"amount below half a millime", Encoding::Amount, 0.00049, 15, "000000000000000"},
    {"amount, largest that fits", Encoding::Amount, 999999999999.999, 15, "999999999999999"},
    {"amount too wide", Encoding::Amount, 1e12, 15, nullptr, Fault::TooManyDigits},
    {"amount negative", Encoding::Amount, -5.0, 15, nullptr, Fault::Negative},
    {"rate 15 %", Encoding::Rate, 15.0, 5, "01500"},
    {"rate 2.5 %", Encoding::Rate, 2.5, 5, "00250"},
    {"rate 100 %", Encoding::Rate, 100.0, 5, "10000"},
    {"rate 0.5 %", Encoding::Rate, 0.5, 5, "00050"},
    {"rate empty", Encoding::Rate, QVariant(), 5, "00000"},
    {"rate too wide", Encoding::Rate, 1000.0, 5, nullptr, Fault::TooManyDigits},
    {"order number", Encoding::Count, 1, 6, "000001"},
    {"days 312", Encoding::Count, 312.0, 3, "312"},
    {"days 25.5", Encoding::Count, 25.5, 3, "026"},
    {"days 1000", Encoding::Count, 1000.0, 3, nullptr, Fault::TooManyDigits},
    {"children 0", Encoding::Count, 0, 2, "00"},
    {"children 100", Encoding::Count, 100, 2, nullptr, Fault::TooManyDigits},
    {"type 1", Encoding::WholeNumberText, QStringLiteral("1"), 2, "01"},
    {"type 7 with a leading blank", Encoding::WholeNumberText, QStringLiteral(" 7"), 2, "07"},
    {"type 7 padded by its column", Encoding::WholeNumberText, QStringLiteral("7 "), 2, "07"},
    {"type 25", Encoding::WholeNumberText, QStringLiteral("25"), 2, "25"},
    {"type empty", Encoding::WholeNumberText, QVariant(), 2, nullptr, Fault::NotAWholeNumber},
    {"type blank", Encoding::WholeNumberText, QStringLiteral("  "), 2, nullptr, Fault::NotAWholeNumber},
    {"type 7A", Encoding::WholeNumberText, QStringLiteral("7A"), 2, nullptr, Fault::NotAWholeNumber},
    {"type 1.5", Encoding::WholeNumberText, QStringLiteral("1.5"), 2, nullptr, Fault::NotAWholeNumber},
    {"date", Encoding::Date, day(2019, 3, 5), 8, "05032019"},
    {"date empty", Encoding::Date, QVariant(), 8, "30121899"},
    {"text as stored", Encoding::StoredText, QStringLiteral("AB  "), 4, "AB  "},
    {"text shorter than its column", Encoding::StoredText, QStringLiteral("01234567"), 13, "01234567     "},
    {"text longer than its column", Encoding::StoredText, QStringLiteral("ABCDEF"), 4, "ABCD"},
    {"empty one-character code", Encoding::StoredText, QVariant(), 1, " "},
    {"text in WIN1252", Encoding::StoredText, QStringLiteral("Société"), 8, "Soci\xe9t\xe9 "},
    {"text trimmed", Encoding::TrimmedText, QStringLiteral("  INGENIEUR"), 40,
     "INGENIEUR                               "},
    {"text trimmed, full width", Encoding::TrimmedText, QStringLiteral("ABCD"), 4, "ABCD"},
    {"filler", Encoding::Filler, QVariant(), 3, "   "},
    // A control character is refused even where the cut or the trimming would drop it.
    {"text with a line break", Encoding::StoredText, QStringLiteral("A\nB"), 4, nullptr,
     Fault::ControlCharacter},
    {"stored bytes with a tab beyond the width", Encoding::StoredText, QByteArray("ABCD\t"), 4, nullptr,
     Fault::ControlCharacter},
    {"trimmed text ending with a tab", Encoding::TrimmedText, QStringLiteral("AB\t"), 4, nullptr,
     Fault::ControlCharacter},
    {"trimmed bytes with a NUL", Encoding::TrimmedText, QByteArray("A\0B", 3), 4, nullptr,
     Fault::ControlCharacter},
    {"undefined WIN1252 byte", Encoding::StoredText, QByteArray("A\x81"), 4, nullptr,
     Fault::ControlCharacter},
    {"euro sign and OE are letters", Encoding::StoredText, QByteArray("\x80\x8c"), 2, "\x80\x8c"},
};

// Holds no state; each test receives one row of kCases through GetParam.
class FieldEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

} // namespace

TEST_P(FieldEncodingTest, WritesTheFieldOrRefusesIt) {
    const EncodingCase &c = GetParam();
    Fault fault = Fault::None;
    // fault starts at None so that an accepted value must leave it untouched and a refused one
    // must set it.
    const QByteArray out = encodedField(c.encoding, c.value, c.width, &fault);
    EXPECT_EQ(fault, c.fault);
    // A refused value has no expected bytes, so only its fault is compared.
    if (c.expected) {
        EXPECT_EQ(out, QByteArray(c.expected));
    }
}

// gtest accepts only letters, digits and underscores in test names, so every other character
// becomes '_': "amount 1234.567" is named "amount_1234_567".
INSTANTIATE_TEST_SUITE_P(Cases, FieldEncodingTest, ::testing::ValuesIn(kCases), [](const auto &info) {
    std::string name;
    // The cast keeps bytes above 127 within the range std::isalnum is defined for.
    for (const char *p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

// Halves go away from zero; the double just below a half stays below it once written with 18 digits.
TEST(RoundingRule, RoundsHalvesAwayFromZero) {
    EXPECT_EQ(roundHalfAwayFrom18Digits(2.5), 3);
    EXPECT_EQ(roundHalfAwayFrom18Digits(-2.5), -3);
    EXPECT_EQ(roundHalfAwayFrom18Digits(0.49999999999999994), 0);
    EXPECT_EQ(roundHalfAwayFrom18Digits(1.0005 * 1000), 1001);
    // This is 2^52 - 0.5, exactly representable; it must round up to 2^52.
    EXPECT_EQ(roundHalfAwayFrom18Digits(4503599627370495.5), 4503599627370496.0);
    // A fraction of .4375 is exact in binary and below a half, so it rounds down.
    EXPECT_EQ(roundHalfAwayFrom18Digits(123456789012.4375), 123456789012.0);
}

// Every layout covers its record from the first position to the last, field after field.
TEST(RecordFormats, EveryLayoutTilesItsRecord) {
    // The two DECEMP_ layouts, then an E, L and T layout for each of the seven annexes.
    std::vector<std::pair<std::string, const RecordFormat *>> formats = {
        {"DECEMP_ header", &declarationHeaderFormat()}, {"DECEMP_ recap", &recapRecordFormat()}};
    for (int annex = 1; annex <= 7; ++annex) {
        const std::string n = std::to_string(annex);
        formats.push_back({"E" + n, &annexFormat(annex).header});
        formats.push_back({"L" + n, &annexFormat(annex).line});
        formats.push_back({"T" + n, &annexFormat(annex).totals});
    }
    for (const auto &[name, format] : formats) {
        SCOPED_TRACE(name);
        // Positions are 1-based; a field must start where the previous one ended, so a field at 1
        // of width 10 makes the next start at 11.
        int next = 1;
        for (const Field &f : format->fields) {
            EXPECT_EQ(f.first, next) << f.name;
            next = f.first + f.width;
        }
        // After the last field, next must be one past the record width, so the fields neither fall
        // short of the record nor run beyond it.
        EXPECT_EQ(next, format->width + 1);
    }
}

// The scans of record bytes that go eight bytes at a time give the answers of their byte-by-byte
// definitions, for every byte value at every place of a zone (the first eight, the next, the tail).
TEST(RecordBytesTest, ScansAgreeWithTheirDefinitions) {
    // Every byte value at each of 19 positions reaches the first eight bytes, the second eight,
    // and a three-byte tail.
    for (int byte = 0; byte < 256; ++byte) {
        for (qsizetype at = 0; at < 19; ++at) {
            SCOPED_TRACE(testing::Message() << "byte " << byte << " at " << at);
            QByteArray text(19, 'A');
            text[at] = static_cast<char>(byte);
            EXPECT_EQ(firstControlByte(text), controlchars::indexIn(QByteArrayView(text)));
            // The digit zone is only 15 bytes long, so positions 15 to 18 are checked for control
            // bytes only.
            if (at >= 15)
                continue;
            QByteArray zone("123456789012345");
            zone[at] = static_cast<char>(byte);
            // Preset to -1 so that a read which stores nothing cannot pass as a match.
            qint64 value = -1;
            const bool digits = readDigits(zone, &value);
            EXPECT_EQ(digits, allDigits(zone));
            // Every other byte of the zone is a digit, so the zone reads as digits exactly when
            // the replaced byte is one.
            EXPECT_EQ(digits, byte >= '0' && byte <= '9');
            if (digits) {
                EXPECT_EQ(value, zone.toLongLong());
            }
        }
    }
    // Zones known to hold digits, from 9 to 18 of them, read with the last eight overlapping the first.
    for (int width = 9; width <= 18; ++width)
        for (const char *digits : {"918273645546372819", "000000000000000001", "999999999999999999"}) {
            // Points at the last width digits of the 18; for width 9 the two eight-byte reads
            // cover bytes 0-7 and 1-8, overlapping by 16 - width bytes.
            const QByteArrayView zone(digits + 18 - width, width);
            EXPECT_EQ(digitsValue(zone), zone.toLongLong()) << width;
        }
    // Zones of a record, from 1 to 18 digits, with letters before them (read sixteen bytes at a time where
    // the zone has enough bytes before it, else one by one).
    const QByteArray record = QByteArray("ABCDEFGHIJKLMNOP") + "918273645546372819" + "XYZ";
    for (int width = 1; width <= 18; ++width)
        for (int first : {16, 34 - width}) {
            qint64 number = -1;
            // A single zone of {first, width}, its value stored in number.
            readWholeNumbers(record, {{first, width}}, &number);
            EXPECT_EQ(number, record.mid(first, width).toLongLong()) << width << " at " << first;
        }
}
