// An order file to its text view plus the lookups one HL7 import makes, against two bare
// tokenizers that split the same bytes into the same flat keys and values: one that copies every
// key and value into a QString, and one that only finds them in the bytes. Prints one line per
// ratio of median CPU times (5 repetitions unless --benchmark_repetitions says otherwise).
#include "base/AnsiText.h"
#include "bench/support/BestCpuReporter.h"
#include "import/hl7/THL7.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <string_view>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace {
QString messagePath()
{
    return QStringLiteral(FIELDPOST_TEST_DATA "/hl7/orm.hl7");
}

// The reference: lines, fields and components to flat key/value pairs, nothing more.
std::vector<std::pair<QString, QString>> tokenize(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QString text = AnsiText::decode(file.readAll());
    std::vector<std::pair<QString, QString>> pairs;
    for (QStringView line : QStringView(text).tokenize(u'\r', Qt::SkipEmptyParts)) {
        qsizetype field = 0;
        QString name;
        for (QStringView piece : line.tokenize(u'|')) {
            if (field == 0)
                name = piece.toString();
            if (!piece.isEmpty()) {
                if (piece.contains(u'^') && !piece.contains(u"^~")) {
                    qsizetype component = 1;
                    for (QStringView part : piece.tokenize(u'^')) {
                        if (!part.isEmpty())
                            pairs.emplace_back(name + u'.' + QString::number(field) + u'.' +
                                                   QString::number(component),
                                               part.toString());
                        ++component;
                    }
                } else {
                    pairs.emplace_back(name + u'.' + QString::number(field), piece.toString());
                }
            }
            ++field;
        }
    }
    return pairs;
}

// The floor: the same keys and values found in the file's bytes, nothing copied or decoded.
size_t tokenizeInPlace(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    const std::string_view text(bytes.constData(), size_t(bytes.size()));
    size_t found = 0;
    // Each piece between separators, the last one included; the visitor sees its index and text.
    auto split = [](std::string_view whole, char separator, auto&& visit) {
        size_t index = 0;
        for (size_t start = 0;; ++index) {
            const size_t stop = std::min(whole.find(separator, start), whole.size());
            visit(index, whole.substr(start, stop - start));
            if (stop == whole.size())
                return;
            start = stop + 1;
        }
    };
    split(text, '\r', [&](size_t, std::string_view line) {
        split(line, '|', [&](size_t field, std::string_view piece) {
            if (piece.empty())
                return;
            if (piece.find('^') == std::string_view::npos || piece.find("^~") != std::string_view::npos) {
                found += field + piece.size();
                return;
            }
            split(piece, '^', [&](size_t component, std::string_view part) {
                found += part.empty() ? 0 : component + part.size();
            });
        });
    });
    return found;
}

// The lookups of one import with the default addresses.
void importLookups(const THL7& parser, benchmark::State& state)
{
    const QString space = QStringLiteral(" ");
    benchmark::DoNotOptimize(parser.GetJoinedValues(QStringLiteral("PID.5.2,PID.5.3"), space));
    benchmark::DoNotOptimize(parser.GetJoinedValues(QStringLiteral("PID.5.1"), space));
    for (const char* address :
         {"PID.7", "PID.8", "IN1.4", "IN1.36", "IN1.3", "PV1.3", "PV1.3.2", "PV1.2", "PID.3", "PID.13"})
        benchmark::DoNotOptimize(parser.GetValue(QLatin1String(address)));
    benchmark::DoNotOptimize(parser.GetJoinedValues(QStringLiteral("OBR.16.2,OBR.16.3"), space));
    for (const char* name : {"HEIGHT", "WEIGHT", "VOLUMEN", "CREAT", "PREGWEEKS", "DIABETIC", "ABORTIONS",
                             "LABORS", "PREGNANCIES"})
        benchmark::DoNotOptimize(parser.GetObxValue(QLatin1String(name)));
    benchmark::DoNotOptimize(parser.GetJoinedValues(QStringLiteral("NTE.3"), space));
    benchmark::DoNotOptimize(parser.GetRepeatedValues(QStringLiteral("OBR.4.1")));
    benchmark::DoNotOptimize(parser.GetRepeatedValues(QStringLiteral("OBR.7")));
    benchmark::DoNotOptimize(parser.GetExtraFields(
        QStringLiteral("XF_OBR_2=OBR.2:XF_OBR_18=OBR.18:XF_PID_3=PID.3:XF_PID_18=PID.18:XF_PID_19=PID.19")));
    if (parser.GetValue(QStringLiteral("PID.5.1")) != u"DOE")
        state.SkipWithError("the message did not load");
}

