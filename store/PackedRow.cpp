/*
 * Packs a row of QVariants into one heap block: a varint byte count, then one tagged value per
 * column. Writer encodes each value behind a one-byte tag. Lengths are varints, and integers,
 * dates and times are zigzag varints. Any type without a tag of its own goes through QDataStream.
 * Reader walks the same layout, decoding values or skipping them. values() decodes a whole row,
 * while value() skips to one column. Copying duplicates the block at its exact size.
 */
#include "store/PackedRow.h"

#include "base/Errors.h"

#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QTime>
#include <algorithm>
#include <cstring>

namespace {
// Writer and Reader must agree on these numbers, and every fixed tag must stay below ShortLatin1,
// whose range runs to 255.
enum Tag : quint8 {
    Invalid,
    TypedNull,
    NullText,
    Latin1Text,
    Utf16Text,
    Int,
    LongLong,
    Double,
    Date,
    Time,
    LocalDateTime,
    UtcDateTime,
    False,
    True,
    Streamed,
    // Latin-1 text shorter than 256 - ShortLatin1 characters: its length is in the tag, so the
    // short texts that make up most of a patient cost one byte each.
    ShortLatin1 = 16,
};
// 240, so texts of 0 to 239 Latin-1 characters use tags 16 to 255.
constexpr int kShortLatin1Limit = 256 - ShortLatin1;

// Seven bits a byte, the high bit marking that more follow; returns the bytes written.
qsizetype encodeNumber(quint64 n, char* out)
{
    qsizetype size = 0;
    // 300 is written as 0xAC then 0x02: the low seven bits come first with the high bit set, then
    // the rest. A 64-bit value needs at most 10 bytes.
    for (; n >= 0x80; n >>= 7)
        out[size++] = char(0x80 | (n & 0x7F));
    out[size++] = char(n);
    return size;
}

class Writer
{
public:
    explicit Writer(QByteArray& out) : m_out(out) {}

    void tag(quint8 tag) { m_out.append(char(tag)); }
    void number(quint64 n)
    {
        char encoded[10];
        m_out.append(encoded, encodeNumber(n, encoded));
    }
    // Small magnitudes of either sign take few bytes.
    void signedNumber(qint64 n) { number((quint64(n) << 1) ^ quint64(n >> 63)); }
    void bytes(const void* data, qsizetype size) { m_out.append(static_cast<const char*>(data), size); }

    void text(const QString& text)
    {
        // A null string has its own tag so it comes back null; an empty one is a ShortLatin1 tag
        // with no bytes.
        if (text.isNull())
            return tag(NullText);
        const bool latin1 =
            std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
        // Any character above U+00FF sends the whole text out as raw UTF-16 code units in the
        // machine's byte order.
        if (!latin1) {
            tag(Utf16Text);
            number(quint64(text.size()));
            return bytes(text.constData(), text.size() * qsizetype(sizeof(QChar)));
        }
        if (text.size() < kShortLatin1Limit) {
            // "Smith" becomes tag 21 followed by its five bytes. From 240 characters on, a
            // Latin1Text tag and a varint length come first.
            tag(quint8(ShortLatin1 + text.size()));
        } else {
            tag(Latin1Text);
            number(quint64(text.size()));
        }
        const qsizetype at = m_out.size();
        m_out.resize(at + text.size());
        char* out = m_out.data() + at;
        for (QChar c : text)
            *out++ = char(c.unicode());
    }

    void streamed(const QVariant& value)
    {
        // Types that QDataStream cannot write are refused with an error.
        if (!value.metaType().hasRegisteredDataStreamOperators())
            throw FieldpostError(QStringLiteral("A list cannot hold a value of type %1.")
                                     .arg(QString::fromLatin1(value.typeName())));
        QByteArray content;
        QDataStream stream(&content, QIODevice::WriteOnly);
        stream << value;
        tag(Streamed);
        number(quint64(content.size()));
        bytes(content.constData(), content.size());
    }

