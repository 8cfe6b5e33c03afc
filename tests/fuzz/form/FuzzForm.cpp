// Any bytes as a form body: decode them as the laboratory's side does, and encode what came out.
// Encoding the fields and decoding them again must give the same fields back.
#include "link/FormEncoding.h"

#include <cstddef>
#include <cstdint>

namespace {
bool sameFields(const QList<FormField>& a, const QList<FormField>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].value != b[i].value)
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<FormField> fields = FormEncoding::decode(body);
    const QByteArray encoded = FormEncoding::encode(fields);
    if (!sameFields(FormEncoding::decode(encoded), fields))
        __builtin_trap();
    return 0;
}
