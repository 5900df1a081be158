/*
 * Maps a Firebird XSQLDA onto one flat record buffer and converts between that buffer and Qt
 * values. The constructor gives each column an aligned data slot, then places a two-byte null
 * indicator for every column after all the data, and marks every column nullable in the
 * descriptor. bind() then points the descriptor at a buffer, so the client library reads and
 * writes rows straight into it. read() and write() convert one slot by its type and scale; write()
 * throws DbError for a value it cannot store.
 */
#include "data/RecordLayout.h"

#include "data/DbError.h"
#include "data/Win1252.h"

#include <QDateTime>
#include <QTimeZone>
#include <cmath>
#include <cstring>

namespace {

// The low bit of sqltype says the column accepts null; it is masked off to get the plain type.
constexpr int kNullFlag = 1;
constexpr qint64 kMjdToJulian = 2400001; // Julian day of 17 November 1858

// alignUp(5, 4) gives 8; alignUp(8, 4) stays 8.
int alignUp(int offset, int alignment) {
    return (offset + alignment - 1) / alignment * alignment;
}

// A varying text keeps a two-byte length before its sqlLen bytes; every type not listed takes
// sqlLen bytes, and at least 8.
int storageSize(const ColumnInfo &c) {
    switch (c.sqlType) {
    case SQL_VARYING: return c.sqlLen + 2;
    case SQL_TEXT: return c.sqlLen;
    case SQL_SHORT: return 2;
    case SQL_LONG:
    case SQL_FLOAT:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME: return 4;
    case SQL_BOOLEAN: return 1;
    case SQL_NULL: return 0;
    default: return std::max<int>(8, c.sqlLen);
    }
}

// Each slot starts at a multiple of its value's width: 2 for the length prefix and short, 4 for
// 32-bit values, 8 for the rest.
int alignment(const ColumnInfo &c) {
    switch (c.sqlType) {
    case SQL_TEXT:
    case SQL_BOOLEAN:
    case SQL_NULL: return 1;
    case SQL_VARYING:
    case SQL_SHORT: return 2;
    case SQL_LONG:
    case SQL_FLOAT:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME: return 4;
    default: return 8;
    }
}

template <typename T> T load(const char *p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <typename T> void store(char *p, T v) {
    std::memcpy(p, &v, sizeof v);
}

double pow10(int n) {
    return std::pow(10.0, n);
}

[[noreturn]] void notANumber(const ColumnInfo &c, const QVariant &value) {
    throw DbError(QStringLiteral("'%1' n'est pas une valeur numérique valide pour le champ '%2'.")
                      .arg(value.toString(), c.name));
}

// Reads a value as a number for a numeric column; text is read with '.' or ',' as decimal separator.
double numberOf(const ColumnInfo &c, const QVariant &value) {
    // Text is trimmed and a comma is taken as the point, so " 3,5 " gives 3.5; anything that still
    // does not convert is refused.
    if (value.typeId() == QMetaType::QString) {
        QString t = value.toString().trimmed();
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok)
            notANumber(c, value);
        return d;
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok)
        notANumber(c, value);
    return d;
}

// A scaled column stores value × 10^-scale, rounded: with scale -2, "12,34" stores 1234, which
// read() gives back as 12.34.
qint64 integerOf(const ColumnInfo &c, const QVariant &value) {
    if (c.sqlScale < 0)
        return std::llround(numberOf(c, value) * pow10(-c.sqlScale));
    if (value.typeId() == QMetaType::Double) {
        // A whole-number column takes no fraction: refused rather than rounded without a word.
        const double d = value.toDouble();
        if (!std::isfinite(d) || std::trunc(d) != d)
            notANumber(c, value);
        return static_cast<qint64>(d);
    }
    // Text must be a whole number: "12.0" is refused here, though the double 12.0 passes above.
    bool ok = false;
    const qint64 v = value.typeId() == QMetaType::QString ? value.toString().trimmed().toLongLong(&ok)
                                                          : value.toLongLong(&ok);
    if (!ok)
        notANumber(c, value);
    return v;
}

} // namespace

