/*
 * Implements the text builtins (length, slicing, searching, case, trimming, Replace, Split, Join,
 * character codes, repetition and comparison) and exposes them through textBuiltins(). Most
 * handlers give back a Null first argument unchanged. Positions are 1-based on the script side and
 * are moved to Qt's 0-based indexes inside. The helpers caseOf and count read the optional compare
 * and length arguments the same way everywhere, and textOf fills a local buffer when a value must
 * be converted to text. Results that could grow are checked against kMaxStringLength and raise Out
 * of string space.
 */
#include "import/vbscript/Builtins.h"

#include "base/AnsiText.h"
#include "import/vbscript/ScriptError.h"

#include <algorithm>
#include <array>
#include <optional>

namespace vbs {
namespace {

using Args = const Arguments&;

// Text compare (1) makes matching case-insensitive; an absent or Empty argument, or any other
// number, keeps case-sensitive matching.
Qt::CaseSensitivity caseOf(Args a, size_t index)
{
    return index < a.size() && !a[index].isEmpty() && a[index].toLong() == 1 ? Qt::CaseInsensitive
                                                                             : Qt::CaseSensitive;
}

int32_t count(const Variant& v)
{
    // Zero is a valid length; only a negative one raises Invalid procedure call.
    const int32_t n = v.toLong();
    if (n < 0)
        raiseRuntime(ErrorNumber::InvalidCall);
    return n;
}

Variant text(QString value)
{
    return Variant::fromString(std::move(value));
}

Variant len(Interpreter&, Args a)
{
    if (a[0].isNull())
        return a[0];
    // converted is the buffer that textOf may fill; the text it returns is used only while this
    // buffer lives.
    QString converted;
    return Variant::fromLong(int32_t(textOf(a[0], converted).size()));
}

Variant mid(Interpreter&, Args a)
{
    if (a[0].isNull())
        return a[0];
    // Start is 1-based: Mid("abcdef", 2, 3) reads s.mid(1, 3) and gives "bcd". A start past the
    // end gives empty text.
    const int32_t start = a[1].toLong();
    if (start < 1)
        raiseRuntime(ErrorNumber::InvalidCall);
    QString converted;
    const QString& s = textOf(a[0], converted);
    if (a.size() < 3)
        return text(s.mid(start - 1));
    return text(s.mid(start - 1, count(a[2])));
}

Variant left(Interpreter&, Args a)
{
    if (a[0].isNull())
        return a[0];
    // A count longer than the text gives the whole text: Left("abc", 5) is "abc".
    return text(a[0].toString().left(count(a[1])));
}

Variant right(Interpreter&, Args a)
{
    if (a[0].isNull())
        return a[0];
    return text(a[0].toString().right(count(a[1])));
}

Variant inStr(Interpreter&, Args a)
{
    // InStr(text, part) or InStr(start, text, part[, compare]).
    const bool hasStart = a.size() >= 3;
    // With three or more arguments the first one is the start position; otherwise the search
    // starts at 1.
    const int32_t start = hasStart ? a[0].toLong() : 1;
    if (start < 1)
        raiseRuntime(ErrorNumber::InvalidCall);
    const Variant& haystack = a[hasStart ? 1 : 0];
    const Variant& needle = a[hasStart ? 2 : 1];
    if (haystack.isNull() || needle.isNull())
        return Variant::null();
    QString convertedText, convertedPart;
    const QString& s = textOf(haystack, convertedText);
    const QString& part = textOf(needle, convertedPart);
    // The checks run in this order: empty text gives 0 even for an empty part, an empty part gives
    // start (InStr(3, "abc", "") is 3), and a start past the end gives 0.
    if (s.isEmpty())
        return Variant::fromLong(0);
    if (part.isEmpty())
        return Variant::fromLong(start);
    if (start > s.size())
        return Variant::fromLong(0);
    const Qt::CaseSensitivity cs = caseOf(a, 3);
    // One character, the usual case, is found without setting up a text search.
    if (part.size() == 1)
        return Variant::fromLong(int32_t(s.indexOf(part[0], start - 1, cs) + 1));
    // indexOf gives -1 when nothing is found, so the +1 turns that into 0, and a match at index 2
    // into position 3.
    return Variant::fromLong(int32_t(s.indexOf(part, start - 1, cs) + 1));
}

Variant inStrRev(Interpreter&, Args a)
{
    if (a[0].isNull() || a[1].isNull())
        return Variant::null();
    const QString s = a[0].toString();
    const QString part = a[1].toString();
    // -1, the default, means the search starts from the end of the text. Other values below 1
    // raise Invalid procedure call.
    const int32_t start = a.size() >= 3 ? a[2].toLong() : -1;
    if (start == 0 || start < -1)
        raiseRuntime(ErrorNumber::InvalidCall);
    const int32_t from = start == -1 ? int32_t(s.size()) : start;
    if (s.isEmpty() || from > s.size())
        return Variant::fromLong(0);
    if (part.isEmpty())
        return Variant::fromLong(from);
    // The match must end at or before position from.
    const qsizetype lastStart = from - part.size();
    if (lastStart < 0)
        return Variant::fromLong(0);
    // InStrRev("abcabc", "bc", 4): from is 4, lastStart is 2, lastIndexOf finds index 1, and the
    // result is 2, a match ending at position 3.
    return Variant::fromLong(int32_t(s.lastIndexOf(part, lastStart, caseOf(a, 3)) + 1));
}

// Wraps a text-to-text transform as a builtin that passes Null through and converts other values
// to text first.
template <QString (*Transform)(const QString&)> Variant textFunction(Interpreter&, Args a)
{
    if (a[0].isNull())
        return a[0];
    QString converted;
    return text(Transform(textOf(a[0], converted)));
}

// Letter case of a text that is plain ASCII, as most texts of rules are (a field type letter, a
// code): the full Unicode mapping costs more than such a text. None when the text is not ASCII.
std::optional<QString> asciiCase(const QString& s, char16_t from, char16_t to, int shift)
{
    // One character, such as a type letter, comes from a table instead of the heap.
    static const auto kAscii = [] {
        // An identity table of the 128 ASCII code units. It is static, so the raw data handed out
        // below stays valid for the whole run.
        std::array<char16_t, 128> characters{};
        for (size_t i = 0; i < characters.size(); ++i)
            characters[i] = char16_t(i);
        return characters;
    }();
    // A lone letter in range is shifted by indexing the table: 'a' + ('A' - 'a') = 65, the entry
    // for 'A'.
    if (s.size() == 1 && s[0].unicode() >= from && s[0].unicode() <= to)
        return QString::fromRawData(reinterpret_cast<const QChar*>(&kAscii[size_t(s[0].unicode() + shift)]),
                                    1);
    qsizetype first = -1;
    // The first pass rejects any non-ASCII text and notes where the first letter to change sits.
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c >= 128)
            return std::nullopt;
        if (first < 0 && c >= from && c <= to)
            first = i;
    }
    if (first < 0)
        return s;
    QString out = s;
    // Only the part from the first changing letter on is walked; what comes before it is already
    // right.
    for (QChar* c = out.data() + first; c != out.data() + out.size(); ++c) {
        if (c->unicode() >= from && c->unicode() <= to)
            *c = QChar(char16_t(c->unicode() + shift));
    }
    return out;
}

