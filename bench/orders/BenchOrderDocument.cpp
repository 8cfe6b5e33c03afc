// The order document of a busy day (3,000 patients, 3 procedures each) built from the local
// database, gzip'd at level 9 and base64'd as the post sends it, against the floor of zlib level 9
// and base64 of the same document bytes. Goal: at most 2 times the floor.
// Two parts are measured apart as well: the export query into the table (the database engine's
// share: four blobs a patient) and the document written from that table and packed.
#include "base/Gzip.h"
#include "base/MemoryTable.h"
#include "orders/OrderDocument.h"
#include "orders/QueryTable.h"

#include "bench/orders/DayList.h"
#include "bench/support/BestCpuReporter.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QFile>
#include <QSqlQuery>

#include <cstdio>

namespace {

constexpr const char* kAccount = "4711";

DayList& dayList()
{
    static DayList list;
    return list;
}

QByteArray documentBytes()
{
    DayList& list = dayList();
    QString orderId;
    OrderDocument document(*list.db, list.folder, kAccount, orderId);
    document.BuildOrderDocument();
    QFile file(document.filePath());
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

const QByteArray& sameBytes()
{
    static const QByteArray bytes = documentBytes();
    return bytes;
}

// The floor: zlib level 9 gzip into a buffer already large enough, then base64.
void BM_ZlibBase64Floor(benchmark::State& state)
{
    const QByteArray& plain = sameBytes();
    QByteArray packed(qsizetype(compressBound(uLong(plain.size()))) + 64, Qt::Uninitialized);
    for (auto _ : state) {
        z_stream stream{};
        deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
        stream.avail_in = uInt(plain.size());
        stream.next_out = reinterpret_cast<Bytef*>(packed.data());
        stream.avail_out = uInt(packed.size());
        if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
            state.SkipWithError("deflate failed");
        const QByteArray base64 =
            QByteArray::fromRawData(packed.constData(), qsizetype(stream.total_out)).toBase64();
        deflateEnd(&stream);
        benchmark::DoNotOptimize(base64.constData());
    }
    state.SetBytesProcessed(state.iterations() * plain.size());
}

// What a send costs: the export query, the document written to ORDER.XML, read back, gzip'd and
// base64'd.
void BM_BuildPackOrder(benchmark::State& state)
{
    DayList& list = dayList();
    QString orderId;
    for (auto _ : state) {
        OrderDocument document(*list.db, list.folder, kAccount, orderId);
        if (!document.BuildOrderDocument() || document.patientCount() != kPatients)
            state.SkipWithError("the document does not hold the day's list");
        QFile file(document.filePath());
        file.open(QIODevice::ReadOnly);
        const QByteArray base64 = Gzip::compress(file.readAll()).toBase64();
        benchmark::DoNotOptimize(base64.constData());
    }
    state.SetBytesProcessed(state.iterations() * sameBytes().size());
}

MemoryTable exportRows()
{
    QSqlQuery query = dayList().db->exec(OrderDocument::exportQuery(kAccount));
    return QueryTable::read(query);
}

// The database's share: the export query read into the table.
void BM_ExportQuery(benchmark::State& state)
{
    for (auto _ : state) {
        const MemoryTable rows = exportRows();
        if (rows.rowCount() != kPatients)
            state.SkipWithError("the query does not hold the day's list");
    }
}

// Ours after the query: the rows written as the document, gzip'd and base64'd.
void BM_PackFromTable(benchmark::State& state)
{
    const MemoryTable rows = exportRows();
    for (auto _ : state) {
        const QByteArray base64 = Gzip::compress(rows.toXml()).toBase64();
        benchmark::DoNotOptimize(base64.constData());
    }
    state.SetBytesProcessed(state.iterations() * sameBytes().size());
}

BENCHMARK(BM_ZlibBase64Floor)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
// Process CPU time, so that work the database engine does on its own threads counts too.
BENCHMARK(BM_BuildPackOrder)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ExportQuery)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_PackFromTable)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Prints the ratio of the send to its floor after the usual report.
class RatioReporter : public BestCpuReporter
{
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double floor = best("BM_ZlibBase64Floor");
        const double send = best("BM_BuildPackOrder");
        const double query = best("BM_ExportQuery");
        const double pack = best("BM_PackFromTable");
        if (floor <= 0)
            return;
        std::printf("order document of %d patients: %lld bytes of XML, %lld bytes gzip'd\n", kPatients,
                    static_cast<long long>(sameBytes().size()),
                    static_cast<long long>(Gzip::compress(sameBytes()).size()));
        std::printf("best CPU time against zlib+base64 (goal <= 2x): build+pack %.2fx; export query alone "
                    "%.2fx; document from the table + pack %.2fx\n",
                    send / floor, query / floor, pack / floor);
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
