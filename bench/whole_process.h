// Running a program as a whole process and measuring it: wall time, the CPU time of all its
// threads and its peak resident memory, for the benchmarks that compare whole processes.
// Needs GNU time (/usr/bin/time).
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryFile>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

extern char **environ;

namespace wholeprocess {

struct Run {
    double wallMs = -1;   // negative when the program failed
    double cpuMs = 0;     // user and system time of all its threads
    double peakMb = 0;    // peak resident set size
};

// The peak memory comes from GNU time, a process between ours and the program: a program
// spawned straight from this one would count this process's memory as its own, since Linux
// keeps the peak of the process image an exec replaces.
inline Run run(const QStringList &command)
{
    QTemporaryFile peakFile;
    if (!peakFile.open())
        return {};
    std::vector<QByteArray> bytes = {"/usr/bin/time", "-f", "%M", "-o", QFile::encodeName(peakFile.fileName())};
    for (const QString &part : command)
        bytes.push_back(part.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return {};
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return {};
    Run result;
    const double wall = double(timer.nsecsElapsed()) / 1e6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return result;
    result.wallMs = wall;
    // wait4 counts GNU time with the program it waited for.
    result.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
                   + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    const QList<QByteArray> lines = peakFile.readAll().trimmed().split('\n');
    result.peakMb = lines.last().trimmed().toDouble() / 1024.0;
    return result;
}

#ifdef VEKANTO
// The user's command that converts `input` to `output` (the format by its extension).
inline QStringList vekantoExport(const QString &input, const QString &output)
{
    return {QStringLiteral(VEKANTO), QStringLiteral("--export"), output, input};
}
#endif

// A command of ours and the peer's that do the same work.
struct CommandPair {
    QStringList ours;
    QStringList peer;
};

// Each pair's commands, ours then the peer's, in turn each iteration after one untimed run
// of the first pair; the iteration time is ours summed over the pairs. Sets our and the
// peer's wall and CPU time summed over the pairs (averaged over the iterations), the highest
// peak memory of each, our figures over the peer's ("time_vs_peer", "cpu_vs_peer",
// "memory_vs_peer": below 1 is better) and the load; false, with the state's error naming
// the command, when one failed.
inline bool compareInterleaved(benchmark::State &state, const std::vector<CommandPair> &pairs)
{
    if (pairs.empty()) {
        state.SkipWithError("no commands");
        return false;
    }
    run(pairs.front().ours);
    run(pairs.front().peer);
    Run a{0, 0, 0}, b{0, 0, 0};
    double load = 0;
    for (auto _ : state) {
        double iterationMs = 0;
        for (const CommandPair &pair : pairs) {
            const Run x = run(pair.ours);
            const Run y = run(pair.peer);
            if (x.wallMs < 0 || y.wallMs < 0) {
                static std::string failure;
                failure = "failed: " + (x.wallMs < 0 ? pair.ours : pair.peer).join(u' ').toStdString();
                state.SkipWithError(failure.c_str());
                return false;
            }
            iterationMs += x.wallMs;
            a = {a.wallMs + x.wallMs, a.cpuMs + x.cpuMs, std::max(a.peakMb, x.peakMb)};
            b = {b.wallMs + y.wallMs, b.cpuMs + y.cpuMs, std::max(b.peakMb, y.peakMb)};
        }
        state.SetIterationTime(iterationMs / 1e3);
        double now[1] = {0};
        load += getloadavg(now, 1) == 1 ? now[0] : 0;
    }
    const double n = double(state.iterations());
    state.counters["cpu_ms"] = a.cpuMs / n;
    state.counters["peak_mb"] = a.peakMb;
    state.counters["peer_ms"] = b.wallMs / n;
    state.counters["peer_cpu_ms"] = b.cpuMs / n;
    state.counters["peer_peak_mb"] = b.peakMb;
    state.counters["time_vs_peer"] = a.wallMs / b.wallMs;
    state.counters["cpu_vs_peer"] = a.cpuMs / b.cpuMs;
    state.counters["memory_vs_peer"] = a.peakMb / b.peakMb;
    state.counters["load1"] = load / n;
    return true;
}

// Our program and the peer's on the same input.
inline bool compareInterleaved(benchmark::State &state, const QStringList &ours, const QStringList &peer)
{
    return compareInterleaved(state, std::vector<CommandPair>{{ours, peer}});
}

}   // namespace wholeprocess
