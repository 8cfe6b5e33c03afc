#include "import/rules/RuleText.h"

namespace {

bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 32;
}

} // namespace

QString ReplaceAll(const QString& text, const QString& find, const QString& put)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrControl(text[begin]))
        ++begin;
    while (end > begin && isBlankOrControl(text[end - 1]))
        --end;
    QString result = text.mid(begin, end - begin);
    if (find.size() == 1 && put.size() == 1)
        result.replace(find[0], put[0]);
    else if (!find.isEmpty() && result.contains(find))
        result.replace(find, put);
    return result;
}
