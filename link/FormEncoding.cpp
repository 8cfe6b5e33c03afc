/*
 * Converts form fields to and from an urlencoded body. Encoding turns each name and value into
 * AnsiText bytes and escapes them one byte at a time. Decoding splits the body on '&' and the
 * first '=' of each pair, then reverses the escapes and the byte conversion. The anonymous helpers
 * hold the byte rules: mustEscape serves the encoder and decodeBytes the decoder.
 */
#include "link/FormEncoding.h"

#include "base/AnsiText.h"
#include "base/PlainText.h"

namespace {
// Bytes of 128 and up are escaped along with the listed ASCII signs, so an encoded body contains
// only ASCII.
bool mustEscape(unsigned char byte)
{
    static const QByteArray kReserved = QByteArrayLiteral("+&*%<>\"#{}|\\^~[]'?!=/:$");
    return byte >= 128 || kReserved.contains(char(byte));
}

QByteArray decodeBytes(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out.append(' ');
        } else if (c == '%' && i + 2 < text.size() && PlainText::hexDigit(text[i + 1]) >= 0 &&
                   PlainText::hexDigit(text[i + 2]) >= 0) {
            // Two hex digits make one byte, high digit first: "%2B" gives 2*16+11 = 43, a '+'.
            // That '+' is appended directly, so it is not turned into a space.
            out.append(char(PlainText::hexDigit(text[i + 1]) * 16 + PlainText::hexDigit(text[i + 2])));
            // Skips the two digits already used; the loop's own increment then moves past the
            // escape.
            i += 2;
        } else {
            out.append(c);
        }
    }
    return out;
}
} // namespace

namespace FormEncoding {

QByteArray encodeText(const QString& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    // The text becomes bytes before escaping, so each escape stands for one byte of that encoding,
    // not for one Unicode character.
    const QByteArray bytes = AnsiText::encode(text);
    QByteArray out;
    // Each byte grows to at most three, so this reservation is only a first guess; append grows
    // the buffer as needed.
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ') {
            out.append('+');
        } else if (mustEscape(byte)) {
            out.append('%');
            // High nibble, then low nibble: byte 233 (0xE9) becomes "%E9".
            out.append(kHex[byte >> 4]);
            out.append(kHex[byte & 0x0F]);
        } else {
            out.append(c);
        }
    }
    return out;
}

QByteArray encode(const QList<FormField>& fields)
{
    QByteArray body;
    for (const FormField& field : fields) {
        // '&' goes only between pairs, so an empty list gives an empty body and a single field
        // gives "name=value".
        if (!body.isEmpty())
            body.append('&');
        body.append(encodeText(field.name));
        body.append('=');
        body.append(encodeText(field.value));
    }
    return body;
}

QList<FormField> decode(const QByteArray& body)
{
    QList<FormField> fields;
    // Without this check, split would yield one empty pair, and the result would hold one field
    // with an empty name.
    if (body.isEmpty())
        return fields;
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        // A pair without '=' becomes a name with an empty value. Only the first '=' splits, so
        // "a=b=c" gives name "a" and value "b=c".
        const QByteArray name = equals < 0 ? pair : pair.left(equals);
        const QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        fields.append({AnsiText::decode(decodeBytes(name)), AnsiText::decode(decodeBytes(value))});
    }
    return fields;
}

} // namespace FormEncoding
