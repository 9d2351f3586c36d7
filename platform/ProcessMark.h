#pragma once
#include <string>

namespace platform {

// A short text naming this process that no other process on any machine has while this one runs:
// the machine, its boot, the process-id namespace, the process id and the process's start time.
// Only letters, digits and dots. Empty when the system does not tell them (no /proc).
std::string CurrentProcessMark();

enum class MarkedProcess {
    Running,   // the process the mark names still runs here
    Gone,      // it ended: no such process, another process under its id, or this machine booted since
    Unknown,   // this process cannot tell: another machine, another namespace, or no mark at all
};

// Whether the process a mark of CurrentProcessMark names still runs, as far as this process can see.
MarkedProcess StateOfMarkedProcess(const std::string& mark);

}
