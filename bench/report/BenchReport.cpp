// The order list of a busy day (3,000 patients, 3 procedures each) composed and written as PDF,
// against the floor of QPdfWriter drawing the same text lines at fixed positions with no layout.
// Goal: at most 2 times the floor. The barcode order sheet of 300 patients (composed, PDF417 as
// vectors, PDF written) against zint encoding the same 300 texts alone.
// Ratios are medians of the repetitions' CPU times (five unless --benchmark_repetitions=N), the
// repetitions interleaved. --write-pdf FILE writes the list once instead, to compare its text.
#include "base/AnsiText.h"
#include "base/MemoryTable.h"
#include "bench/support/BestCpuReporter.h"
#include "bench/support/NewWorkstationDatabase.h"
#include "print/BarcodeSheet.h"
#include "print/OrderListReport.h"
#include "print/PageComposer.h"
#include "print/ReportHeader.h"
#include "print/ReportState.h"
#include "store/Account.h"
#include "store/Database.h"
#include "store/Settings.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <memory>

namespace {

// The list has 3,000 patients times three procedures, which makes 9,000 rows. The barcode sheet
// uses the first 300 patient texts.
constexpr int kListPatients = 3000;
constexpr int kSheetPatients = 300;

// The settings the page header reads, in a workstation database made once.
struct Workstation
{
    QTemporaryDir dir;
    ProgramFolder folder{dir.path()};
    std::unique_ptr<Database> db;
    std::unique_ptr<Settings> settings;
    Account account{QStringLiteral("4711"), QStringLiteral("NORTH CLINIC"), QString()};
    ReportState state;

