/*
 * Splits a request head into the method, target, path and headers of an HttpExchange and decides
 * how many body bytes follow; each refusal sets a plain-text answer and returns -1.
 */
#include "tools/labsim/RequestHead.h"

namespace {
qsizetype refuse(HttpExchange& exchange, int status, const QByteArray& text)
{
    exchange.status = status;
    exchange.contentType = "text/plain";
    exchange.answer = text;
    return -1;
}
} // namespace

namespace RequestHead {

qsizetype parse(QByteArrayView head, HttpExchange& exchange, qsizetype maxBody)
{
    // Lines are split on LF only; trimming then removes the CR from the request line and from
    // header names and values.
    const QList<QByteArray> lines = head.toByteArray().split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    exchange.method = requestLine.value(0);
    exchange.target = requestLine.value(1);
    exchange.path = exchange.target.split('?').value(0);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // A colon at position 0 or no colon at all skips the line, so every stored header has a
        // name.
        if (colon > 0)
            exchange.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    // Headers are collected before these checks, so a refused exchange still carries them. The
    // request line must have exactly three space-separated parts.
    if (requestLine.size() != 3)
        return refuse(exchange, 400, "Malformed request line.");
    if (!exchange.header("Transfer-Encoding").isEmpty())
        return refuse(exchange, 411, "Send the body with a Content-Length.");
    bool lengthOk = true;
    const QByteArray lengthText = exchange.header("Content-Length");
    // Example: no Content-Length gives a body of 0; "abc" fails the conversion and "-5" is
    // negative, and both answer 413.
    const qsizetype length = lengthText.isEmpty() ? 0 : lengthText.toLongLong(&lengthOk);
    if (!lengthOk || length < 0 || length > maxBody)
        return refuse(exchange, 413, "Body length not acceptable.");
    return length;
}

} // namespace RequestHead
