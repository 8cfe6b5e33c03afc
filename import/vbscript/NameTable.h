#pragma once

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
    int internAnyCase(const QString& name) { return intern(name.toLower()); }
    const QString& name(int id) const { return m_names[size_t(id)]; }
    int size() const { return int(m_names.size()); }

private:
    QHash<QString, int> m_ids;
    std::vector<QString> m_names;
};

} // namespace vbs