QString upper(const QString& s)
{
    // Non-ASCII text falls back to Qt's full Unicode mapping.
    if (std::optional<QString> ascii = asciiCase(s, u'a', u'z', 'A' - 'a'))
        return *std::move(ascii);
    return s.toUpper();
}
QString lower(const QString& s)
{
    if (std::optional<QString> ascii = asciiCase(s, u'A', u'Z', 'a' - 'A'))
        return *std::move(ascii);
    return s.toLower();
}
QString reversed(const QString& s)
{
    QString out = s;
    std::reverse(out.begin(), out.end());
    return out;
}

qsizetype firstNonSpace(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    return i;
}

qsizetype endNonSpace(const QString& s)
{
    qsizetype i = s.size();
    while (i > 0 && s[i - 1] == u' ')
        --i;
    return i;
}

// Trim, LTrim and RTrim remove spaces only, not tabs or line breaks.
QString trimBoth(const QString& s)
{
    const qsizetype from = firstNonSpace(s);
    // The max keeps an all-space text at length 0: for "   ", from is 3 and end is 0.
    return s.mid(from, std::max<qsizetype>(0, endNonSpace(s) - from));
}
QString trimLeft(const QString& s)
{
    return s.mid(firstNonSpace(s));
}
QString trimRight(const QString& s)
{
    return s.left(endNonSpace(s));
}

