// A catalogue of 5,000 procedures from the laboratory's answer (gzip of the table stream, as
// labsim sends it) into the local PROCEDURES table, against the floor of the same inflate plus
// 5,000 prepared inserts of ready values in one transaction through the same driver.
// Goal: at most 1.5 times the floor. Both start from an empty table.
// Run with --benchmark_repetitions=N: the ratio is of the medians of CPU time.
#include "base/Gzip.h"
#include "base/MemoryTable.h"
#include "bench/support/NewWorkstationDatabase.h"
#include "store/Database.h"
#include "sync/CatalogueCopy.h"

#include <benchmark/benchmark.h>

#include <QMap>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int kProcedures = 5000;

// These are eleven columns of the answer. MODIFIED is part of the answer but not of the ten local
// columns below.
const QList<ColumnDef> kColumns = {{"GENERICCODE", ColumnType::Text, 0}, {"DESCRIPTION", ColumnType::Text, 0},
                                   {"NOTES", ColumnType::Text, 0},       {"DEPTID2", ColumnType::Text, 0},
                                   {"COUNTER", ColumnType::Integer, 0},  {"CPT4", ColumnType::Text, 0},
                                   {"PARAM1", ColumnType::Text, 0},      {"PARAM2", ColumnType::Text, 0},
                                   {"PARAM3", ColumnType::Text, 0},      {"PARAM4", ColumnType::Text, 0},
                                   {"MODIFIED", ColumnType::Date, 0}};

// The local columns the copy fills, in the order of the floor's insert.
const QStringList kLocalColumns = {"GENERICCODE", "DESCRIPTION", "NOTES",  "DEPTID2", "COUNTER",
                                   "CPT4",        "PARAM1",      "PARAM2", "PARAM3",  "PARAM4"};

MemoryTable catalogue()
{
    MemoryTable table(kColumns);
    for (int i = 0; i < kProcedures; ++i) {
        // Row 5, for example, gives P00005, a null note (5 % 3 is not 0), DEPTID2 6, CPT4 81005,
        // PARAM1 "A" and PARAM2 T5.
        table.appendRow({QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0')),
                         QStringLiteral("PROCEDURE NUMBER %1, SERUM").arg(i),
                         i % 3 == 0
                             ? QVariant(QStringLiteral("Collect in the morning. Keep the specimen frozen."))
                             : QVariant(),
                         QString::number(1 + i % 12), 0, QStringLiteral("8%1").arg(1000 + i % 8999),
                         QStringLiteral("RAF-").mid(i % 4, 1), QStringLiteral("T%1").arg(i % 9), QString(),
                         QString(), QDate(2026, 1, 1).addDays(i % 300)});
    }
    return table;
}

struct Workstation
{
    QTemporaryDir dir;
    ProgramFolder folder{dir.path()};
    std::unique_ptr<Database> db;
    QByteArray answer;
    QList<QVariantList> rows;

    // The answer and the ready rows are built once. The rows are already in the order of
    // kLocalColumns, so the floor binds values without looking up columns.
    Workstation()
    {
        db = openNewWorkstationDatabase(folder);
        MemoryTable table = catalogue();
        answer = Gzip::compress(table.toXml());
        for (int row = 0; row < table.rowCount(); ++row) {
            QVariantList values;
            for (const QString& name : kLocalColumns)
                values.append(table.valueAt(row, table.columnIndex(name)));
            rows.append(values);
        }
    }

    // Both benchmarks call this with timing paused, so every timed iteration starts from an empty
    // PROCEDURES table.
    void empty() { db->exec(QStringLiteral("DELETE FROM PROCEDURES")); }
};

Workstation& workstation()
{
    static Workstation instance;
    return instance;
}

void BM_CatalogueFromAnswer(benchmark::State& state)
{
    Workstation& ws = workstation();
    for (auto _ : state) {
        state.PauseTiming();
        ws.empty();
        state.ResumeTiming();
        MemoryTable table;
        // The timed work is inflate, XML parsing and the copy. The copy must report all 5,000
        // procedures inserted.
        table.loadXml(Gzip::decompress(ws.answer));
        const CatalogueCopy::Result result = CatalogueCopy::replaceCatalogue(*ws.db, table);
        if (result.inserted != kProcedures)
            state.SkipWithError("not every procedure was copied");
    }
}

void BM_FloorInflateAndInserts(benchmark::State& state)
{
    Workstation& ws = workstation();
    // This builds ten "?" marks joined by commas, one for each local column.
    const QString marks = QStringList(QList<QString>(kLocalColumns.size(), QStringLiteral("?"))).join(u',');
    const QString sql =
        QStringLiteral("INSERT INTO PROCEDURES (%1) VALUES (%2)").arg(kLocalColumns.join(u','), marks);
    for (auto _ : state) {
        state.PauseTiming();
        ws.empty();
        state.ResumeTiming();
        // The inflated bytes are only kept alive, not parsed, so the floor pays the same inflate
        // as the copy.
        benchmark::DoNotOptimize(Gzip::decompress(ws.answer));
        // One transaction and one prepared statement are reused for all 5,000 rows, with values
        // bound by position.
        ws.db->connection().transaction();
        QSqlQuery insert(ws.db->connection());
        insert.prepare(sql);
        for (const QVariantList& values : ws.rows) {
            for (int i = 0; i < values.size(); ++i)
                insert.bindValue(i, values[i]);
            insert.exec();
        }
        ws.db->connection().commit();
    }
}

BENCHMARK(BM_CatalogueFromAnswer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorInflateAndInserts)->Unit(benchmark::kMillisecond);

// Console report plus the ratio of the medians of CPU time over the repetitions.
class MedianCpuReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // Only the median aggregate is kept. The library reports aggregates only when
            // repetitions are requested, so a plain run leaves both values at 0 and prints the
            // hint instead.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_median[QString::fromStdString(run.run_name.function_name)] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double ours = m_median.value(QStringLiteral("BM_CatalogueFromAnswer"));
        const double floor = m_median.value(QStringLiteral("BM_FloorInflateAndInserts"));
        if (ours > 0 && floor > 0)
            std::printf("catalogue copy / floor (median CPU): %.2f (goal <= 1.5)\n", ours / floor);
        else
            std::printf("run with --benchmark_repetitions=N (N >= 3) for the ratio of the medians\n");
    }

private:
    QMap<QString, double> m_median;
};

} // namespace

int main(int argc, char** argv)
{
    // Unlike runWithRepetitions, this adds no default repetitions. Without --benchmark_repetitions
    // the median ratio is not printed.
    benchmark::Initialize(&argc, argv);
    MedianCpuReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
