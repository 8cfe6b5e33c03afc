/*
 * Trims first, then replaces: single characters on both sides use a character replace, an empty
 * find leaves the text only trimmed, and a find that never occurs returns the trimmed copy.
 */
#include "import/rules/RuleText.h"

#include "base/PlainText.h"

QString ReplaceAll(const QString& text, const QString& find, const QString& put)
{
    QString result = PlainText::trimmed(text).toString();
    if (find.size() == 1 && put.size() == 1)
        result.replace(find[0], put[0]);
    else if (!find.isEmpty() && result.contains(find))
        result.replace(find, put);
    return result;
}
