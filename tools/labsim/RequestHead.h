#pragma once

#include "tools/labsim/HttpsServer.h"

#include <QByteArrayView>

// The head of a request: the request line and the header lines, before the blank line.
namespace RequestHead {
// Fills the method, target, path and headers of the exchange. Returns the length of the body to
// read next, or -1 when the request is refused, its answer already set in the exchange.
qsizetype parse(QByteArrayView head, HttpExchange& exchange, qsizetype maxBody);
} // namespace RequestHead
