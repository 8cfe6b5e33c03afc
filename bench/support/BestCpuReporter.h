#pragma once

#include <benchmark/benchmark.h>

#include <QList>
#include <QMap>
#include <QString>
#include <algorithm>
#include <cstdio>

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
    // One line: the medians of the named benchmark and of its floor, and their ratio.
    void printMedianRatio(const char* what, const char* name, const char* floor, const char* goal) const
    {
        const double ours = median(name);
        const double base = median(floor);
        if (ours <= 0 || base <= 0)
            return;
        std::printf("%s: median CPU %.1f ms against the floor's %.1f ms over %lld repetitions: %.2fx (%s)\n",
                    what, ours, base, static_cast<long long>(repetitions(name)), ours / base, goal);
    }

private:
    QMap<QString, QList<double>> m_times;
};

// Runs the benchmarks with the reporter, five repetitions unless the command line says otherwise,
// the repetitions of the different benchmarks interleaved so that a benchmark and its floor share
// the load of the machine alike.
inline int runWithRepetitions(int argc, char** argv, benchmark::BenchmarkReporter& reporter)
{
    std::vector<char*> arguments(argv, argv + argc);
    const auto given = [&arguments](const char* option) {
        return std::any_of(arguments.begin(), arguments.end(), [option](const char* argument) {
            return QByteArray(argument).startsWith(option);
        });
    };
    char defaultRepetitions[] = "--benchmark_repetitions=5";
    char interleaved[] = "--benchmark_enable_random_interleaving=true";
    if (!given("--benchmark_repetitions"))
        arguments.push_back(defaultRepetitions);
    if (!given("--benchmark_enable_random_interleaving"))
        arguments.push_back(interleaved);
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
