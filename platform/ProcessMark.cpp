#include "platform/ProcessMark.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

struct Mark {
    std::string machine, boot, pidNamespace, pid, start;
};

std::string firstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The hex digits of an id (the machine's, the boot's), at most 16: enough to tell them apart.
std::string shortId(const std::string& id)
{
    std::string digits;
    for (char c : id)
        if (std::isxdigit(static_cast<unsigned char>(c)) && digits.size() < 16) digits += c;
    return digits;
}

bool allDigits(const std::string& text)
{
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

struct ProcessStat {
    char state = 0;
    std::string start;
};

// From /proc/<pid>/stat: the state letter and the start time (ticks since boot). The name in
// brackets may hold spaces and brackets of its own, so the fields are counted after the last one.
bool readStat(const std::string& pid, ProcessStat* stat)
{
    const std::string text = firstLine("/proc/" + pid + "/stat");
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream fields(text.substr(close + 1));
    std::vector<std::string> after;
    for (std::string field; fields >> field;) after.push_back(field);
    if (after.size() < 20 || after[0].size() != 1) return false;
    stat->state = after[0][0];
    stat->start = after[19];
    return allDigits(stat->start);
}

bool parse(const std::string& text, Mark* mark)
{
    std::vector<std::string> parts;
    std::string part;
    for (std::istringstream in(text); std::getline(in, part, '.');) parts.push_back(part);
    if (!text.empty() && text.back() == '.') parts.push_back("");
    if (parts.size() != 5) return false;
    *mark = {parts[0], parts[1], parts[2], parts[3], parts[4]};
    return !mark->boot.empty() && allDigits(mark->pidNamespace) && allDigits(mark->pid) && allDigits(mark->start);
}

}

std::string CurrentProcessMark()
{
    const std::string boot = shortId(firstLine("/proc/sys/kernel/random/boot_id"));
    struct stat ns {};
    ProcessStat self;
    const std::string pid = std::to_string(::getpid());
    if (boot.empty() || ::stat("/proc/self/ns/pid", &ns) != 0 || !readStat(pid, &self)) return {};
    // Without a machine id the boot id still tells this machine's processes apart.
    const std::string machine = shortId(firstLine("/etc/machine-id"));
    return machine + "." + boot + "." + std::to_string(ns.st_ino) + "." + pid + "." + self.start;
}

MarkedProcess StateOfMarkedProcess(const std::string& text)
{
    Mark mark, here;
    if (!parse(text, &mark) || !parse(CurrentProcessMark(), &here)) return MarkedProcess::Unknown;
    const bool machineKnown = !mark.machine.empty() && !here.machine.empty();
    if (machineKnown ? mark.machine != here.machine : mark.boot != here.boot) return MarkedProcess::Unknown;
    // This machine, booted since: nothing of that boot runs.
    if (mark.boot != here.boot) return MarkedProcess::Gone;
    // Process ids of another namespace mean other processes here.
    if (mark.pidNamespace != here.pidNamespace) return MarkedProcess::Unknown;
    ProcessStat stat;
    if (!readStat(mark.pid, &stat) || stat.start != mark.start) return MarkedProcess::Gone;
    // A process that ended but was not yet waited for does nothing more.
    return stat.state == 'Z' || stat.state == 'X' ? MarkedProcess::Gone : MarkedProcess::Running;
}

}
