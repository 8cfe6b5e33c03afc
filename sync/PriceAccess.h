#pragma once

#include <QString>

class Prompter;
class RemoteLink;

// Whether the account may see its price list, and the pass key that guards the list (and the
// maintenance panel). The key comes from the laboratory at every start and is kept only in memory.
class PriceAccess
{
public:
    PriceAccess(RemoteLink& link, Prompter& prompter);

    // Asks the laboratory; true when the account may see prices. After a failed request the
    // previous key stays and the answer is false.
    bool LoadPriceAccess();
    const QString& PriceKey() const { return m_priceKey; }
    // Letter case does not count, as the entry box turns everything typed into upper case;
    // an account without a key is never opened by an empty entry.
    bool keyMatches(const QString& typed) const;

private:
    RemoteLink& m_link;
    Prompter& m_prompter;
    QString m_priceKey;
};
