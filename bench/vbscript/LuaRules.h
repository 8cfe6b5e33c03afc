#pragma once

#include <QString>
#include <vector>

struct lua_State;

// The default rules written as Lua, for comparison: one function per rule with its type check.
class LuaRules
{
public:
    LuaRules();
    ~LuaRules();
    LuaRules(const LuaRules&) = delete;
    LuaRules& operator=(const LuaRules&) = delete;

    // The Lua text of the rule of that key: a chunk returning function(x).
    static QByteArray chunkFor(const QString& key);
    // Compiles every rule once; evaluate then calls the compiled function.
    int precompile(const QString& key);
    QByteArray evaluate(int compiled, const QByteArray& value);
    // Compiles the rule's chunk and calls it, as an engine without a cache must.
    QByteArray compileAndEvaluate(const QByteArray& chunk, const QByteArray& value);

private:
    QByteArray call(const QByteArray& value);
    lua_State* m_lua;
};
