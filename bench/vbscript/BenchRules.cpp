// One EvaluateRule over the default rules of both sections on typical values, against Lua 5.4
// evaluating the same rules precompiled and compiled on every call.
//
//   bench_vbscript                      Google Benchmark timings (5 repetitions unless given), then
//                                       one line per ratio of median CPU times
//   bench_vbscript --count VARIANT N    N evaluations of one variant (engine, engine-text, lua,
//                                       lua-compile) for instruction counts under callgrind
#include "base/Clock.h"
#include "base/NoticeLog.h"
#include "bench/support/BestCpuReporter.h"
#include "bench/vbscript/LuaRules.h"
#include "import/rules/DefaultRules.h"
#include "import/rules/ValidationRules.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

namespace {

// A default-rule key and a typical value for it. Fixture looks each key up in DefaultRules and in
// LuaRules, so every key here must have a Lua body, or chunkFor throws during setup.
struct TypicalValue
{
    const char* key;
    const char* value;
};

// Fixture builds its cases in this order, one per section whose rule text is non-empty. The timed
// loops then cycle through the keys in this order.
const TypicalValue kTypical[] = {
    {"VALID.NAME", "JOHN"},
    {"VALID.LASTNAME", "DOE"},
    {"VALID.FULLNAME", "DOE, JOHN"},
    {"VALID.BDATE", "01/15/1980"},
    {"VALID.AGE", "45"},
    {"VALID.AGEU", "Y"},
    {"VALID.SEX", "F"},
    {"VALID.PHYSICIAN", "DR SMITH"},
    {"VALID.MC", "Y"},
    {"VALID.INSID", "INS123"},
    {"VALID.MEMBERID", "M123"},
    {"VALID.PAYERID", "P1"},
    {"VALID.LOCATION", "WARD 3"},
    {"VALID.ROOM", "12B"},
    {"VALID.INOUT", "I"},
    {"VALID.EXLABID", "EX-1"},
    {"VALID.EXIDNUM", "ID123"},
    {"VALID.PHONE", "5551234"},
    {"VALID.HEIGHT", "70"},
    {"VALID.WEIGHT", "150.5"},
    {"VALID.VOLUMEN", "500"},
    {"VALID.CREAT", "1.2"},
    {"VALID.PREGWEEKS", "12"},
    {"VALID.DIABETIC", "N"},
    {"VALID.ABORTIONS", "N"},
    {"VALID.LABORS", "Y"},
    {"VALID.PREGNANCIES", "Y"},
    {"VALID.NOTES", "fasting"},
};

// One evaluation to time. It holds the engine's inputs (section, key, one-letter type, rule text,
// value), the same rule as Lua text, and the registry reference that LuaRules::precompile returned
// for it.
struct Case
{
    QString section;
    QString key;
    QString type;
    QString rule;
    QString value;
    QByteArray luaChunk;
    int luaFunction = 0;
};

// Everything one run needs: the cases, a program folder with IMPORT.INI, the rules and Lua.
struct Fixture
{
    // Members are built in declaration order, so folder, notices and clock already exist when
    // rules is constructed from them. Moving rules above them in the struct would hand it unbuilt
    // objects.
    Fixture() : rules(IniStore(ProgramFolder(folder.path())), notices, clock)
    {
        for (const TypicalValue& typical : kTypical) {
            const DefaultRules::Rule* rule = DefaultRules::find(QLatin1StringView(typical.key));
            for (const char* section : {DefaultRules::kDelimitedSection, DefaultRules::kHl7Section}) {
                const QString text = DefaultRules::ruleFor(section, rule->key);
                if (text.isEmpty())
                    continue;
                // The type is the rule's one-character type code turned into a QString. The two
                // Lua fields start empty and are filled just below.
                Case c{section, rule->key, QString(QChar(rule->type)), text, typical.value, {}, 0};
                c.luaChunk = LuaRules::chunkFor(c.key);
                // Compiling here keeps Lua compilation out of the timed loop of the "lua" variant.
                c.luaFunction = lua.precompile(c.key);
                cases.push_back(c);
            }
        }
        // The first pass writes IMPORT.INI and checks that both sides agree.
        for (const Case& c : cases) {
            // A disagreement is only printed to stderr and does not stop the run, so timings still
            // come out.
            const QString ours = rules.EvaluateRule(c.section, c.key, c.rule, c.type, c.value);
            const QString theirs = QString::fromLatin1(lua.evaluate(c.luaFunction, c.value.toLatin1()));
            if (ours != theirs)
                std::fprintf(stderr, "%s %s: engine \"%s\", Lua \"%s\"\n", qPrintable(c.section),
                             qPrintable(c.key), qPrintable(ours), qPrintable(theirs));
        }
    }

