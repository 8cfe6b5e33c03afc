/*
 * Supplies the miscellaneous script builtins (message box, Eval, Array with its bounds, Err, and
 * named text and number constants) through miscBuiltins(). Each table entry pairs a script name
 * with its fewest and most arguments and a handler that gets the interpreter and the arguments.
 * Constants are entries that take no arguments, and their handlers are stamped out by the
 * textConstant and longConstant templates. Arrays count from zero: LBound answers 0 and UBound
 * answers the item count minus one.
 */
#include "import/vbscript/Builtins.h"

#include "base/Prompter.h"
#include "import/vbscript/Interpreter.h"

namespace vbs {
namespace {

using Args = const Arguments&;

Variant msgBox(Interpreter& interpreter, Args a)
{
    // A Null prompt shows as empty text; a third argument that is present and not Null replaces
    // the default title.
    const QString prompt = a[0].isNull() ? QString() : a[0].toString();
    const QString title = a.size() >= 3 && !a[2].isNull() ? a[2].toString() : QStringLiteral("Validation");
    interpreter.prompter().showMessage(title, prompt);
    // The box shows only the message, so the result is 1 on every call.
    return Variant::fromLong(1); // vbOK
}

Variant eval(Interpreter& interpreter, Args a)
{
    return interpreter.evaluateText(a[0].toString());
}

Variant array(Interpreter&, Args a)
{
    VariantList items;
    items.reserve(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        items.push_back(a[i]);
    return Variant::fromArray(std::move(items));
}

const VariantList& arrayArgument(const Variant& v)
{
    if (!v.isArray())
        raiseRuntime(ErrorNumber::TypeMismatch);
    return v.items();
}

Variant uBound(Interpreter&, Args a)
{
    // Only dimension 1 exists, so any other dimension argument raises Subscript out of range.
    if (a.size() >= 2 && a[1].toLong() != 1)
        raiseRuntime(ErrorNumber::SubscriptOutOfRange);
    // Three items give 2; an empty array gives -1.
    return Variant::fromLong(int32_t(arrayArgument(a[0]).size()) - 1);
}

Variant lBound(Interpreter&, Args a)
{
    // Called only for its check: an argument that is not an array raises Type mismatch before 0 is
    // returned.
    arrayArgument(a[0]);
    return Variant::fromLong(0);
}

Variant errNumber(Interpreter& interpreter, Args)
{
    return Variant::fromLong(interpreter.errorState().number);
}

// Text is a pointer template argument, so the arrays it names must have static storage, like the
// namespace-level constants below.
template <const char16_t* Text> Variant textConstant(Interpreter&, Args)
{
    return Variant::fromString(QString::fromUtf16(Text));
}

template <int32_t Value> Variant longConstant(Interpreter&, Args)
{
    return Variant::fromLong(Value);
}

constexpr char16_t kCrLf[] = u"\r\n";
constexpr char16_t kCr[] = u"\r";
constexpr char16_t kLf[] = u"\n";
constexpr char16_t kTab[] = u"\t";
constexpr char16_t kNothing[] = u"";

const Builtin kMiscBuiltins[] = {
    {"MsgBox", 1, 5, msgBox},
    {"Eval", 1, 1, eval},
    {"Array", 0, 255, array},
    {"UBound", 1, 2, uBound},
    {"LBound", 1, 2, lBound},
    // Err alone reads as Err.Number.
    {"Err", 0, 0, errNumber},
    {"vbCrLf", 0, 0, textConstant<kCrLf>},
    {"vbNewLine", 0, 0, textConstant<kCrLf>},
    {"vbCr", 0, 0, textConstant<kCr>},
    {"vbLf", 0, 0, textConstant<kLf>},
    {"vbTab", 0, 0, textConstant<kTab>},
    {"vbNullString", 0, 0, textConstant<kNothing>},
    {"vbTrue", 0, 0, longConstant<-1>},
    {"vbFalse", 0, 0, longConstant<0>},
    {"vbBinaryCompare", 0, 0, longConstant<0>},
    {"vbTextCompare", 0, 0, longConstant<1>},
    {"vbOKOnly", 0, 0, longConstant<0>},
    {"vbOK", 0, 0, longConstant<1>},
    {"vbCancel", 0, 0, longConstant<2>},
    {"vbYes", 0, 0, longConstant<6>},
    {"vbNo", 0, 0, longConstant<7>},
    {"vbSunday", 0, 0, longConstant<1>},
    {"vbMonday", 0, 0, longConstant<2>},
};

} // namespace

std::span<const Builtin> miscBuiltins()
{
    return kMiscBuiltins;
}

} // namespace vbs
