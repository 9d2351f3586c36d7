/*
 * Checks the text mark by which a process can later be recognised, and the verdict of running,
 * gone or unknown that is drawn from such a mark. The tests take the mark of this process, swap
 * single fields through the helpers and compare the verdicts. A last test builds the mark of a
 * child that has ended but still has its entry under /proc.
 */
#include "platform/ProcessMark.h"
#include "support/Files.h"
#include "support/Wait.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using platform::MarkedProcess;

namespace {

// A mark's fields: machine, boot, process-id namespace, process id, start time.
std::vector<std::string> fields(const std::string& mark)
{
    std::vector<std::string> parts;
    std::string part;
    // An empty field between dots, or before the first one, is kept as an empty part, so positions
    // stay right after the machine id has been blanked.
    for (std::istringstream in(mark); std::getline(in, part, '.');) parts.push_back(part);
    return parts;
}

std::string joined(const std::vector<std::string>& parts)
{
    std::string mark;
    // An empty part still gets its dot, so blanking a field leaves five positions.
    for (size_t i = 0; i < parts.size(); ++i) mark += (i == 0 ? "" : ".") + parts[i];
    return mark;
}

std::string withField(const std::string& mark, size_t field, const std::string& value)
{
    std::vector<std::string> parts = fields(mark);
    parts.at(field) = value;
    return joined(parts);
}

// Another id of the same length, so that only its value differs.
std::string otherId(const std::string& id) { return std::string(id.size(), id.front() == 'a' ? 'b' : 'a'); }

// Positions in the list that fields() returns; the order has to match the order within the mark.
enum Field { Machine, Boot, Namespace, Pid, Start };

}

TEST(ProcessMark, NamesThisProcessAndTellsWhetherAMarkedProcessRuns)
{
    const std::string own = platform::CurrentProcessMark();
    ASSERT_FALSE(own.empty()) << "this system tells nothing of its processes";
    ASSERT_EQ(fields(own).size(), 5u) << own;
    // Dots separate the fields, so the fields themselves may hold nothing but hexadecimal digits.
    EXPECT_EQ(own.find_first_not_of("0123456789abcdefABCDEF."), std::string::npos) << own;
    EXPECT_EQ(platform::CurrentProcessMark(), own) << "the mark stays the same while the process runs";

    QProcess ended;
    ended.start("true");
    ASSERT_TRUE(ended.waitForFinished(30000));
    const std::string endedPid = std::to_string(ended.processId());

    // Gone is expected only where the mark can be tied to this machine and namespace; otherwise
    // the answer has to be Unknown, as the process may run elsewhere.
    struct Case {
        const char* what;
        std::string mark;
        MarkedProcess state;
    } cases[] = {
        {"this process", own, MarkedProcess::Running},
        {"another process now under this one's id", withField(own, Start, fields(own)[Start] + "1"), MarkedProcess::Gone},
        {"a process that ended", withField(own, Pid, endedPid.empty() ? "0" : endedPid), MarkedProcess::Gone},
        {"this machine before it booted", withField(own, Boot, otherId(fields(own)[Boot])), MarkedProcess::Gone},
        {"another machine", withField(withField(own, Machine, otherId(fields(own)[Machine])), Boot, otherId(fields(own)[Boot])),
         MarkedProcess::Unknown},
        {"another process-id namespace", withField(own, Namespace, fields(own)[Namespace] + "7"), MarkedProcess::Unknown},
        {"this process, made where the machine had no id", withField(own, Machine, ""), MarkedProcess::Running},
        {"no machine id and another boot: another machine, maybe",
         withField(withField(own, Machine, ""), Boot, otherId(fields(own)[Boot])), MarkedProcess::Unknown},
        {"no mark", "", MarkedProcess::Unknown},
        {"an older copy's random part", "0123456789abcdef", MarkedProcess::Unknown},
        {"a mark with a field too many", own + ".1", MarkedProcess::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::StateOfMarkedProcess(c.mark), c.state) << c.what << ": " << c.mark;
}

// A process that ended writes nothing more, even before its parent has waited for it.
TEST(ProcessMark, AProcessThatEndedButWasNotWaitedForIsGone)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves at once through _exit, so it runs none of the parent's remaining tests or
    // exit handlers.
    if (child == 0) ::_exit(0);
    std::string stat;
    const std::string path = "/proc/" + std::to_string(child) + "/stat";
    // The state letter follows the name in brackets.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            stat = testsupport::readFile(path);
            // The last bracket is searched for because the process name may contain brackets
            // itself; the state letter follows one space later, and Z marks a zombie.
            const size_t close = stat.rfind(')');
            return close != std::string::npos && stat.compare(close + 2, 1, "Z") == 0;
        },
        30000))
        << stat;
    // Splitting starts behind the name, so index 0 is the state, field 3 of the stat line. Index
    // 19 is thus field 22, the start time.
    std::istringstream after(stat.substr(stat.rfind(')') + 1));
    std::vector<std::string> statFields;
    for (std::string field; after >> field;) statFields.push_back(field);
    ASSERT_GE(statFields.size(), 20u);
    std::string mark = withField(platform::CurrentProcessMark(), Pid, std::to_string(child));
    // With the true start time in place, the verdict has to come from the process state and not
    // from a mismatch.
    mark = withField(mark, Start, statFields[19]);
    EXPECT_EQ(platform::StateOfMarkedProcess(mark), MarkedProcess::Gone) << mark;
    // Until this call the zombie keeps its id, so the check above cannot meet a new process under
    // it.
    int status = 0;
    ::waitpid(child, &status, 0);
}