    Workstation()
    {
        db = openNewWorkstationDatabase(folder);
        settings = std::make_unique<Settings>(*db);
        // A fixed list time keeps the page header text the same in every iteration and in the
        // --write-pdf file.
        settings->PutSetting("LIST.TIME", "Dec/12/2026 05:30 pm");
        state.VersionText = QStringLiteral("Vs 10.0-FRONTDESK-1");
    }
};

Workstation& workstation()
{
    // The workstation is built on the first call and shared by both report benchmarks and by
    // --write-pdf. Its temporary folder and database live until the program exits.
    static Workstation ws;
    return ws;
}

// The list snapshot as Last.xml holds it: one row per patient and procedure, by LABID.
const MemoryTable& listRows()
{
    // The lambda is invoked immediately, so the 9,000 rows are built once, on the first call. The
    // first column is an integer and the ten after it are text columns of width 60.
    static const MemoryTable rows = [] {
        QList<ColumnDef> columns{{"LabID", ColumnType::Integer}};
        for (const char* name : {"RLabID", "PLast", "PName", "Sex", "Age", "AgeU", "GenericCode",
                                 "Description", "STemp", "DeptID2"})
            columns.append({name, ColumnType::Text, 60});
        MemoryTable table(columns);
        const char* codes[][3] = {{"CBC", "COMPLETE BLOOD COUNT", "A"},
                                  {"LIPID", "LIPID PANEL", "R"},
                                  {"PSA", "PROSTATE SPECIFIC ANTIGEN", "F"},
                                  {"UA", "URINALYSIS, COMPLETE", "R"}};
        for (int i = 1; i <= kListPatients; ++i)
            for (int k = 0; k < 3; ++k) {
                // The index (i + k) % 4 gives each patient three of the four codes, all different.
                // For example, patient 1 gets LIPID, PSA and UA.
                const auto& code = codes[(i + k) % 4];
                table.appendRow({i, QStringLiteral("0A%1").arg(i, 6, 36, QChar('0')).toUpper(),
                                 QStringLiteral("PATIENT%1").arg(i), "ANNA", i % 2 ? "F" : "M",
                                 QString::number(20 + i % 60), "Y", code[0], code[1], code[2], "20"});
            }
        return table;
    }();
    return rows;
}

// The floor: the same row texts drawn cell by cell at fixed positions, 40 rows to a page.
void BM_ListFloor(benchmark::State& state)
{
    const MemoryTable& rows = listRows();
    // These are the x positions, in inches, of the seven cells drawn for each row.
    const double columns[] = {0.35, 1.15, 3.75, 4.0, 4.35, 5.1, 7.6};
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        QPainter painter(&writer);
        const double dpi = writer.resolution();
        painter.setFont(PageComposer::font(QStringLiteral("Courier New"), 10));
        // After this scale, coordinates are in document units. One inch is kUnitsPerInch units,
        // and that maps to dpi device pixels.
        painter.scale(dpi / PageDocument::kUnitsPerInch, dpi / PageDocument::kUnitsPerInch);
        for (int r = 0; r < rows.rowCount(); ++r) {
            // A new page starts before rows 40, 80 and so on, so the 9,000 rows fill 225 pages.
            if (r > 0 && r % 40 == 0)
                writer.newPage();
            // Rows sit 0.2 inch apart from 2.9 inches down the page, so the 40th row of a page
            // lands at 10.7 inches.
            const double y = (2.9 + (r % 40) * 0.2) * PageDocument::kUnitsPerInch;
            // The seven cells are RLabID, then "PLast, PName", Sex, Age followed by AgeU,
            // GenericCode, Description, and STemp-DeptID2.
            const QString texts[] = {rows.valueAt(r, 1).toString(),
                                     rows.valueAt(r, 2).toString() + QStringLiteral(", ") +
                                         rows.valueAt(r, 3).toString(),
                                     rows.valueAt(r, 4).toString(),
                                     rows.valueAt(r, 5).toString() + rows.valueAt(r, 6).toString(),
                                     rows.valueAt(r, 7).toString(),
                                     rows.valueAt(r, 8).toString(),
                                     rows.valueAt(r, 9).toString() + u'-' + rows.valueAt(r, 10).toString()};
            for (int c = 0; c < 7; ++c)
                painter.drawText(QPointF(columns[c] * PageDocument::kUnitsPerInch, y), texts[c]);
        }
        // Ending the painter finishes the PDF into bytes before the size is read. The buffer and
        // writer are new in each iteration, so every iteration writes a whole document.
        painter.end();
        benchmark::DoNotOptimize(bytes.size());
    }
}
// UseRealTime makes the library choose the iteration count by wall time. The ratio printed at the
// end still compares CPU times.
BENCHMARK(BM_ListFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OrderListReport(benchmark::State& state)
{
    Workstation& ws = workstation();
    // The shared snapshot is copied once, outside the timed loop. Each iteration then times both
    // composing the pages and converting them to PDF bytes, as the floor does.
    MemoryTable rows = listRows();
    const ReportHeader header(ws.folder, *ws.settings, ws.account, ws.state, "0A00TEST");
    for (auto _ : state) {
        const PageDocument pages = OrderListReport::compose(rows, {"A", "F", "R", "-"}, header, QString());
        benchmark::DoNotOptimize(pages.toPdf(QStringLiteral("Order List")).size());
    }
}
BENCHMARK(BM_OrderListReport)->Unit(benchmark::kMillisecond)->UseRealTime();

// Patient texts of the length a real list has (about 150 characters).
const QStringList& sheetTexts()
{
    // Chained arg() calls fill the lowest placeholder first, and every %2 takes i. For example,
    // text 1 starts "0A000001|1|PATIENT1, ANNA".
    static const QStringList texts = [] {
        QStringList list;
        for (int i = 1; i <= kSheetPatients; ++i)
            list.append(
                QStringLiteral("0A%1|%2|PATIENT%2, ANNA|3/14/1990|34|Y|F|4711|12/12/2026|DR SMITH %3|"
                               "EXT-%2|33101|%4B|305555%2||P1=FASTING_P2=_P3=2.5_P4=_P5=_P6=_P7=_P8=_P9=|"
                               "CBC,LIPID,PSA,|BCBS|M%5|00590|")
                    .arg(i, 6, 36, QChar('0'))
                    .arg(i)
                    .arg(i % 12)
                    .arg(i % 300)
                    .arg(i * 37));
        return list;
    }();
    return texts;
}

void BM_SheetFloor(benchmark::State& state)
{
    // The texts are encoded once, before timing, so the floor measures only the zint encoding of
    // each one.
    QList<QByteArray> bytes;
    for (const QString& text : sheetTexts())
        bytes.append(AnsiText::encode(text));
    for (auto _ : state) {
        for (const QByteArray& data : bytes) {
            // A fresh symbol is created and deleted for each text. Keeping its row count alive
            // prevents the encoding from being optimized away.
            zint_symbol* symbol = ZBarcode_Create();
            symbol->symbology = BARCODE_PDF417;
            ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.constData()),
                            int(data.size()));
            benchmark::DoNotOptimize(symbol->rows);
            ZBarcode_Delete(symbol);
        }
    }
}
BENCHMARK(BM_SheetFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BarcodeSheet(benchmark::State& state)
{
    Workstation& ws = workstation();
    const QStringList& texts = sheetTexts();
    const ModeGuard sheetMode(ws.state.BarcodeSheetMode);
    const ReportHeader header(ws.folder, *ws.settings, ws.account, ws.state, "0000");
    for (auto _ : state) {
        PageComposer page;
        // The header is drawn at every new page through this callback. The callback holds the
        // header by reference, and the header is declared outside the loop, so it outlives each
        // page.
        page.setPageStart([&header](PageComposer& p) { header.PageNewPage(p); });
        // The sheet asks for the count, then for one cell per index. Each cell is built from the
        // text's '|'-separated fields together with the whole text.
        const BarcodeSheet::Result sheet = BarcodeSheet::compose(
            page, [&texts] { return int(texts.size()); },
            [&texts](int i) { return BarcodeSheet::cell(texts[i].split(u'|'), texts[i]); });
        benchmark::DoNotOptimize(sheet.pages.toPdf(QStringLiteral("Barcode Order")).size());
    }
}
BENCHMARK(BM_BarcodeSheet)->Unit(benchmark::kMillisecond)->UseRealTime();

class RatioReporter : public BestCpuReporter
{
public:
    void Finalize() override
    {
        // After the usual console summary, two ratio lines follow. printMedianRatio prints nothing
        // for a pair when either median is 0, for instance when a filter skipped that benchmark.
        ConsoleReporter::Finalize();
        printMedianRatio("order list of 3,000 patients x 3 to PDF", "BM_OrderListReport", "BM_ListFloor",
                         "goal <= 2x");
        printMedianRatio("barcode sheet of 300 patients to PDF", "BM_BarcodeSheet", "BM_SheetFloor",
                         "zint encoding alone");
    }
};

} // namespace

int main(int argc, char** argv)
{
    // The platform must be chosen before QGuiApplication is constructed. QPdfWriter and the fonts
    // need that application object to exist.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // --write-pdf FILE: the list as measured, to compare its text before and after a change
    if (argc == 3 && QByteArray(argv[1]) == "--write-pdf") {
        Workstation& ws = workstation();
        MemoryTable rows = listRows();
        const ReportHeader header(ws.folder, *ws.settings, ws.account, ws.state, "0A00TEST");
        // The same header label and filter as BM_OrderListReport are used, so the saved file holds
        // exactly the list that is timed.
        OrderListReport::compose(rows, {"A", "F", "R", "-"}, header, QString())
            .savePdf(QString::fromLocal8Bit(argv[2]), QStringLiteral("Order List"));
        return 0;
    }
    RatioReporter reporter;
    // Five repetitions and random interleaving are added unless the command line already names
    // them.
    return runWithRepetitions(argc, argv, reporter);
}
