/*
 * Looks up a built-in by lower-case name in a table built once from the four groups, and tests
 * whether any argument is Null.
 */
#include "import/vbscript/Builtins.h"

#include <QHash>

namespace vbs {

const Builtin* findBuiltin(const QString& lowerCaseName)
{
    // Built on the first call. The key is the lower-cased name, so a later group that uses the
    // same name replaces the earlier entry.
    static const QHash<QString, const Builtin*> table = [] {
        QHash<QString, const Builtin*> byName;
        for (const auto group : {textBuiltins(), conversionBuiltins(), dateBuiltins(), miscBuiltins()}) {
            for (const Builtin& builtin : group)
                byName.insert(QString::fromLatin1(builtin.name).toLower(), &builtin);
        }
        return byName;
    }();
    return table.value(lowerCaseName, nullptr);
}

bool anyNull(const Arguments& arguments)
{
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i].isNull())
            return true;
    }
    return false;
}

} // namespace vbs
