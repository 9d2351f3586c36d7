#pragma once
#include <QDate>
#include <QDateTime>
#include <string>

#include "platform/FolderItem.h"

namespace platform {
class RuntimeException;
}

// The day's log of errors that nothing handled: one file a day in Documents/"Pellucarte Logs".
namespace ErrorLog {

// What an entry tells about the machine.
struct MachineInfo {
    std::string os;            // name and version
    double memoryBytes = -1;
    std::string cpu;           // brand string
    double cpuHz = -1;

    static MachineInfo current();   // read from this machine
};

// "Error Log 2014-3-7.Log": no leading zeros.
std::string fileName(const QDate& day);

// Documents/"Pellucarte Logs", created when missing; no item when it cannot be had.
platform::FolderItem logFolder();

// The entry's text for an error at moment (without the final line end of the write); empty for no error.
std::string entry(const QDateTime& moment, const platform::RuntimeException* error, const MachineInfo& machine);

// Appends the entry and one line end to the day's file of moment. False when nothing could be written.
bool append(const QDateTime& moment, const platform::RuntimeException* error, const MachineInfo& machine);

}
