#pragma once

#include <QByteArray>

// gzip (RFC 1952) with zlib.
namespace Gzip {

// The largest output decompress gives by default: far beyond any table the laboratory sends,
// small enough that a hostile stream cannot exhaust memory.
inline constexpr qsizetype kDefaultMaxSize = 256 * 1024 * 1024;

// One gzip member at best compression (level 9).
QByteArray compress(const QByteArray& data);

// The data of a gzip stream (one or more members). Throws FieldpostError when the bytes are not
// gzip, are truncated or corrupt, are followed by other bytes, or would exceed maxSize.
QByteArray decompress(const QByteArray& gzip, qsizetype maxSize = kDefaultMaxSize);

} // namespace Gzip