    void value(const QVariant& value)
    {
        if (!value.isValid())
            return tag(Invalid);
        if (value.isNull()) {
            // A null of a known type keeps its type id, so it decodes as a null of the same type.
            tag(TypedNull);
            return number(quint64(value.typeId()));
        }
        switch (value.typeId()) {
        case QMetaType::QString:
            return text(*static_cast<const QString*>(value.constData()));
        case QMetaType::Int:
            tag(Int);
            return signedNumber(value.toInt());
        case QMetaType::LongLong:
            tag(LongLong);
            return signedNumber(value.toLongLong());
        case QMetaType::Double: {
            const double d = value.toDouble();
            tag(Double);
            // The double's eight bytes are copied as they lie in memory.
            return bytes(&d, sizeof d);
        }
        case QMetaType::QDate:
            tag(Date);
            return signedNumber(value.toDate().toJulianDay());
        case QMetaType::QTime: {
            const QTime time = value.toTime();
            tag(Time);
            // -1 marks an invalid time; Reader turns any negative count back into an invalid
            // QTime.
            return signedNumber(time.isValid() ? time.msecsSinceStartOfDay() : -1);
        }
        case QMetaType::QDateTime:
            return dateTime(value);
        case QMetaType::Bool:
            return tag(value.toBool() ? True : False);
        default:
            return streamed(value);
        }
    }

private:
    void dateTime(const QVariant& value)
    {
        const QDateTime dateTime = value.toDateTime();
        const Qt::TimeSpec spec = dateTime.timeSpec();
        // Only valid local or UTC date-times fit the millisecond form; invalid ones and those with
        // any other time spec go through QDataStream.
        if (!dateTime.isValid() || (spec != Qt::LocalTime && spec != Qt::UTC))
            return streamed(value);
        tag(spec == Qt::UTC ? UtcDateTime : LocalDateTime);
        signedNumber(dateTime.toMSecsSinceEpoch());
    }

    QByteArray& m_out;
};

class Reader
{
public:
    // A null block reads as an empty row, with start, position and end all equal. Otherwise the
    // leading varint gives the content length, and m_end points just past the content.
    explicit Reader(const char* block) : m_start(block), m_at(block), m_end(block)
    {
        if (block) {
            const auto size = qsizetype(number());
            m_end = m_at + size;
        }
    }
    // Bytes of the whole block, its length included.
    qsizetype blockSize() const { return m_end - m_start; }

    bool atEnd() const { return m_at >= m_end; }

    quint64 number()
    {
        quint64 n = 0;
        for (int shift = 0;; shift += 7) {
            // Undoes encodeNumber: the bytes 0xAC 0x02 give 44 + (2 << 7) = 300.
            const auto byte = quint8(*m_at++);
            n |= quint64(byte & 0x7F) << shift;
            if (!(byte & 0x80))
                return n;
        }
    }
    qint64 signedNumber()
    {
        const quint64 n = number();
        // Undoes Writer's zigzag, which maps 0, -1, 1, -2 to 0, 1, 2, 3 so that small negatives
        // stay short. For example, 1 decodes to -1 and 2 to 1.
        return qint64(n >> 1) ^ -qint64(n & 1);
    }
    // Returns the current position and moves past size bytes; the caller reads them through the
    // returned pointer.
    const char* take(qsizetype size)
    {
        const char* at = m_at;
        m_at += size;
        return at;
    }

    QVariant value()
    {
        const auto tag = quint8(*m_at++);
        // Tags 16 to 255 are short Latin-1 texts whose length is the tag minus 16, so tag 16
        // yields an empty string.
        if (tag >= ShortLatin1)
            return QVariant(QString::fromLatin1(take(tag - ShortLatin1), tag - ShortLatin1));
        switch (Tag(tag)) {
        case Invalid:
            return QVariant();
        case TypedNull:
            // Recreates a null of the recorded type.
            return QVariant(QMetaType(int(number())));
        case NullText:
            return QVariant(QString());
        case Latin1Text: {
            const auto size = qsizetype(number());
            return QVariant(QString::fromLatin1(take(size), size));
        }
        case Utf16Text: {
            const auto size = qsizetype(number());
            QString text(size, Qt::Uninitialized);
            std::memcpy(text.data(), take(size * qsizetype(sizeof(QChar))), size * sizeof(QChar));
            return QVariant(text);
        }
        case Int:
            return QVariant(int(signedNumber()));
        case LongLong:
            return QVariant(qlonglong(signedNumber()));
        case Double: {
            double d;
            std::memcpy(&d, take(sizeof d), sizeof d);
            return QVariant(d);
        }
        case Date:
            return QVariant(QDate::fromJulianDay(signedNumber()));
        case Time: {
            const qint64 msecs = signedNumber();
            return QVariant(msecs < 0 ? QTime() : QTime::fromMSecsSinceStartOfDay(int(msecs)));
        }
        case LocalDateTime:
            return QVariant(QDateTime::fromMSecsSinceEpoch(signedNumber(), Qt::LocalTime));
        case UtcDateTime:
            return QVariant(QDateTime::fromMSecsSinceEpoch(signedNumber(), Qt::UTC));
        case False:
            return QVariant(false);
        case True:
            return QVariant(true);
        case Streamed: {
            const auto size = qsizetype(number());
            // fromRawData reads the bytes in place inside the block, without copying them first.
            QDataStream stream(QByteArray::fromRawData(take(size), size));
            QVariant value;
            stream >> value;
            return value;
        }
        // Short texts are handled before the switch; this case only makes the switch complete.
        case ShortLatin1:
            break;
        }
        Q_UNREACHABLE();
    }

