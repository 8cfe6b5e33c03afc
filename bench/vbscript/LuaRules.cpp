/*
 * Keeps one Lua state with the standard libraries and a prelude of helper functions, and turns
 * each default rule's Lua body into a chunk that returns function(x). precompile runs such a chunk
 * once and stores the returned function in the registry under an integer reference. evaluate
 * pushes that function back and hands it to call. compileAndEvaluate instead loads and runs the
 * chunk on every call before the same call step. Any Lua failure becomes a std::runtime_error
 * carrying Lua's message, and the prelude's globals stay defined for every rule because all calls
 * share one state.
 */
#include "bench/vbscript/LuaRules.h"

#include <lua.hpp>
#include <stdexcept>

namespace {

// The functions the rules use, as the validation library gives them.
const char* const kPrelude = R"LUA(
function len(s) return #s end
function mid(s, a, n) return string.sub(s, a, a + n - 1) end
function instr(h, n) if #h == 0 then return 0 end return string.find(h, n, 1, true) or 0 end
function yn(s) if string.find(string.upper(s), "Y", 1, true) then return "YES" end return "NO" end
function between(x, a, b) return a <= x and x <= b end
function toint(v) local n = tonumber(v) if n == nil then return nil end return math.floor(n + 0.5) end
function num(n) if n == math.floor(n) then return string.format("%d", n) end return string.format("%.15g", n) end
function todate(s)
  local m, d, y = string.match(s, "^%s*(%d+)/(%d+)/(%d%d%d%d)%s*$")
  if not m then return nil end
  m, d, y = tonumber(m), tonumber(d), tonumber(y)
  local t = os.time{year = y, month = m, day = d, hour = 12}
  local c = os.date("*t", t)
  if c.year ~= y or c.month ~= m or c.day ~= d then return nil end
  return string.format("%02d/%02d/%04d", m, d, y)
end
)LUA";

// A rule body written in terms of the parameter x and the prelude helpers.
struct Body
{
    const char* key;
    const char* lua;
};

// Every branch of each body returns a string, which call reads back as bytes. Keys are compared
// case-sensitively with the keys in kTypical.
const Body kBodies[] = {
    {"VALID.NAME", "if len(x)>=1 and len(x)<=15 then return x end return mid(x,1,15)"},
    {"VALID.LASTNAME", "if len(x)>=1 and len(x)<=25 then return x end return mid(x,1,25)"},
    {"VALID.FULLNAME", "if len(x)>2 and len(x)<=40 then return x end return mid(x,1,40)"},
    {"VALID.BDATE", "local d = todate(x) if d then return (string.gsub(d,' ','')) end return ''"},
    {"VALID.AGE",
     "local i = toint(x) if i == nil then return '' end if i>0 and i<150 then return num(i) end return ''"},
    {"VALID.AGEU", "if len(x)>0 and instr('YMWDH',x)>0 then return x end return 'Y'"},
    {"VALID.SEX", "if len(x)>0 and instr('MFU',x)>0 then return x end return ''"},
    {"VALID.PHYSICIAN", "if len(x)<20 then return x end return mid(x,1,20)"},
    {"VALID.MC", "if len(x)>0 and instr('YT',x)>0 then return 'T' end return 'N'"},
    {"VALID.INSID", "if len(x)<20 then return x end return mid(x,1,20)"},
    {"VALID.MEMBERID", "if len(x)<20 then return x end return mid(x,1,20)"},
    {"VALID.PAYERID", "if len(x)<20 then return x end return mid(x,1,20)"},
    {"VALID.LOCATION", "if len(x)<20 then return x end return mid(x,1,20)"},
    {"VALID.ROOM", "if len(x)<10 then return x end return mid(x,1,10)"},
    {"VALID.INOUT", "if instr('IO',x)>0 then return mid(x,1,1) end return ''"},
    {"VALID.EXLABID", "if len(x)<20 then return x end return mid(x,1,20)"},
    {"VALID.EXIDNUM", "if len(x)<11 then return x end return mid(x,1,11)"},
    {"VALID.PHONE", "if len(x)<=11 then return x end return mid(x,1,11)"},
    {"VALID.HEIGHT", "local n = tonumber(x) if n == nil then return '' end if n>0 and n<12*8 then return "
                     "num(n) end return ''"},
    {"VALID.WEIGHT", "local n = tonumber(x) if n == nil then return '' end if n>0 and n<1000 then return "
                     "num(n) end return ''"},
    {"VALID.VOLUMEN",
     "local n = tonumber(x) if n == nil then return '' end if n>0 then return num(n) end return ''"},
    {"VALID.CREAT",
     "local n = tonumber(x) if n == nil then return '' end if n>0 then return num(n) end return ''"},
    {"VALID.PREGWEEKS",
     "local n = tonumber(x) if n == nil then return '' end if n>0 and n<42 then return num(n) end return ''"},
    {"VALID.DIABETIC", "if len(x)>0 and instr('YN',x)>0 then return yn(x) end return ''"},
    {"VALID.ABORTIONS", "if len(x)>0 and instr('YN',x)>0 then return yn(x) end return ''"},
    {"VALID.LABORS", "if len(x)>0 and instr('YN',x)>0 then return yn(x) end return ''"},
    {"VALID.PREGNANCIES", "if len(x)>0 and instr('YN',x)>0 then return yn(x) end return ''"},
    {"VALID.NOTES", "if len(x)<100 then return x end return mid(x,1,100)"},
};