void BM_BareTokenizer(benchmark::State& state)
{
    const QString path = messagePath();
    for (auto _ : state)
        benchmark::DoNotOptimize(tokenize(path));
}
BENCHMARK(BM_BareTokenizer);

void BM_TokenizerInPlace(benchmark::State& state)
{
    const QString path = messagePath();
    for (auto _ : state)
        benchmark::DoNotOptimize(tokenizeInPlace(path));
}
BENCHMARK(BM_TokenizerInPlace);

void BM_ViewAndLookups(benchmark::State& state)
{
    const QString path = messagePath();
    for (auto _ : state) {
        THL7 parser;
        parser.LoadMessage(path, true);
        importLookups(parser, state);
    }
}
BENCHMARK(BM_ViewAndLookups);

// The view alone, to tell its cost from that of the lookups.
void BM_ViewOnly(benchmark::State& state)
{
    const QString path = messagePath();
    for (auto _ : state) {
        THL7 parser;
        parser.LoadMessage(path, true);
        benchmark::DoNotOptimize(parser.isLoaded());
    }
}
BENCHMARK(BM_ViewOnly);

void BM_ViewAndLookupsSavingHl7Ini(benchmark::State& state)
{
    const QString path = messagePath();
    QTemporaryDir folder;
    for (auto _ : state) {
        THL7 parser{ProgramFolder(folder.path())};
        parser.LoadMessage(path, true);
        importLookups(parser, state);
    }
}
BENCHMARK(BM_ViewAndLookupsSavingHl7Ini);

long peakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The densest view a 10 MB file can ask for: five million one-letter fields.
void BM_TenMegabytesOfFields(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("dense.hl7"));
    QByteArray bytes = "MSH|^~\\&\rZZ1";
    while (bytes.size() < 10 * 1024 * 1024)
        bytes += "|a";
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.close();
    const long before = peakResidentKb();
    for (auto _ : state) {
        THL7 parser;
        parser.LoadMessage(path, true);
        benchmark::DoNotOptimize(parser.GetValue(QStringLiteral("ZZ1.5000000")));
    }
    state.counters["peak_rss_growth_MB"] = double(peakResidentKb() - before) / 1024.0;
}
BENCHMARK(BM_TenMegabytesOfFields)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

// One line per reference: the ratio of median CPU times over the repetitions of this run.
class RatioReporter : public BestCpuReporter
{
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double view = median("BM_ViewAndLookups");
        printRatio("HL7 view + lookups / bare tokenizer (a QString per key and value)", view,
                   "BM_BareTokenizer", "<= 2x");
        printRatio("HL7 view + lookups / tokenizer splitting the bytes in place", view, "BM_TokenizerInPlace",
                   "none");
    }

private:
    void printRatio(const char* what, double time, const char* floorName, const char* goal) const
    {
        const double floor = median(floorName);
        if (time <= 0 || floor <= 0)
            return;
        std::printf("%s: %.2fx (goal %s; median CPU time of %lld repetitions, %.1f us against %.1f us)\n",
                    what, time / floor, goal, static_cast<long long>(repetitions(floorName)), time / 1000,
                    floor / 1000);
    }
};
} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    return runWithRepetitions(argc, argv, reporter);
}
