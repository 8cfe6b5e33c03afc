/*
 * Upper-cases only a to z in a copy of either kind of text; every other character, including bytes
 * of 128 and above, stays as given.
 */
#include "import/hl7/Hl7Text.h"

namespace Hl7Text {

namespace {
template <typename Text> Text upperCased(Text out)
{
    for (auto& c : out) {
        if (codeOf(c) >= u'a' && codeOf(c) <= u'z')
            c = ascii<std::remove_cvref_t<decltype(c)>>(char16_t(codeOf(c) - 32));
    }
    return out;
}
} // namespace

QString asciiUpper(QStringView text)
{
    return upperCased(text.toString());
}

QByteArray asciiUpper(QByteArrayView text)
{
    return upperCased(text.toByteArray());
}

} // namespace Hl7Text