bool ColumnInfo::isNumeric() const {
    switch (sqlType) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return true;
    default: return false;
    }
}

// Day 0 on the server is the day kMjdToJulian names, and fbFromDate of that day gives 0 again.
QDate fbToDate(ISC_DATE d) {
    return QDate::fromJulianDay(static_cast<qint64>(d) + kMjdToJulian);
}
ISC_DATE fbFromDate(const QDate &d) {
    return static_cast<ISC_DATE>(d.toJulianDay() - kMjdToJulian);
}

QDateTime fbToDateTime(const ISC_TIMESTAMP &ts) {
    // The server's time counts tenths of a millisecond: 36,000,000 is 01:00, and the division
    // drops the last digit.
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ts.timestamp_time / 10));
    return QDateTime(fbToDate(ts.timestamp_date), time, Qt::UTC);
}

ISC_TIMESTAMP fbFromDateTime(const QDateTime &dt) {
    ISC_TIMESTAMP ts;
    ts.timestamp_date = fbFromDate(dt.date());
    ts.timestamp_time = static_cast<ISC_TIME>(dt.time().msecsSinceStartOfDay()) * 10;
    return ts;
}

// Only the date and time fields are kept, rebuilt as UTC, so a value's wall-clock reading is what
// gets stored, whatever its zone.
bool toDateTime(const QVariant &value, QDateTime *out) {
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        *out = QDateTime(dt.date(), dt.time(), Qt::UTC);
        return dt.isValid();
    }
    case QMetaType::QDate:
        *out = QDateTime(value.toDate(), QTime(0, 0), Qt::UTC);
        return value.toDate().isValid();
    case QMetaType::QString: {
        const QString t = value.toString().trimmed();
        // The formats are tried in this order, and the first that gives a valid value wins; a
        // date-only text gets midnight.
        for (const char *format :
             {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd", "dd/MM/yyyy HH:mm:ss", "yyyy-MM-ddTHH:mm:ss"}) {
            const QDateTime dt = QDateTime::fromString(t, QLatin1String(format));
            if (dt.isValid()) {
                *out = QDateTime(dt.date(), dt.time(), Qt::UTC);
                return true;
            }
        }
        return false;
    }
    default: return false;
    }
}

// Example: SHORT, LONG and VARCHAR(5) sit at 0, 4 and 8, with the LONG aligned from 2 to 4. The
// indicators then follow at 16, 18 and 20, and the record is alignUp(22, 8) = 24 bytes.
RecordLayout::RecordLayout(XSQLDA *sqlda) {
    int offset = 0;
    m_columns.reserve(static_cast<std::size_t>(sqlda->sqld));
    for (int i = 0; i < sqlda->sqld; ++i) {
        const XSQLVAR &v = sqlda->sqlvar[i];
        ColumnInfo c;
        // An alias names the column when the query gives one; otherwise the field name does.
        c.name = win1252::decode(v.aliasname, v.aliasname_length);
        if (c.name.isEmpty())
            c.name = win1252::decode(v.sqlname, v.sqlname_length);
        c.relation = win1252::decode(v.relname, v.relname_length);
        c.origin = win1252::decode(v.sqlname, v.sqlname_length);
        c.sqlType = static_cast<short>(v.sqltype & ~kNullFlag);
        c.nullable = (v.sqltype & kNullFlag) != 0;
        c.sqlSubtype = v.sqlsubtype;
        c.sqlScale = v.sqlscale;
        c.sqlLen = v.sqllen;
        offset = alignUp(offset, alignment(c));
        c.offset = offset;
        offset += storageSize(c);
        m_columns.push_back(c);
    }
    offset = alignUp(offset, 2);
    for (auto &c : m_columns) {
        c.nullOffset = offset;
        offset += 2;
    }
    // max(offset, 1) gives a query with no columns a record of 8 bytes rather than 0.
    m_recordSize = alignUp(std::max(offset, 1), 8);
    // Every column is declared nullable to the client, whatever the server said, so an indicator
    // slot is used for each one; c.nullable keeps the server's answer.
    for (int i = 0; i < sqlda->sqld; ++i)
        sqlda->sqlvar[i].sqltype =
            static_cast<short>(m_columns[static_cast<std::size_t>(i)].sqlType | kNullFlag);
}

