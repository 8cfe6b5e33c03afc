// Any bytes as what a client sends labsim: the head up to the blank line, then the body, read
// as labsim reads them, and the body's form fields as its service decodes them.
#include "link/FormEncoding.h"
#include "tools/labsim/RequestHead.h"

#include <cstddef>
#include <cstdint>

namespace {
// Small, so that the fuzzer reaches the refusal of a long body.
constexpr qsizetype kMaxBody = 4096;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype headEnd = bytes.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return 0;
    HttpExchange exchange;
    const qsizetype length = RequestHead::parse(QByteArrayView(bytes).first(headEnd), exchange, kMaxBody);
    if (length > kMaxBody || (length < 0 && exchange.status < 400))
        __builtin_trap();
    if (length >= 0)
        FormEncoding::decode(bytes.mid(headEnd + 4, length));
    return 0;
}
