/*
 * Encodes the fields of one record format into fixed-width bytes, taking values from held values
 * and from the current row of an annex's rows; it can also check a row without writing it. The
 * constructor binds each field once: its column index, its sum slot, its constant with the annex
 * number, and whether a text column is copied raw. It also keeps the subset of fields that can
 * fail. write and check both go through field: write passes a place in the record, and check
 * passes null. Amount slots are numbered in the order of amountFields, which is how a T format's
 * Sum finds its L column.
 */
#include "declaration/RecordWriter.h"

#include "declaration/AnnexRows.h"
#include "declaration/CompanyRow.h"
#include "declaration/DeclarationError.h"

#include <cstring>

namespace {

// The size of the scratch buffer that check mode encodes numbers into, in place of the record.
constexpr int kMaxNumberWidth = 18;

// A whole number written into out, or only checked against the width when out is null.
Fault digits(qint64 value, int width, char *out) {
    if (out)
        return writeDigits(value, width, out);
    if (value < 0)
        return Fault::Negative;
    // This is the check without writing: 10 to the width bounds the value. Width 5 allows 0 to
    // 99999, and 100000 gives TooManyDigits.
    qint64 limit = 1;
    for (int i = 0; i < width; ++i)
        limit *= 10;
    return value < limit ? Fault::None : Fault::TooManyDigits;
}

} // namespace

// The pointers point into line.fields, so the format must outlive the vector.
std::vector<const Field *> amountFields(const RecordFormat &line) {
    std::vector<const Field *> amounts;
    for (const Field &f : line.fields)
        if (f.source == Source::Column && f.encoding == Encoding::Amount)
            amounts.push_back(&f);
    return amounts;
}

RecordWriter::RecordWriter(const RecordFormat &format, int annex, const AnnexRows *rows,
                           const RecordFormat *summed)
    : m_format(format), m_rows(rows) {
    const std::vector<const Field *> summedAmounts =
        summed ? amountFields(*summed) : std::vector<const Field *>();
    // Amount columns are counted with the same test and in the same order as amountFields, so slot
    // k here is index k there.
    int slot = 0;
    for (const Field &f : format.fields) {
        Bound b{&f, -1, -1, {}};
        if (f.source == Source::Constant) {
            b.constant = f.name;
            // '#' becomes the annex number in decimal, so annex 3 gives '3'.
            b.constant.replace('#', QByteArray::number(annex));
        } else if (f.source == Source::Column) {
            // Null rows give -1, so the constructor throws before rows is used below.
            b.column = rows ? rows->columnIndex(QLatin1String(f.name)) : -1;
            if (b.column < 0)
                throw DeclarationError(QStringLiteral("La colonne %1 est absente des lignes à écrire.")
                                           .arg(QLatin1String(f.name)));
            if (f.encoding == Encoding::Amount)
                b.slot = slot++;
            // A text column read into a text or whole-number-as-text field is marked raw. Its
            // stored bytes are then used instead of a decoded value.
            b.rawText = rows->column(b.column).isText() &&
                        (f.encoding == Encoding::StoredText || f.encoding == Encoding::TrimmedText ||
                         f.encoding == Encoding::WholeNumberText);
        } else if (f.source == Source::Sum) {
            // The Sum is matched by name among the L format's amounts. If names repeat, the last
            // one wins; no match throws.
            for (std::size_t i = 0; i < summedAmounts.size(); ++i)
                if (std::strcmp(summedAmounts[i]->name, f.name) == 0)
                    b.slot = static_cast<int>(i);
            if (b.slot < 0)
                throw DeclarationError(
                    QStringLiteral("Le total de %1 ne correspond à aucun montant des lignes.")
                        .arg(QLatin1String(f.name)));
        }
        m_fields.push_back(b);
        const bool number = f.encoding == Encoding::Amount || f.encoding == Encoding::Rate ||
                            f.encoding == Encoding::Count || f.encoding == Encoding::WholeNumberText;
        // The declarant code, repeated by every record, is checked once with the company
        // (checkBeforeWriting).
        const bool text = f.encoding == Encoding::StoredText || f.encoding == Encoding::TrimmedText;
        const bool storedText = (f.source == Source::Column && text) || f.source == Source::Company;
        // Constants and blanks stay out of m_checked. So do held texts other than the company's,
        // which only writing tests.
        if ((number && f.source != Source::Constant) || storedText)
            m_checked.push_back(b);
    }
    m_sumSlots = static_cast<std::size_t>(slot);
}