Variant replace(Interpreter&, Args a)
{
    if (a[0].isNull())
        return a[0];
    // A Null text gives Null, but a Null find or replacement text raises Invalid use of Null.
    if (a[1].isNull() || a[2].isNull())
        raiseRuntime(ErrorNumber::InvalidUseOfNull);
    QString convertedText, convertedFind, convertedWith;
    const QString& s = textOf(a[0], convertedText);
    const QString& find = textOf(a[1], convertedFind);
    const QString& with = textOf(a[2], convertedWith);
    const int32_t start = a.size() >= 4 ? a[3].toLong() : 1;
    // -1, the default, replaces every match; a smaller value raises Invalid procedure call.
    int32_t limit = a.size() >= 5 ? a[4].toLong() : -1;
    if (start < 1 || limit < -1)
        raiseRuntime(ErrorNumber::InvalidCall);
    // The result begins at start, as the engine's Replace does.
    QString source = s.mid(start - 1);
    const Qt::CaseSensitivity cs = caseOf(a, 5);
    // With an empty find text, a limit of 0 or no match, the cut text comes back unchanged.
    if (find.isEmpty() || limit == 0 || !source.contains(find, cs))
        return text(source);
    if (limit < 0 && find.size() == 1 && with.size() == 1)
        return text(source.replace(find[0], with[0], cs));
    if (limit < 0) {
        // One character, the usual case, is found without setting up a text search.
        const bool oneCharacter = find.size() == 1;
        const qsizetype found = oneCharacter ? source.count(find[0], cs) : source.count(find, cs);
        // Predicts the final size before replacing: 10 characters with 3 matches of "a" replaced
        // by "xyz" give 10 + 3 * 2 = 16.
        if (source.size() + found * (with.size() - find.size()) > kMaxStringLength)
            raiseRuntime(ErrorNumber::OutOfStringSpace);
        return text(oneCharacter ? source.replace(find[0], with, cs) : source.replace(find, with, cs));
    }
    QString out;
    qsizetype at = 0;
    // A limited count copies each stretch between matches and checks the length after each
    // replacement; the rest after the last match is appended unchanged.
    for (; limit > 0; --limit) {
        const qsizetype found = source.indexOf(find, at, cs);
        if (found < 0)
            break;
        out += QStringView(source).mid(at, found - at);
        out += with;
        if (out.size() > kMaxStringLength)
            raiseRuntime(ErrorNumber::OutOfStringSpace);
        at = found + find.size();
    }
    out += QStringView(source).mid(at);
    return text(out);
}

Variant split(Interpreter&, Args a)
{
    if (a[0].isNull())
        return a[0];
    QString converted;
    const QString& s = textOf(a[0], converted);
    const QString delimiter = a.size() >= 2 ? a[1].toString() : QStringLiteral(" ");
    const int32_t limit = a.size() >= 3 ? a[2].toLong() : -1;
    VariantList items;
    // Empty text gives an empty array, not an array with one empty item.
    if (s.isEmpty())
        return Variant::fromArray(std::move(items));
    // An empty delimiter leaves the whole text as the single item.
    if (delimiter.isEmpty()) {
        items.push_back(text(s));
        return Variant::fromArray(std::move(items));
    }
    const Qt::CaseSensitivity cs = caseOf(a, 3);
    items.reserve(size_t(s.count(delimiter, cs)) + 1);
    qsizetype at = 0;
    for (;;) {
        // A positive limit stops one item early so the rest goes in whole: Split("a,b,c", ",", 2)
        // gives "a" and "b,c".
        if (limit > 0 && int32_t(items.size()) == limit - 1)
            break;
        const qsizetype found = s.indexOf(delimiter, at, cs);
        if (found < 0)
            break;
        items.push_back(text(s.mid(at, found - at)));
        at = found + delimiter.size();
    }
    // The piece after the last delimiter is always added, so "a," splits into "a" and "".
    items.push_back(text(s.mid(at)));
    return Variant::fromArray(std::move(items));
}

Variant join(Interpreter&, Args a)
{
    if (!a[0].isArray())
        raiseRuntime(ErrorNumber::TypeMismatch);
    const QString delimiter = a.size() >= 2 ? a[1].toString() : QStringLiteral(" ");
    QString out;
    bool first = true;
    for (const Variant& item : a[0].items()) {
        if (!first)
            out += delimiter;
        // Null items join as empty text.
        out += item.isNull() ? QString() : item.toString();
        first = false;
        if (out.size() > kMaxStringLength)
            raiseRuntime(ErrorNumber::OutOfStringSpace);
    }
    return text(out);
}