    QTemporaryDir folder;
    NoticeLog notices;
    SystemClock clock;
    ValidationRules rules;
    LuaRules lua;
    std::vector<Case> cases;
};

// The fixture is a function-local static, built on first use by runBenchmark before its timed loop
// or by countMode. Setup and the agreement check are therefore never timed, and every variant and
// repetition shares the same cases and Lua state.
Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

using Variant = void (*)(Fixture&, const Case&);

// This is the full EvaluateRule path with section and key, the same call the fixture's first pass
// made.
void engineWithIni(Fixture& f, const Case& c)
{
    benchmark::DoNotOptimize(f.rules.EvaluateRule(c.section, c.key, c.rule, c.type, c.value));
}

void engineText(Fixture& f, const Case& c)
{
    // Only type, rule text and value are passed, with no section or key, for comparison with
    // engineWithIni.
    benchmark::DoNotOptimize(f.rules.evaluate(c.type, c.rule, c.value));
}

void luaPrecompiled(Fixture& f, const Case& c)
{
    // The Latin-1 conversion of the value happens inside the timed call for both Lua variants.
    benchmark::DoNotOptimize(f.lua.evaluate(c.luaFunction, c.value.toLatin1()));
}

void luaCompiled(Fixture& f, const Case& c)
{
    // The chunk is loaded and run on each call before the rule function is applied, so parsing is
    // part of every timing.
    benchmark::DoNotOptimize(f.lua.compileAndEvaluate(c.luaChunk, c.value.toLatin1()));
}

struct Named
{
    const char* name;
    Variant run;
};

// These names are the ones accepted by --count. The lookup in countMode matches them exactly.
const Named kVariants[] = {
    {"engine", engineWithIni},
    {"engine-text", engineText},
    {"lua", luaPrecompiled},
    {"lua-compile", luaCompiled},
};

void runBenchmark(benchmark::State& state, Variant run)
{
    Fixture& f = fixture();
    size_t next = 0;
    for (auto _ : state) {
        // The loop goes round-robin over the cases: with 3 cases, next takes the values 0, 1, 2,
        // 0, 1 and so on.
        run(f, f.cases[next]);
        next = next + 1 == f.cases.size() ? 0 : next + 1;
    }
    // One item per iteration, so items per second reads as evaluations per second.
    state.SetItemsProcessed(state.iterations());
}

void BM_EvaluateRule(benchmark::State& state)
{
    runBenchmark(state, engineWithIni);
}
void BM_EvaluateRuleWithoutIni(benchmark::State& state)
{
    runBenchmark(state, engineText);
}
void BM_LuaPrecompiled(benchmark::State& state)
{
    runBenchmark(state, luaPrecompiled);
}
void BM_LuaCompiledEachCall(benchmark::State& state)
{
    runBenchmark(state, luaCompiled);
}

BENCHMARK(BM_EvaluateRule);
BENCHMARK(BM_EvaluateRuleWithoutIni);
BENCHMARK(BM_LuaPrecompiled);
BENCHMARK(BM_LuaCompiledEachCall);

// One line per goal: the ratio of median CPU times over the repetitions of this run.
class RatioReporter : public BestCpuReporter
{
public:
    void Finalize() override
    {
        // The console table is printed first, then the ratio lines. median and repetitions come
        // from BestCpuReporter.
        ConsoleReporter::Finalize();
        const double rule = median("BM_EvaluateRule");
        printRatio("EvaluateRule / Lua 5.4 precompiled", rule, "BM_LuaPrecompiled", "<= 10x");
        printRatio("EvaluateRule / Lua 5.4 compiling each call", rule, "BM_LuaCompiledEachCall", "<= 1x");
        printRatio("EvaluateRule without IMPORT.INI / Lua 5.4 precompiled",
                   median("BM_EvaluateRuleWithoutIni"), "BM_LuaPrecompiled", "none");
    }

private:
    void printRatio(const char* what, double time, const char* floorName, const char* goal) const
    {
        const double floor = median(floorName);
        // A non-positive time on either side prints no line, which also avoids dividing by zero.
        if (time <= 0 || floor <= 0)
            return;
        // The ratio is time over floor; for example, 600 against 200 prints 3.00x. Both times are
        // divided by 1000 for the microseconds the format names.
        std::printf("%s: %.2fx (goal %s; median CPU time of %lld repetitions, %.3f us against %.3f us)\n",
                    what, time / floor, goal, static_cast<long long>(repetitions(floorName)), time / 1000,
                    floor / 1000);
    }
};

// This uses the same fixture and the same round-robin over cases as the timed runs (i modulo the
// case count). A count of zero or less evaluates nothing but still builds the fixture and prints
// its line.
int countMode(const char* variantName, long count)
{
    for (const Named& variant : kVariants) {
        if (std::strcmp(variant.name, variantName) != 0)
            continue;
        Fixture& f = fixture();
        for (long i = 0; i < count; ++i)
            variant.run(f, f.cases[size_t(i) % f.cases.size()]);
        std::printf("%s: %ld evaluations over %zu rules\n", variant.name, count, f.cases.size());
        return 0;
    }
    std::fprintf(stderr, "unknown variant %s\n", variantName);
    // An unknown variant name exits with status 1.
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Count mode needs exactly three arguments after the program name. atol returns 0 for a
    // non-number, which runs zero evaluations.
    if (argc == 4 && std::strcmp(argv[1], "--count") == 0)
        return countMode(argv[2], std::atol(argv[3]));
    RatioReporter reporter;
    return runWithRepetitions(argc, argv, reporter);
}
