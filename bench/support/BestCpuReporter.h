#pragma once

#include <benchmark/benchmark.h>

#include <QMap>
#include <QString>

// The usual console report that also keeps the best CPU time of each benchmark over the
// repetitions (--benchmark_repetitions), which other work on a shared machine disturbs least.
// A benchmark program derives from it and prints its ratios in Finalize().
class BestCpuReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const QString name = QString::fromStdString(run.run_name.function_name);
            const double cpu = run.GetAdjustedCPUTime();
            if (!m_best.contains(name) || cpu < m_best[name])
                m_best[name] = cpu;
        }
        ConsoleReporter::ReportRuns(runs);
    }

protected:
    // Best CPU time of the named benchmark; 0 when it did not run.
    double best(const char* name) const { return m_best.value(QString::fromLatin1(name)); }

private:
    QMap<QString, double> m_best;
};
