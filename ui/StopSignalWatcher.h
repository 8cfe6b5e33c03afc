#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT (a session that ends, Ctrl+C) into a Qt signal on the event loop, so
// the program closes its window as a person would. Installed after the database is open: the
// embedded engine sets its own handlers, which would keep the program running.
class StopSignalWatcher : public QObject
{
    Q_OBJECT
public:
    explicit StopSignalWatcher(QObject* parent = nullptr);
    ~StopSignalWatcher() override;

signals:
    void stopRequested(int signal);

private:
    static void handle(int signal);
    static int s_pipe[2];
    QSocketNotifier* m_notifier = nullptr;
};
