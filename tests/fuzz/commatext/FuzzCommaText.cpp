// Any text as comma text: read it, write the items and read them again, which must give the same
// items. A list whose last item is empty is left out: written, it ends in a comma, which adds no item.
#include "base/AnsiText.h"
#include "base/CommaText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = AnsiText::decode(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QStringList items = CommaText::read(text);
    if (items.isEmpty() || items.back().isEmpty())
        return 0;
    if (CommaText::read(CommaText::write(items)) != items)
        __builtin_trap();
    return 0;
}
