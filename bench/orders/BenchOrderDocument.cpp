// The order document of a busy day (3,000 patients, 3 procedures each) built from the local
// database, gzip'd at level 9 and base64'd as the post sends it, against the floor of zlib level 9
// and base64 of the same document bytes. Goal: at most 2 times the floor.
// Two parts are measured apart as well: the export query into the table (the database engine's
// share: four blobs a patient) and the document written from that table and packed.
#include "base/Gzip.h"
#include "base/MemoryTable.h"
#include "orders/OrderDocument.h"
#include "orders/QueryTable.h"
#include "store/Database.h"
#include "store/DatabaseConfig.h"
#include "store/DatabaseFile.h"
#include "store/SchemaUpgrade.h"

#include "bench/support/BestCpuReporter.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int kPatients = 3000;
constexpr const char* kAccount = "4711";

// A workstation database holding the day's list, made once for every benchmark.
struct DayList
{
    QTemporaryDir dir;
    ProgramFolder folder{dir.path()};
    std::unique_ptr<Database> db;

    DayList()
    {
        const QString file = DatabaseConfig::defaultDatabaseFile(folder);
        const DatabaseLogin login = DatabaseConfig::login(folder);
        DatabaseFile::create(file, login);
        SchemaUpgrade(file, login).run();
        db = std::make_unique<Database>(file, login);
        db->open();
        fill();
    }

    void fill()
    {
        const QStringList codes{"CBC", "BMP", "LIPID", "TSH", "A1C", "UA", "PSA", "CMP"};
        const QString params =
            QStringLiteral("P1=FASTING\r\nP2=\r\nP3=2.5\r\nP4=\r\nP5=\r\nP6=\r\nP7=\r\nP8=\r\nP9=");
        db->connection().transaction();
        for (int i = 1; i <= kPatients; ++i) {
            QStringList mine;
            QString xlist;
            for (int k = 0; k < 3; ++k) {
                mine.append(codes[(i + k * 3) % codes.size()]);
                xlist +=
                    mine.back() +
                    QStringLiteral("=12/12/2026 %1:%2:00 am\r\n").arg(8 + k).arg(i % 60, 2, 10, QChar('0'));
            }
            db->exec("INSERT INTO PATFILE (LABID, PAT_IDX, PLAST, PNAME, BDATE, AGE, AGEU, SEX, PHYSICIAN, "
                     "EXLABID, "
                     "LOCATION, ROOM, SS, NOTES, PARAMS, INSID, MEMBERID, PAYERID, XLIST, RLABID) "
                     "VALUES (?, ?, ?, ?, ?, ?, 'Y', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     {i, i, QStringLiteral("O'PATIENT%1").arg(i), QStringLiteral("ANN & JO"),
                      QDate(1950, 1, 1).addDays(i * 7), 20 + i % 60, i % 2 ? "F" : "M",
                      QStringLiteral("DR SMITH %1").arg(i % 12), QStringLiteral("EXT-%1").arg(i), "33101",
                      QStringLiteral("%1B").arg(i % 300),
                      QStringLiteral("305555%1").arg(i, 4, 10, QChar('0')),
                      i % 4 ? QVariant() : QVariant(QStringLiteral("Call before noon <urgent>")), params,
                      "BCBS", QStringLiteral("M%1").arg(i * 37), "00590", xlist,
                      QStringLiteral("0A%1").arg(i, 6, 36, QChar('0')).toUpper()});
            for (const QString& code : mine)
                db->exec("INSERT INTO PATFILEDAILY (PAT_IDX, GENERICCODE) VALUES (?, ?)", {i, code});
            if (i % 3 == 0)
                db->exec("INSERT INTO MESSAGES (IDX, MESS) VALUES (?, ?)",
                         {i, QStringLiteral("ICD=Z00.0\r\nFAST=Y\r\nNOTE=patient's copy")});
        }
        db->connection().commit();
    }
};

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
