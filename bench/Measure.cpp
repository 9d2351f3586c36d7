/*
 * Times work on a monotonic clock, runs other programs under the same clock, reads this process's
 * memory and core allowance, and prints the results. A timing helper or a child process yields
 * milliseconds, which callers turn into per-photo figures and hand to the ratio report. Nothing is
 * kept between calls, so the order of calls does not matter.
 */
#include "Measure.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace bench {

double nowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double meanMs(int runs, const std::function<void()>& work)
{
    work();
    const double start = nowMs();
    for (int i = 0; i < runs; ++i) work();
    return (nowMs() - start) / runs;
}

double median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    // An even count averages the two middle values: 1, 2, 3, 4 gives mid 2 and (2 + 3) / 2 = 2.5.
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double medianMs(int runs, const std::function<void()>& work)
{
    work();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double start = nowMs();
        work();
        times.push_back(nowMs() - start);
    }
    return median(std::move(times));
}

namespace {

int firstAllowedCpu()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) return c;
    return 0;
}

}

ProcessRun runProcess(const QString& program, const QStringList& args, bool oneCore, const QStringList& extraEnv)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Splits at the first '=' only, so a value may itself contain '='.
    for (const QString& kv : extraEnv) env.insert(kv.section('=', 0, 0), kv.section('=', 1));
    process.setProcessEnvironment(env);
    // readAll() below reads standard output, so merging is what brings error text into run.output.
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (oneCore) {
        const int cpu = firstAllowedCpu();
        // Runs in the child before the program is executed; the affinity set there survives the
        // exec and is inherited by its threads, while this process keeps its own.
        process.setChildProcessModifier([cpu] {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(cpu, &set);
            sched_setaffinity(0, sizeof set, &set);
        });
    }
    ProcessRun run;
    const double start = nowMs();
    process.start(program, args);
    // A program that did not start returns the defaults: ok false, 0 ms, no output.
    if (!process.waitForStarted(30000)) return run;
    process.waitForFinished(-1);
    run.ms = nowMs() - start;
    run.output = QString::fromLocal8Bit(process.readAll());
    run.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return run;
}

QString findTool(const QStringList& names)
{
    for (const QString& name : names) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty()) return QFileInfo(path).canonicalFilePath();
    }
    return {};
}

long peakResidentKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long residentKb()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> pages = statm.readAll().split(' ');
    // The second field counts resident pages: 5000 pages of 4096 bytes give 5000 * 4 = 20000 KB.
    return pages.size() > 1 ? pages[1].toLong() * (::sysconf(_SC_PAGESIZE) / 1024) : 0;
}

int cores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // Counts the CPUs this process may run on, which can be fewer than the machine has.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
    return QThread::idealThreadCount();
}

void reportLine(const QString& text)
{
    std::printf("%s\n", qPrintable(text));
    // Piped output is block-buffered, so each line is flushed to appear as soon as its figure is
    // ready.
    std::fflush(stdout);
}

void reportRatio(const QString& what, double ours, double theirs, double target, const QString& unit)
{
    // Without a positive reference the ratio is 0, which would pass as met, so the verdict tests
    // theirs first and prints n/a.
    const double ratio = theirs > 0 ? ours / theirs : 0;
    reportLine(QStringLiteral("%1: ours %2 %5, reference %3 %5, ratio %4 (target <= %6) %7")
                   .arg(what)
                   .arg(ours, 0, 'f', 1)
                   .arg(theirs, 0, 'f', 1)
                   .arg(ratio, 0, 'f', 2)
                   .arg(unit)
                   .arg(target, 0, 'f', 2)
                   .arg(theirs <= 0 ? QStringLiteral("n/a") : ratio <= target ? QStringLiteral("met") : QStringLiteral("MISSED")));
}

}
