// 1,000 HL7 order files imported by one run, against the floor of 1,000 prepared auto-commit
// inserts of the same PATFILE rows through the same driver; both in process CPU time, since the
// embedded engine works on the program's own threads.
//
//   bench_import                  Google Benchmark timings (5 repetitions unless given), then the
//                                 ratio of the median CPU times
//   bench_import --memory N       one run over N files in batches of 1,000; prints the peak
//                                 resident size after each batch and what holds the memory
//   bench_import --memory N --clear-list
//                                 the same, the day list cleared after each batch as when a
//                                 site sends it, so what is left is what the import keeps
#include "base/NoticeLog.h"
#include "bench/support/BestCpuReporter.h"
#include "bench/support/NewWorkstationDatabase.h"
#include "import/orders/OrderImportRun.h"
#include "workstation/TDM.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstring>
#include <malloc.h>
#include <memory>

namespace {

constexpr int kFiles = 1000;
const char* const kCodes[] = {"GLU", "BUN", "K", "CA", "CHOL"};

// An order of about fifteen segments whose names and numbers make each file's digest its own.
QByteArray hl7Order(int number)
{
    const QByteArray n = QByteArray::number(number);
    QList<QByteArray> segments = {
        "MSH|^~\\&|CLINIC|SITE|LAB|LAB|20240105143000||ORM^O01|" + n + "|P|2.3",
        "PID|1||A" + n + "||DOE" + n + "^JOHN^PAUL||19800115|M|||12 MAIN ST^^TOWN^ST^12345||5551234",
        "PV1|1|O|WARD^12",
        "IN1|1||P0001|MCARE" + QByteArray(32, '|') + "M" + n,
    };
    for (int i = 0; i < 5; ++i)
        segments.append("OBR|" + QByteArray::number(i + 1) + "|ORD" + n + "||" + kCodes[i] +
                        "^TEST|||20240105143000" + QByteArray(9, '|') + "^SMITH^ANN");
    segments += {"OBX|1|NM|1^HEIGHT||70", "OBX|2|NM|2^WEIGHT||180", "OBX|3|NM|3^VOLUME||500",
                 "NTE|1||FASTING",        "NTE|2||MORNING DRAW",    "ZZZ|1|IGNORED"};
    return segments.join("\r") + "\r";
}

// A workstation with a small catalogue and an import folder; the data module is the real one.
class Workstation
{
public:
    Workstation()
    {
        // The data module starts on an existing database, as on a site.
        openNewWorkstationDatabase(ProgramFolder(m_folder.path()));
        m_dm = std::make_unique<TDM>(ProgramFolder(m_folder.path()), QStringList{}, m_notices, m_clock);
        Database& db = m_dm->database();
        db.executeProcedure("DEPT_UPDATE", {"40", "CHEMISTRY", "CHEM"});
        for (const char* code : kCodes)
            db.exec("INSERT INTO PROCEDURES (GENERICCODE, DESCRIPTION, DEPTID2) VALUES (?, ?, '40')",
                    {QString::fromLatin1(code), QString::fromLatin1(code) + " TEST"});
        QDir().mkpath(inbox());
        m_dm->settings().PutSetting("IMPORT.DIR", inbox());
        m_dm->records().tbProcs.Close();
        m_dm->records().tbProcs.Open();
    }

    QString inbox() const { return m_folder.filePath(QStringLiteral("inbox")) + u'/'; }
    TDM& dm() { return *m_dm; }

    // Files written a minute ago, so the run does not wait for them to settle.
    void drop(int first, int count)
    {
        const QDateTime written = QDateTime::currentDateTime().addSecs(-60);
        for (int i = first; i < first + count; ++i) {
            QFile file(inbox() + QStringLiteral("order%1.hl7").arg(i));
            if (!file.open(QIODevice::WriteOnly) || file.write(hl7Order(i)) < 0 || !file.flush() ||
                !file.setFileTime(written, QFileDevice::FileModificationTime))
                qFatal("cannot write %s", qPrintable(file.fileName()));
        }
    }

