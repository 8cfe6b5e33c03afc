/*
 * Compresses to gzip and decompresses from it through zlib. Both directions feed zlib in chunks no
 * larger than kMaxChunk, since its counters are uInt, and track progress by what zlib leaves in
 * avail_in and avail_out. decompress grows its output buffer from a guess up to maxSize and
 * accepts several members one after another.
 */
#include "base/Gzip.h"

#include "base/Errors.h"

#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace {

// gzip header and trailer around a deflate stream.
constexpr int kGzipWindowBits = 15 + 16;
// zlib counts in uInt; feed it in pieces no larger than that.
constexpr qsizetype kMaxChunk = std::numeric_limits<uInt>::max() / 2;

[[noreturn]] void fail(const QString& why)
{
    throw FieldpostError(QStringLiteral("Cannot decompress the data: %1").arg(why));
}

} // namespace

namespace Gzip {

QByteArray compress(const QByteArray& data)
{
    z_stream stream{};
    // Uses the best compression level, the gzip wrapper from kGzipWindowBits, and zlib's default
    // memory level of 8.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw FieldpostError(QStringLiteral("Cannot start gzip compression"));
    // deflateBound gives the largest output this input can produce, so one buffer suffices and is
    // never grown.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    qsizetype inLeft = data.size();
    qsizetype outLeft = out.size();
    int status = Z_OK;
    while (status == Z_OK) {
        const qsizetype inChunk = std::min(inLeft, kMaxChunk);
        const qsizetype outChunk = std::min(outLeft, kMaxChunk);
        stream.avail_in = uInt(inChunk);
        stream.avail_out = uInt(outChunk);
        // Z_FINISH is passed once the last input piece is handed over. Until the stream is
        // complete deflate returns Z_OK; Z_STREAM_END marks a finished stream, and any other
        // status ends the loop as a failure.
        status = deflate(&stream, inChunk == inLeft ? Z_FINISH : Z_NO_FLUSH);
        inLeft -= inChunk - stream.avail_in;
        outLeft -= outChunk - stream.avail_out;
    }
    deflateEnd(&stream);
    if (status != Z_STREAM_END)
        throw FieldpostError(QStringLiteral("gzip compression failed"));
    // outLeft is the part of the buffer never written; cutting it off leaves only the compressed
    // bytes.
    out.truncate(out.size() - outLeft);
    return out;
}

QByteArray decompress(const QByteArray& gzip, qsizetype maxSize)
{
    // A gzip member begins with the bytes 0x1f 0x8b; anything else is refused before zlib starts.
    if (gzip.size() < 2 || uchar(gzip[0]) != 0x1f || uchar(gzip[1]) != 0x8b)
        fail(QStringLiteral("it is not gzip data"));
    z_stream stream{};
    if (inflateInit2(&stream, kGzipWindowBits) != Z_OK)
        fail(QStringLiteral("zlib cannot start"));

    // The trailer of a single-member stream gives its size modulo 2^32: a good first guess,
    // trusted no further than deflate's best ratio (about 1032:1) allows.
    const qsizetype trailerSize =
        gzip.size() >= 18 ? qsizetype(qFromLittleEndian<quint32>(gzip.constData() + gzip.size() - 4)) : 0;
    // Below 18 bytes there is no room for a 10-byte header and an 8-byte trailer, so no size is
    // read. Example: 1000 bytes of input whose trailer says 100000 give min(100001, 1032000) =
    // 100001, which is above 4000 and 4096; a trailer of 0 gives 4096.
    const qsizetype guess =
        std::max<qsizetype>({std::min(trailerSize + 1, gzip.size() * 1032), gzip.size() * 4, 4096});
    QByteArray out;
    out.resize(std::min(guess, maxSize));
    qsizetype produced = 0;
    qsizetype consumed = 0;
    int status = Z_OK;
    for (;;) {
        if (produced == out.size()) {
            // A full buffer already at maxSize means more output than allowed. Otherwise the
            // buffer doubles, capped at maxSize.
            if (out.size() >= maxSize) {
                inflateEnd(&stream);
                fail(QStringLiteral("it holds more than %1 bytes").arg(maxSize));
            }
            out.resize(std::min(out.size() * 2, maxSize));
        }
        const qsizetype inChunk = std::min(gzip.size() - consumed, kMaxChunk);
        const qsizetype outChunk = std::min(out.size() - produced, kMaxChunk);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.constData() + consumed));
        stream.avail_in = uInt(inChunk);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        stream.avail_out = uInt(outChunk);
        status = inflate(&stream, Z_NO_FLUSH);
        consumed += inChunk - stream.avail_in;
        produced += outChunk - stream.avail_out;
        if (status == Z_STREAM_END) {
            if (consumed == gzip.size())
                break;
            // Another member follows; anything else after a member is not gzip.
            if (gzip.size() - consumed < 2 || uchar(gzip[consumed]) != 0x1f ||
                uchar(gzip[consumed + 1]) != 0x8b) {
                inflateEnd(&stream);
                fail(QStringLiteral("other bytes follow the compressed data"));
            }
            // The next member's output goes on after the previous member's in the same buffer.
            inflateReset(&stream);
            continue;
        }
        // With all input taken and room left in the buffer, zlib can make no more progress, so the
        // stream ends before its trailer. Z_BUF_ERROR with a full buffer instead loops round to
        // grow the buffer.
        if (status == Z_BUF_ERROR && consumed == gzip.size() && produced < out.size()) {
            inflateEnd(&stream);
            fail(QStringLiteral("the data is truncated"));
        }
        if (status != Z_OK && status != Z_BUF_ERROR) {
            const QString why =
                stream.msg ? QString::fromLatin1(stream.msg) : QStringLiteral("it is corrupt");
            inflateEnd(&stream);
            fail(why);
        }
    }
    inflateEnd(&stream);
    out.truncate(produced);
    return out;
}

} // namespace Gzip