// On failure, the load and call functions leave the error message on top of the stack. It is
// copied into the exception here.
void check(lua_State* lua, int status)
{
    if (status != LUA_OK)
        throw std::runtime_error(lua_tostring(lua, -1));
}

} // namespace

// The prelude must run before any rule is compiled, since the bodies call len, mid, instr, yn,
// toint, num and todate as globals.
LuaRules::LuaRules() : m_lua(luaL_newstate())
{
    luaL_openlibs(m_lua);
    check(m_lua, luaL_dostring(m_lua, kPrelude));
}

LuaRules::~LuaRules()
{
    lua_close(m_lua);
}

QByteArray LuaRules::chunkFor(const QString& key)
{
    // For example, VALID.SEX gives "return function(x) if len(x)>0 and instr('MFU',x)>0 then
    // return x end return '' end". A key with no body throws.
    for (const Body& body : kBodies) {
        if (key == QLatin1StringView(body.key))
            return QByteArray("return function(x) ") + body.lua + " end";
    }
    throw std::runtime_error("no Lua rule for " + key.toStdString());
}

int LuaRules::precompile(const QString& key)
{
    check(m_lua, luaL_loadstring(m_lua, chunkFor(key).constData()));
    // Loading leaves the chunk as a function; running it with no arguments and one result leaves
    // function(x) on the stack.
    check(m_lua, lua_pcall(m_lua, 0, 1, 0));
    // luaL_ref pops the function and returns an integer key into the registry that lasts as long
    // as the state. Each call adds a new reference, even for a key compiled before.
    return luaL_ref(m_lua, LUA_REGISTRYINDEX);
}

// The rule function must already be on top of the stack. The value is pushed with its explicit
// length, so its bytes are passed as they are.
QByteArray LuaRules::call(const QByteArray& value)
{
    lua_pushlstring(m_lua, value.constData(), size_t(value.size()));
    check(m_lua, lua_pcall(m_lua, 1, 1, 0));
    size_t length = 0;
    const char* text = lua_tolstring(m_lua, -1, &length);
    // The bytes are copied before the pop, because the pointer from lua_tolstring is only valid
    // while the result stays on the stack.
    QByteArray result(text, qsizetype(length));
    // The stack ends as it was before the function was pushed, so repeated calls do not grow it.
    lua_pop(m_lua, 1);
    return result;
}

QByteArray LuaRules::evaluate(int compiled, const QByteArray& value)
{
    // This pushes the function stored by precompile under that reference.
    lua_rawgeti(m_lua, LUA_REGISTRYINDEX, compiled);
    return call(value);
}

QByteArray LuaRules::compileAndEvaluate(const QByteArray& chunk, const QByteArray& value)
{
    check(m_lua, luaL_loadstring(m_lua, chunk.constData()));
    // Each call creates a fresh function(x), which is not kept once call has used it.
    check(m_lua, lua_pcall(m_lua, 0, 1, 0));
    return call(value);
}
