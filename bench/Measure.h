#pragma once
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <vector>

namespace bench {

double nowMs();

// The median of some figures (0 for none).
double median(std::vector<double> values);

// Mean milliseconds of `runs` calls after one warm-up call.
double meanMs(int runs, const std::function<void()>& work);

// Median milliseconds of `runs` calls after one warm-up call: steadier than the mean while other
// work shares the machine.
double medianMs(int runs, const std::function<void()>& work);

struct ProcessRun {
    bool ok = false;
    double ms = 0;
    QString output;
};

// Runs a program; oneCore pins it (and its threads) to the first CPU this process may use.
ProcessRun runProcess(const QString& program, const QStringList& args, bool oneCore,
                      const QStringList& extraEnv = {});

// The real executable of a tool, or empty when not installed.
QString findTool(const QStringList& names);

long peakResidentKb();
// What the process holds in memory now.
long residentKb();
int cores();

// One line of the report: what, ours, theirs, the ratio and whether it meets the target.
void reportRatio(const QString& what, double ours, double theirs, double target, const QString& unit = "ms");
void reportLine(const QString& text);

}
