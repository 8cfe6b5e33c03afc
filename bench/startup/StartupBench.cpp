// Start-up to the first shown main window on an upgraded database with 2,000 patients, against
// the floor of an empty main window plus opening the same database and one SELECT.
// Run: QT_QPA_PLATFORM=offscreen build/bench/startup/bench_startup [runs]

#include "base/NoticeLog.h"
#include "store/DatabaseConfig.h"
#include "store/DatabaseFile.h"
#include "ui/TfRemoteForm.h"
#include "workstation/TDM.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
// The database is opened through TDM, which receives a department and three procedures. Then the
// given number of patients are written, each with one GLU order, inside a single transaction.
void fill(const ProgramFolder& folder, int patients)
{
    NoticeLog notices;
    SystemClock clock;
    TDM dm(folder, {}, notices, clock);
    Database& db = dm.database();
    // The department is created before the procedures, which refer to DEPTID2 10.
    db.executeProcedure("DEPT_UPDATE", {10, "CHEMISTRY", "CH"});
    for (const char* code : {"GLU", "BUN", "CREA"})
        db.exec("INSERT INTO PROCEDURES (GENERICCODE, DESCRIPTION, DEPTID2) VALUES (?, ?, 10)", {code, code});
    db.connection().transaction();
    for (int i = 1; i <= patients; ++i) {
        db.exec("INSERT INTO PATFILE (LABID, PAT_IDX, PLAST, PNAME, AGE, AGEU, RLABID, PARAMS) VALUES "
                "(?,?,?,?,?,?,?,?)",
                {i, i, QStringLiteral("PATIENT%1").arg(i), "TEST", 40, "Y", QStringLiteral("R%1").arg(i),
                 "P1=\r\nP2=\r\nP3=\r\nP4=\r\nP5=\r\nP6=\r\nP7=\r\nP8=\r\nP9=\r\n"});
        db.exec("INSERT INTO PATFILEDAILY (PAT_IDX, GENERICCODE) VALUES (?, 'GLU')", {i});
    }
    db.connection().commit();
}

// This runs once() the given number of times and measures wall time in milliseconds. It returns
// the sorted element at size / 2, which is the upper middle for an even count: with 4 runs it is
// the third smallest. It needs runs of at least 1.
double medianMs(int runs, const std::function<void()>& once)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        once();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void showAndWait(QWidget& window)
{
    window.show();
    // Pending events are processed once after show(), so the show is handled before the timer
    // stops.
    QApplication::processEvents();
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // A value below 3, or text that is not a number (atoi gives 0), still yields 3 runs. Without
    // an argument there are 15.
    const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 15;
    QTemporaryDir dir;
    const ProgramFolder folder(dir.path());
    const QString file = DatabaseConfig::defaultDatabaseFile(folder);
    DatabaseFile::create(file, DatabaseConfig::login(folder));
    fill(folder, 2000);

    const double floor = medianMs(runs, [&] {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", "floor");
            db.setDatabaseName(file);
            db.setUserName("SYSDBA");
            db.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
            db.open();
            QSqlQuery query(db);
            query.exec("select * from patfile order by LABID");
            // Every row is fetched, so the floor pays for reading all 2,000 patients.
            while (query.next()) {
            }
            QMainWindow window;
            showAndWait(window);
        }
        QSqlDatabase::removeDatabase("floor");
    });
    // TDM and the main window are built and destroyed in each run, so their teardown counts too,
    // as the floor's does.
    const double startup = medianMs(runs, [&] {
        NoticeLog notices;
        SystemClock clock;
        TDM dm(folder, {}, notices, clock);
        TfRemoteForm window(dm);
        showAndWait(window);
    });
    std::printf("floor (empty window, open database, one SELECT): %.1f ms median of %d\n", floor, runs);
    std::printf("start-up to the first shown main window:        %.1f ms median of %d\n", startup, runs);
    // Both figures are wall-clock medians, not CPU times.
    std::printf("ratio: %.2f (goal: at most 2)\n", startup / floor);
    return 0;
}