// Character codes are Windows-1252, the workstation's text encoding.
QString ansiCharacter(const Variant& codeValue)
{
    const int32_t code = codeValue.toLong();
    // A code from 0 to 255 becomes one byte and is decoded as that encoding.
    if (code < 0 || code > 255)
        raiseRuntime(ErrorNumber::InvalidCall);
    return AnsiText::decode(QByteArray(1, char(code)));
}

Variant chr(Interpreter&, Args a)
{
    return text(ansiCharacter(a[0]));
}

Variant chrW(Interpreter&, Args a)
{
    const int32_t code = a[0].toLong();
    if (code < -32768 || code > 65535)
        raiseRuntime(ErrorNumber::InvalidCall);
    // Negative codes wrap by the mask: -1 & 0xFFFF gives 65535.
    return text(QString(QChar(char16_t(code & 0xFFFF))));
}

Variant asc(Interpreter&, Args a)
{
    const QString s = a[0].toString();
    if (s.isEmpty())
        raiseRuntime(ErrorNumber::InvalidCall);
    const QByteArray bytes = AnsiText::encode(s.left(1));
    // uchar keeps bytes above 127 in the range 128 to 255; if encoding yields no byte, the code of
    // '?' is returned.
    return Variant::fromLong(bytes.isEmpty() ? int32_t(u'?') : int32_t(uchar(bytes[0])));
}

Variant ascW(Interpreter&, Args a)
{
    const QString s = a[0].toString();
    if (s.isEmpty())
        raiseRuntime(ErrorNumber::InvalidCall);
    // The first UTF-16 code unit, from 0 to 65535.
    return Variant::fromLong(s[0].unicode());
}

Variant repeated(int32_t n, QChar c)
{
    // Checked before the text is allocated, so an oversized count never builds the text.
    if (n > kMaxStringLength)
        raiseRuntime(ErrorNumber::OutOfStringSpace);
    return text(QString(n, c));
}

Variant space(Interpreter&, Args a)
{
    return repeated(count(a[0]), u' ');
}

Variant string(Interpreter&, Args a)
{
    const int32_t n = count(a[0]);
    // A text argument repeats its first character, so String(3, "xy") gives "xxx". Any other value
    // is read as a character code in the range Chr accepts.
    if (a[1].isString()) {
        if (a[1].string().isEmpty())
            raiseRuntime(ErrorNumber::InvalidCall);
        return repeated(n, a[1].string()[0]);
    }
    return repeated(n, ansiCharacter(a[1])[0]);
}

Variant strComp(Interpreter&, Args a)
{
    if (a[0].isNull() || a[1].isNull())
        return Variant::null();
    const int order = QString::compare(a[0].toString(), a[1].toString(), caseOf(a, 2));
    // QString::compare may give any negative or positive number; the result is brought down to -1,
    // 0 or 1.
    return Variant::fromLong(order < 0 ? -1 : (order > 0 ? 1 : 0));
}

const Builtin kTextBuiltins[] = {
    {"Len", 1, 1, len},
    {"Mid", 2, 3, mid},
    {"Left", 2, 2, left},
    {"Right", 2, 2, right},
    {"InStr", 2, 4, inStr},
    {"InStrRev", 2, 4, inStrRev},
    {"UCase", 1, 1, textFunction<upper>},
    {"LCase", 1, 1, textFunction<lower>},
    {"Trim", 1, 1, textFunction<trimBoth>},
    {"LTrim", 1, 1, textFunction<trimLeft>},
    {"RTrim", 1, 1, textFunction<trimRight>},
    {"StrReverse", 1, 1, textFunction<reversed>},
    {"Replace", 3, 6, replace},
    {"Split", 1, 4, split},
    {"Join", 1, 2, join},
    {"Chr", 1, 1, chr},
    {"ChrW", 1, 1, chrW},
    {"Asc", 1, 1, asc},
    {"AscW", 1, 1, ascW},
    {"Space", 1, 1, space},
    {"String", 2, 2, string},
    {"StrComp", 2, 3, strComp},
};

} // namespace

std::span<const Builtin> textBuiltins()
{
    return kTextBuiltins;
}

} // namespace vbs
