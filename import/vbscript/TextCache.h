#pragma once

#include <QHash>
#include <QString>

namespace vbs {

// How many texts a cache of parsed texts keeps.
inline constexpr qsizetype kTextsKept = 512;

// Values kept by text, such as parsed scripts, up to a number of texts; past it the cache starts
// again. Rules hand over the very same strings call after call (shared, not copied), so a text is
// first looked for by the address of its characters, and its characters are hashed only when that
// fails. Each entry holds its text: characters shared with an entry can neither change nor be
// freed while it lives, so an address and a length found again mean the same text.
template <typename Value> class TextCache
{
public:
    explicit TextCache(qsizetype capacity = kTextsKept) : m_capacity(capacity) {}

    // The value kept for the text, or null; valid until the next insert.
    const Value* find(const QString& text)
    {
        const bool addressable = hasOwnCharacters(text);
        if (addressable) {
            const auto known = m_byAddress.constFind(text.constData());
            if (known != m_byAddress.constEnd() && known->text.size() == text.size())
                return &known->value;
        }
        const auto found = m_byText.constFind(text);
        if (found == m_byText.constEnd())
            return nullptr;
        if (addressable)
            return &remember(text, *found);
        return &*found;
    }

    const Value& insert(const QString& text, Value value)
    {
        if (m_byText.size() >= m_capacity)
            clear();
        if (!hasOwnCharacters(text))
            return *m_byText.insert(QString(text.constData(), text.size()), std::move(value));
        return remember(text, *m_byText.insert(text, std::move(value)));
    }

    void clear()
    {
        m_byText.clear();
        m_byAddress.clear();
    }

private:
    struct Known
    {
        QString text;
        Value value;
    };

    // Texts made from raw data or literals share no counted block: their characters may change,
    // so they are neither found by address nor kept as they are.
    static bool hasOwnCharacters(const QString& text) { return text.data_ptr().isMutable(); }

    const Value& remember(const QString& text, const Value& value)
    {
        // A host that builds its texts anew each time fills this with copies; it starts again.
        if (m_byAddress.size() >= m_capacity)
            m_byAddress.clear();
        return m_byAddress.insert(text.constData(), Known{text, value})->value;
    }

    qsizetype m_capacity;
    QHash<QString, Value> m_byText;
    QHash<const QChar*, Known> m_byAddress;
};

} // namespace vbs
