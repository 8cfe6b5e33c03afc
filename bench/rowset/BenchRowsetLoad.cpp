// Loading a gzip'd catalogue answer into the in-memory table, against the floor of a bare
// inflate of the same bytes into a buffer of the right size. Goal: at most 10 times the floor.
#include "base/Gzip.h"
#include "base/MemoryTable.h"

#include "bench/support/BestCpuReporter.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QDateTime>

#include <cstdio>

namespace {

// There are 5,000 rows. The same packed answer feeds both benchmarks.
constexpr int kRows = 5000;

// A catalogue as the laboratory's WEB_PROCEDURES answer holds it.
MemoryTable catalogue()
{
    // The columns cover text, blob, integer, float and timestamp, so parsing has to handle each
    // kind of value.
    MemoryTable table({{"GENERICCODE", ColumnType::Text, 10},
                       {"DESCRIPTION", ColumnType::Text, 50},
                       {"NOTES", ColumnType::Blob},
                       {"DEPTID2", ColumnType::Text, 10},
                       {"COUNTER", ColumnType::Integer},
                       {"CPT4", ColumnType::Text, 20},
                       {"PARAM1", ColumnType::Text, 5},
                       {"PARAM2", ColumnType::Text, 10},
                       {"PARAM3", ColumnType::Text, 15},
                       {"PARAM4", ColumnType::Text, 15},
                       {"PRICE", ColumnType::Float},
                       {"MODIFIED", ColumnType::Timestamp}});
    const QDateTime start(QDate(2023, 1, 1), QTime(8, 0));
    for (int i = 0; i < kRows; ++i) {
        // Every third row gets a byte-array note; for example, row 3 ends with "Ref 3}". All other
        // notes are null.
        const QVariant notes = i % 3 == 0 ? QVariant(QByteArray("{\\rtf1 Fasting 12 h; keep at 2-8 C. Ref ") +
                                                     QByteArray::number(i) + "}")
                                          : QVariant();
        // PARAM2 is an empty string while PARAM3 is a null variant, so the XML carries both cases.
        // MODIFIED advances 3,917 seconds per row.
        table.appendRow({QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0')),
                         QStringLiteral("PROCEDURE %1 & PANEL <SERUM> 'A'").arg(i),
                         notes,
                         QStringLiteral("D%1").arg(i % 40),
                         i % 97,
                         QStringLiteral("8%1").arg(i % 10000, 4, 10, QLatin1Char('0')),
                         i % 2 ? QStringLiteral("R") : QStringLiteral("F"),
                         QString(),
                         {},
                         QStringLiteral("SST"),
                         12.5 + i % 300,
                         start.addSecs(qint64(i) * 3917)});
    }
    return table;
}

const QByteArray& packedAnswer()
{
    // The catalogue is compressed once, on the first call, and reused by every iteration.
    static const QByteArray packed = Gzip::compress(catalogue().toXml());
    return packed;
}

qsizetype plainSize()
{
    // The answer is decompressed once to learn the exact XML length. Both benchmarks use this
    // length for their byte counts.
    static const qsizetype size = Gzip::decompress(packedAnswer()).size();
    return size;
}

// The floor: zlib alone, into a buffer already of the right size.
void BM_BareInflate(benchmark::State& state)
{
    const QByteArray& packed = packedAnswer();
    // The output buffer is allocated once at its exact size and left uninitialized, so the loop
    // times inflate alone.
    QByteArray out(plainSize(), Qt::Uninitialized);
    for (auto _ : state) {
        z_stream stream{};
        // A windowBits value of 15 + 16 tells zlib to expect a gzip header and trailer instead of
        // a raw zlib stream.
        inflateInit2(&stream, 15 + 16);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
        stream.avail_in = uInt(packed.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = uInt(out.size());
        // With all input given and exactly enough output room, a single Z_FINISH call must reach
        // the stream end. Any other result flags the benchmark as failed.
        if (inflate(&stream, Z_FINISH) != Z_STREAM_END)
            state.SkipWithError("inflate failed");
        inflateEnd(&stream);
        benchmark::DoNotOptimize(out.data());
    }
    // Throughput counts plain XML bytes, so both benchmarks report the same bytes per iteration.
    state.SetBytesProcessed(state.iterations() * plainSize());
}

// What a query answer costs: gunzip with its size bound, then parse into the table.
void BM_LoadAnswerIntoTable(benchmark::State& state)
{
    const QByteArray& packed = packedAnswer();
    MemoryTable table;
    for (auto _ : state) {
        table.loadXml(Gzip::decompress(packed));
        benchmark::DoNotOptimize(table.rowCount());
    }
    // The check runs once, after the loop, on the table from the last load. It must hold all 5,000
    // rows.
    if (table.rowCount() != kRows)
        state.SkipWithError("wrong row count");
    state.SetBytesProcessed(state.iterations() * plainSize());
}

BENCHMARK(BM_BareInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAnswerIntoTable)->Unit(benchmark::kMillisecond);

// Prints the ratio of the load to its floor after the usual report.
class RatioReporter : public BestCpuReporter
{
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // best() returns the minimum CPU time over the repetitions, or 0 when the benchmark did
        // not run; in that case no ratio is printed.
        const double floor = best("BM_BareInflate");
        const double load = best("BM_LoadAnswerIntoTable");
        if (floor > 0 && load > 0)
            std::printf(
                "catalogue of %d rows: %lld bytes gzip'd, %lld bytes of XML; best CPU time load / inflate = "
                "%.1fx (goal <= 10x)\n",
                kRows, static_cast<long long>(packedAnswer().size()), static_cast<long long>(plainSize()),
                load / floor);
    }
};

} // namespace

int main(int argc, char** argv)
{
    // This main does not add default repetitions, so each benchmark runs once unless the command
    // line says otherwise.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