FieldFault RecordWriter::field(const Bound &b, const HeldValues &held, char *out,
                               std::vector<qint64> &sums) const {
    const Field &f = *b.field;
    // Whatever checkText returns is reported as ControlCharacter. A longer text is cut to the
    // field width and a shorter one is padded with blanks: "AB" in width 5 gives "AB   ".
    auto text = [&](const QByteArray &bytes) {
        if (checkText(bytes) != Fault::None)
            return FieldFault{&f, Fault::ControlCharacter, bytes};
        if (!out)
            return FieldFault{};
        const auto n = static_cast<std::size_t>(std::min<qsizetype>(bytes.size(), f.width));
        std::memcpy(out, bytes.constData(), n);
        std::memset(out + n, ' ', static_cast<std::size_t>(f.width) - n);
        return FieldFault{};
    };
    switch (f.source) {
    case Source::Constant: return text(b.constant);
    case Source::Declarant: return text(held.declarant);
    case Source::Exercice: return text(held.exercice);
    case Source::DeclarationType: return text(held.declarationType);
    // The field's name is a 1-based flag number, so "3" takes presence[2].
    case Source::Presence: return text(held.presence.mid(QByteArray(f.name).toInt() - 1, 1));
    // With no company the text is empty and is written as blanks.
    case Source::Company: return text(held.company ? held.company->text(f.name) : QByteArray());
    case Source::Blank: std::memset(out, ' ', static_cast<std::size_t>(f.width)); return {};
    case Source::RowCount: {
        const Fault fault = digits(held.rowCount, f.width, out);
        return fault == Fault::None ? FieldFault{} : FieldFault{&f, fault, held.rowCount};
    }
    case Source::Sum: {
        const qint64 total = sums[static_cast<std::size_t>(b.slot)];
        const Fault fault = digits(total, f.width, out);
        // The total is in millimes; the fault shows it in dinars, so 1234567 shows as 1234.567.
        return fault == Fault::None ? FieldFault{} : FieldFault{&f, fault, total / 1000.0};
    }
    case Source::Column: break;
    }
    if (b.rawText && (f.encoding == Encoding::StoredText || f.encoding == Encoding::TrimmedText)) {
        // Stored texts are copied from the fetched record, without a variant unless a fault names one.
        if (const std::optional<QByteArrayView> bytes = m_rows->textView(b.column)) {
            const Fault fault = encodeTextBytes(f.encoding, *bytes, f.width, out);
            return fault == Fault::None ? FieldFault{} : FieldFault{&f, fault, bytes->toByteArray()};
        }
    }
    if (f.encoding == Encoding::Amount) {
        // The amounts of the tables are doubles, read without a variant unless a fault names one.
        if (const std::optional<double> dinars = m_rows->doubleValue(b.column)) {
            qint64 millimes = 0;
            Fault fault = toMillimes(*dinars, &millimes);
            if (fault == Fault::None)
                fault = digits(millimes, f.width, out);
            if (fault != Fault::None)
                return {&f, fault, m_rows->value(b.column)};
            // Only amounts that passed reach sums. check adds to sums just as write does.
            sums[static_cast<std::size_t>(b.slot)] += millimes;
            return {};
        }
    }
    const QVariant value = b.rawText ? m_rows->bytes(b.column) : m_rows->value(b.column);
    if (f.encoding == Encoding::Amount) {
        qint64 millimes = 0;
        Fault fault = toMillimes(value, &millimes);
        if (fault == Fault::None)
            fault = digits(millimes, f.width, out);
        if (fault != Fault::None)
            return {&f, fault, value};
        sums[static_cast<std::size_t>(b.slot)] += millimes;
        return {};
    }
    // In check mode, row texts are only tested for control characters and are not encoded.
    if (!out && (f.encoding == Encoding::StoredText || f.encoding == Encoding::TrimmedText)) {
        const Fault fault = checkText(value);
        return fault == Fault::None ? FieldFault{} : FieldFault{&f, fault, value};
    }
    char scratch[kMaxNumberWidth];
    // Check mode encodes into scratch, so number faults are found the same way as when writing.
    const Fault fault = encodeField(f.encoding, value, f.width, out ? out : scratch);
    return fault == Fault::None ? FieldFault{} : FieldFault{&f, fault, value};
}

FieldFault RecordWriter::write(const HeldValues &held, char *out, std::vector<qint64> &sums) const {
    // Field positions are 1-based. The first fault stops the loop and leaves the record partly
    // written.
    for (const Bound &b : m_fields)
        if (FieldFault fault = field(b, held, out + b.field->first - 1, sums))
            return fault;
    return {};
}

FieldFault RecordWriter::check(const HeldValues &held, std::vector<qint64> &sums) const {
    for (const Bound &b : m_checked)
        if (FieldFault fault = field(b, held, nullptr, sums))
            return fault;
    return {};
}