    // Advances past one value without building it, reading only as much as it needs to know the
    // value's length.
    void skip()
    {
        const auto tag = quint8(*m_at++);
        if (tag >= ShortLatin1) {
            take(tag - ShortLatin1);
            return;
        }
        switch (Tag(tag)) {
        case Invalid:
        case NullText:
        case False:
        case True:
            return;
        case TypedNull:
        case Int:
        case LongLong:
        case Date:
        case Time:
        case LocalDateTime:
        case UtcDateTime:
            number();
            return;
        case Double:
            take(sizeof(double));
            return;
        case Latin1Text:
        case Streamed:
            take(qsizetype(number()));
            return;
        case Utf16Text:
            take(qsizetype(number()) * qsizetype(sizeof(QChar)));
            return;
        case ShortLatin1:
            break;
        }
        Q_UNREACHABLE();
    }

    // Bytes still to read; right after construction this is the content length, without the length
    // prefix.
    qsizetype size() const { return m_end - m_at; }

private:
    const char* m_start;
    const char* m_at;
    const char* m_end;
};
} // namespace

PackedRow::PackedRow(const QVariantList& values)
{
    // Encoded in a reused buffer, then copied behind its length at its exact size: the rows of
    // a long list waste no spare capacity.
    thread_local QByteArray scratch;
    scratch.resize(0);
    Writer writer(scratch);
    for (const QVariant& value : values)
        writer.value(value);
    char length[10];
    // The block is the content length as a varint followed by the content. For example, 100
    // content bytes get a one-byte prefix, giving a 101-byte block.
    const qsizetype lengthSize = encodeNumber(quint64(scratch.size()), length);
    // make_unique_for_overwrite skips zero-filling, since the two copies below overwrite every
    // byte.
    m_block = std::make_unique_for_overwrite<char[]>(size_t(lengthSize + scratch.size()));
    std::memcpy(m_block.get(), length, size_t(lengthSize));
    std::memcpy(m_block.get() + lengthSize, scratch.constData(), size_t(scratch.size()));
}

PackedRow::PackedRow(const PackedRow& other)
{
    *this = other;
}

PackedRow& PackedRow::operator=(const PackedRow& other)
{
    if (this == &other)
        return *this;
    // A source without a block leaves this row without one too.
    if (!other.m_block) {
        m_block.reset();
        return *this;
    }
    // The block's total size is read from its own length prefix, prefix included.
    const auto size = size_t(Reader(other.m_block.get()).blockSize());
    m_block = std::make_unique_for_overwrite<char[]>(size);
    std::memcpy(m_block.get(), other.m_block.get(), size);
    return *this;
}

qsizetype PackedRow::byteSize() const
{
    // The size of the encoded values, not counting the length prefix.
    return Reader(m_block.get()).size();
}

QVariantList PackedRow::values() const
{
    QVariantList values;
    Reader reader(m_block.get());
    while (!reader.atEnd())
        values.append(reader.value());
    return values;
}

QVariant PackedRow::value(int column) const
{
    Reader reader(m_block.get());
    // Each earlier column is skipped, so reading column n walks over n values. A column past the
    // end reads as an invalid QVariant.
    for (int i = 0; i < column && !reader.atEnd(); ++i)
        reader.skip();
    return reader.atEnd() ? QVariant() : reader.value();
}