// record must be at least recordSize() bytes and stay in place while the descriptor is used with
// it.
void RecordLayout::bind(XSQLDA *sqlda, char *record) const {
    for (int i = 0; i < columnCount(); ++i) {
        const ColumnInfo &c = m_columns[static_cast<std::size_t>(i)];
        sqlda->sqlvar[i].sqldata = record + c.offset;
        sqlda->sqlvar[i].sqlind = reinterpret_cast<short *>(record + c.nullOffset);
    }
}

// The match ignores case, and when two columns share a name the first one wins.
int RecordLayout::indexOf(const QString &name) const {
    for (int i = 0; i < columnCount(); ++i)
        if (m_columns[static_cast<std::size_t>(i)].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool RecordLayout::isNull(const char *record, int col) const {
    // A negative indicator means null; write() stores -1 for null and 0 for a value.
    return load<short>(record + column(col).nullOffset) < 0;
}

void RecordLayout::clear(char *record) const {
    std::memset(record, 0, static_cast<std::size_t>(m_recordSize));
    for (const auto &c : m_columns)
        store<short>(record + c.nullOffset, -1);
}

// Text columns give their raw bytes without decoding, a fixed one padded to sqlLen; other types
// are read as a value and turned into Latin-1 text.
QByteArray RecordLayout::readBytes(const char *record, int col) const {
    const ColumnInfo &c = column(col);
    if (isNull(record, col))
        return {};
    const char *p = record + c.offset;
    if (c.sqlType == SQL_VARYING)
        return QByteArray(p + 2, load<short>(p));
    if (c.sqlType == SQL_TEXT)
        return QByteArray(p, c.sqlLen);
    return read(record, col).toString().toLatin1();
}

namespace {

// Texts come in the connection's character set: WIN1252 for the program's database, UTF-8 (character set
// 4) for a database read as it stands; a column of no character set is taken as WIN1252.
constexpr short kUtf8CharacterSet = 4;

QString decodeText(const ColumnInfo &c, const char *p, qsizetype size) {
    // For a text column, the character set is the low byte of the subtype.
    if ((c.sqlSubtype & 0xFF) == kUtf8CharacterSet)
        return QString::fromUtf8(p, size);
    return win1252::decode(p, size);
}

} // namespace

QVariant RecordLayout::read(const char *record, int col) const {
    const ColumnInfo &c = column(col);
    if (isNull(record, col))
        return {};
    const char *p = record + c.offset;
    switch (c.sqlType) {
    case SQL_VARYING: return decodeText(c, p + 2, load<short>(p));
    case SQL_TEXT: return decodeText(c, p, c.sqlLen);
    case SQL_SHORT:
        // A negative scale divides by its power of ten, so a SHORT of 1234 with scale -2 reads as
        // the double 12.34.
        if (c.sqlScale < 0)
            return load<short>(p) / pow10(-c.sqlScale);
        return static_cast<int>(load<short>(p));
    case SQL_LONG:
        if (c.sqlScale < 0)
            return load<ISC_LONG>(p) / pow10(-c.sqlScale);
        return static_cast<int>(load<ISC_LONG>(p));
    case SQL_INT64:
        if (c.sqlScale < 0)
            return static_cast<double>(load<ISC_INT64>(p)) / pow10(-c.sqlScale);
        return static_cast<qlonglong>(load<ISC_INT64>(p));
    case SQL_FLOAT: return static_cast<double>(load<float>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return load<double>(p);
    case SQL_TIMESTAMP: return fbToDateTime(load<ISC_TIMESTAMP>(p));
    case SQL_TYPE_DATE: return fbToDate(load<ISC_DATE>(p));
    case SQL_TYPE_TIME: return QTime::fromMSecsSinceStartOfDay(static_cast<int>(load<ISC_TIME>(p) / 10));
    case SQL_BOOLEAN: return *p != 0;
    // A blob's content is never read; write() refuses blob columns through its default case.
    case SQL_BLOB: return QStringLiteral("(BLOB)");
    default: return {};
    }
}

void RecordLayout::write(char *record, int col, const QVariant &value) const {
    const ColumnInfo &c = column(col);
    char *p = record + c.offset;
    // Null only sets the indicator; the old data bytes stay but are ignored.
    if (!value.isValid() || value.isNull()) {
        store<short>(record + c.nullOffset, -1);
        return;
    }
    switch (c.sqlType) {
    case SQL_VARYING:
    case SQL_TEXT: {
        QByteArray bytes;
        // Bytes are stored as given, without encoding; any other value is encoded as WIN1252, and
        // the length limit then counts encoded bytes.
        if (value.typeId() == QMetaType::QByteArray) {
            bytes = value.toByteArray();
        } else {
            bool representable = true;
            bytes = win1252::encode(value.toString(), &representable);
            if (!representable)
                throw DbError(
                    QStringLiteral("Le champ '%1' contient des caractères que la base (WIN1252) ne peut "
                                   "pas enregistrer : \"%2\".")
                        .arg(c.name, value.toString()));
        }
        if (bytes.size() > c.sqlLen)
            throw DbError(QStringLiteral("La valeur du champ '%1' dépasse sa longueur de %2 caractères.")
                              .arg(c.name)
                              .arg(c.sqlLen));
        if (c.sqlType == SQL_VARYING) {
            store<short>(p, static_cast<short>(bytes.size()));
            std::memcpy(p + 2, bytes.constData(), static_cast<std::size_t>(bytes.size()));
        } else {
            std::memset(p, ' ', static_cast<std::size_t>(c.sqlLen));
            std::memcpy(p, bytes.constData(), static_cast<std::size_t>(bytes.size()));
        }
        break;
    }
    // Every conversion runs before anything is stored, so a refused value leaves the record as it
    // was.
    case SQL_SHORT: store<short>(p, static_cast<short>(integerOf(c, value))); break;
    case SQL_LONG: store<ISC_LONG>(p, static_cast<ISC_LONG>(integerOf(c, value))); break;
    case SQL_INT64: store<ISC_INT64>(p, integerOf(c, value)); break;
    case SQL_FLOAT: store<float>(p, static_cast<float>(numberOf(c, value))); break;
    case SQL_DOUBLE:
    case SQL_D_FLOAT: store<double>(p, numberOf(c, value)); break;
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE: {
        QDateTime dt;
        if (!toDateTime(value, &dt))
            throw DbError(QStringLiteral("'%1' n'est pas une date valide pour le champ '%2'.")
                              .arg(value.toString(), c.name));
        if (c.sqlType == SQL_TIMESTAMP)
            store<ISC_TIMESTAMP>(p, fbFromDateTime(dt));
        else
            store<ISC_DATE>(p, fbFromDate(dt.date()));
        break;
    }
    case SQL_TYPE_TIME:
        store<ISC_TIME>(p, static_cast<ISC_TIME>(value.toTime().msecsSinceStartOfDay()) * 10);
        break;
    case SQL_BOOLEAN: *p = value.toBool() ? 1 : 0; break;
    default: throw DbError(QStringLiteral("Le champ '%1' ne peut pas être modifié.").arg(c.name));
    }
    store<short>(record + c.nullOffset, 0);
}
