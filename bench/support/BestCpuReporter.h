#pragma once

#include <benchmark/benchmark.h>

#include <QList>
#include <QMap>
#include <QString>
#include <algorithm>

// The usual console report that also keeps the CPU time of each benchmark in every repetition
// (--benchmark_repetitions): the best, which other work on a shared machine disturbs least, and
// the median. A benchmark program derives from it and prints its ratios in Finalize().
class BestCpuReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            m_times[QString::fromStdString(run.run_name.function_name)].append(run.GetAdjustedCPUTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }

protected:
    // Best CPU time of the named benchmark; 0 when it did not run.
    double best(const char* name) const
    {
        const QList<double> times = m_times.value(QString::fromLatin1(name));
        return times.isEmpty() ? 0 : *std::min_element(times.begin(), times.end());
    }
    // Median CPU time over the repetitions of the named benchmark; 0 when it did not run.
    double median(const char* name) const
    {
        QList<double> times = m_times.value(QString::fromLatin1(name));
        if (times.isEmpty())
            return 0;
        std::sort(times.begin(), times.end());
        const qsizetype middle = times.size() / 2;
        return times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
    }
    qsizetype repetitions(const char* name) const { return m_times.value(QString::fromLatin1(name)).size(); }

private:
    QMap<QString, QList<double>> m_times;
};

// Runs the benchmarks with the reporter, five repetitions unless the command line says otherwise.
inline int runWithRepetitions(int argc, char** argv, benchmark::BenchmarkReporter& reporter)
{
    std::vector<char*> arguments(argv, argv + argc);
    const bool repetitionsGiven = std::any_of(arguments.begin(), arguments.end(), [](const char* argument) {
        return QByteArray(argument).startsWith("--benchmark_repetitions");
    });
    char defaultRepetitions[] = "--benchmark_repetitions=5";
    if (!repetitionsGiven)
        arguments.push_back(defaultRepetitions);
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
