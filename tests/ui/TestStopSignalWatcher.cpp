/*
 * Checks that SIGTERM and SIGINT raised in the process reach stopRequested only after the event
 * loop runs, in the order they were raised, each carrying its signal number.
 */
#include "ui/StopSignalWatcher.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

class TestStopSignalWatcher : public QObject
{
    Q_OBJECT
private slots:
    void stopSignalsArriveOnTheEventLoop()
    {
        StopSignalWatcher watcher;
        QSignalSpy stops(&watcher, &StopSignalWatcher::stopRequested);
        std::raise(SIGTERM);
        std::raise(SIGINT);
        // nothing is done inside the handler itself
        QCOMPARE(stops.count(), 0);
        // QTRY_COMPARE keeps running the event loop until both deliveries arrive or it times out.
        QTRY_COMPARE(stops.count(), 2);
        QCOMPARE(stops[0][0].toInt(), SIGTERM);
        QCOMPARE(stops[1][0].toInt(), SIGINT);
    }
};

QTEST_GUILESS_MAIN(TestStopSignalWatcher)
#include "TestStopSignalWatcher.moc"