    ImportRunResult run()
    {
        OrderImportRun importRun(m_dm->importServices());
        return importRun.ImportOrderFiles(importRun.importFolder(), false);
    }

private:
    QTemporaryDir m_folder;
    NoticeLog m_notices;
    SystemClock m_clock;
    std::unique_ptr<TDM> m_dm;
};

// Made at first use and closed before the application object goes.
std::unique_ptr<Workstation> openWorkstation;

Workstation& workstation()
{
    if (!openWorkstation)
        openWorkstation = std::make_unique<Workstation>();
    return *openWorkstation;
}

int nextFile = 1;
// Past any LABID the import hands out, and never reused across repetitions.
int nextFloorLabId = 10'000'000;

void BM_ImportHl7Files(benchmark::State& state)
{
    Workstation& ws = workstation();
    for (auto _ : state) {
        state.PauseTiming();
        ws.drop(nextFile, kFiles);
        nextFile += kFiles;
        state.ResumeTiming();
        const ImportRunResult result = ws.run();
        if (result.imported != kFiles)
            state.SkipWithError("not every file was imported");
    }
}

// The PATFILE rows the import stored last, to be inserted again by the floor.
QList<QSqlRecord> storedRows(Database& db)
{
    QList<QSqlRecord> rows;
    QSqlQuery query =
        db.exec(QStringLiteral("SELECT FIRST %1 * FROM PATFILE ORDER BY LABID DESC").arg(kFiles));
    while (Database::next(query))
        rows.append(query.record());
    return rows;
}

void BM_PreparedPatfileInserts(benchmark::State& state)
{
    Workstation& ws = workstation();
    Database& db = ws.dm().database();
    if (storedRows(db).isEmpty()) {
        ws.drop(nextFile, kFiles);
        nextFile += kFiles;
        ws.run();
    }
    const QList<QSqlRecord> rows = storedRows(db);
    for (auto _ : state) {
        QSqlQuery insert(db.connection());
        const QSqlRecord& shape = rows.first();
        QStringList names, marks;
        for (int c = 0; c < shape.count(); ++c) {
            names.append(shape.fieldName(c));
            marks.append(QStringLiteral("?"));
        }
        insert.prepare(
            QStringLiteral("INSERT INTO PATFILE (%1) VALUES (%2)").arg(names.join(u','), marks.join(u',')));
        for (const QSqlRecord& row : rows) {
            for (int c = 0; c < row.count(); ++c)
                insert.bindValue(c, row.fieldName(c) == QLatin1String("LABID") ? QVariant(nextFloorLabId++)
                                                                               : row.value(c));
            if (!insert.exec())
                state.SkipWithError("a floor insert failed");
        }
    }
}

BENCHMARK(BM_ImportHl7Files)->Iterations(1)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreparedPatfileInserts)->Iterations(1)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

class ImportReporter : public BestCpuReporter
{
public:
    void Finalize() override
    {
        BestCpuReporter::Finalize();
        printMedianRatio("1,000 HL7 files imported", "BM_ImportHl7Files", "BM_PreparedPatfileInserts",
                         "goal 1.5x");
    }
};

long residentKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').first().toLong();
    return -1;
}

// Where the resident memory is: the program's heap (in use, and held from the system: the rest is
// free space the allocator keeps), the day list the data module holds and the embedded engine's
// own memory (its page cache is part of it, filled as the database grows).
void printMemory(const char* when, Workstation& ws)
{
    Database& db = ws.dm().database();
    QSqlQuery engine = db.exec(QStringLiteral(
        "SELECT M.MON$MEMORY_USED, M.MON$MEMORY_ALLOCATED, D.MON$PAGE_BUFFERS, D.MON$PAGE_SIZE "
        "FROM MON$DATABASE D JOIN MON$MEMORY_USAGE M ON M.MON$STAT_ID = D.MON$STAT_ID"));
    Database::next(engine);
    const long long cacheKb = engine.value(2).toLongLong() * engine.value(3).toLongLong() / 1024;
    const struct mallinfo2 heap = mallinfo2();
    std::printf("%s: peak resident %ld kB, resident %ld kB; heap in use %zu kB of %zu kB held; day list %d "
                "patients; "
                "engine memory used %lld kB, allocated %lld kB (page cache at most %lld kB); database "
                "file %lld kB\n",
                when, residentKb("VmHWM:"), residentKb("VmRSS:"), heap.uordblks / 1024, heap.arena / 1024,
                ws.dm().records().tbPats.recordCount(), engine.value(0).toLongLong() / 1024,
                engine.value(1).toLongLong() / 1024, cacheKb, QFileInfo(db.locator()).size() / 1024);
    std::fflush(stdout);
}

int memoryMode(int files, bool clearList)
{
    Workstation& ws = workstation();
    printMemory("before the first file", ws);
    for (int done = 0; done < files; done += kFiles) {
        ws.drop(nextFile, kFiles);
        nextFile += kFiles;
        const ImportRunResult result = ws.run();
        const QByteArray when =
            QStringLiteral("after %1 files (%2 imported, %3 rejected, %4 deferred in this batch%5)")
                .arg(done + kFiles)
                .arg(result.imported)
                .arg(result.rejected)
                .arg(result.deferred)
                .arg(result.refusal)
                .toLocal8Bit();
        printMemory(when.constData(), ws);
        if (clearList) {
            ws.dm().records().ClearList();
            printMemory("after the list was cleared", ws);
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--memory") == 0) {
        status = memoryMode(std::atoi(argv[2]), argc == 4 && std::strcmp(argv[3], "--clear-list") == 0);
    } else {
        ImportReporter reporter;
        status = runWithRepetitions(argc, argv, reporter);
    }
    openWorkstation.reset();
    return status;
}
