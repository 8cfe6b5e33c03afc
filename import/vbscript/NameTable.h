#pragma once

#include "import/vbscript/TextCache.h"

#include <QHash>
#include <QString>
#include <vector>

namespace vbs {

// Names of variables and procedures, matched without regard to letter case, numbered once per
// engine so the interpreter looks them up by number.
class NameTable
{
public:
    int intern(const QString& lowerCaseName)
    {
        const auto found = m_ids.constFind(lowerCaseName);
        if (found != m_ids.constEnd())
            return *found;
        const int id = int(m_names.size());
        m_ids.insert(lowerCaseName, id);
        m_names.push_back(lowerCaseName);
        return id;
    }
    // The host names the same variables call after call; remembering its spellings spares a
    // lower-case copy each time.
    int internAnyCase(const QString& name)
    {
        if (const int* found = m_spellings.find(name))
            return *found;
        return m_spellings.insert(name, intern(name.toLower()));
    }
    const QString& name(int id) const { return m_names[size_t(id)]; }
    int size() const { return int(m_names.size()); }

private:
    QHash<QString, int> m_ids;
    TextCache<int> m_spellings;
    std::vector<QString> m_names;
};

} // namespace vbs
