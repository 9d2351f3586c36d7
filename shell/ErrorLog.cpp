/*
 * Writes an error that nothing handled as a block of text at the end of a log file named for the
 * day. append drives the rest: logFolder finds or makes the folder, fileName picks the file from
 * the moment's date, and entry builds the text from the same moment. Nothing is kept between
 * calls, so each append opens and closes the file itself.
 */
#include "shell/ErrorLog.h"

#include "platform/Exceptions.h"
#include "platform/SystemInfo.h"
#include "platform/TextOutputStream.h"

#include <QString>

namespace ErrorLog {

namespace {

// Enough digits that neither the memory size nor the clock loses any.
std::string number(double v)
{
    // Whole values come out without a decimal point or exponent: 2400000000.0 gives "2400000000".
    return QString::number(v, 'g', 15).toStdString();
}

const char* const EndLine = "_________________________End_________________________";

}

MachineInfo MachineInfo::current()
{
    return {platform::SystemInfo::OSVersion(), platform::SystemInfo::PhysicalMemory(), platform::SystemInfo::CPUBrand(),
            platform::SystemInfo::CPUSpeed()};
}

std::string fileName(const QDate& day)
{
    return "Error Log " + std::to_string(day.year()) + "-" + std::to_string(day.month()) + "-" +
           std::to_string(day.day()) + ".Log";
}

platform::FolderItem logFolder()
{
    const platform::FolderItem documents = platform::DocumentsFolder();
    if (documents.isNull()) return {};
    platform::FolderItem folder = documents.Child("Pellucarte Logs");
    if (!folder.Exists()) folder.CreateAsFolder();
    // Checked again after the creation: a failed creation, or a plain file of that name, gives the
    // null item that append reports as false.
    return folder.Directory() ? folder : platform::FolderItem();
}

std::string entry(const QDateTime& moment, const platform::RuntimeException* error, const MachineInfo& machine)
{
    if (!error) return {};
    const std::string E = platform::EndOfLine;
    std::string stack;
    for (const std::string& frame : error->Stack()) {
        if (!stack.empty()) stack += E;
        stack += frame;
    }
    // A negative size passes through undivided, so -1 is logged as -1; 8589934592 bytes become
    // 8192.
    const double megabytes = machine.memoryBytes < 0 ? machine.memoryBytes : machine.memoryBytes / 1024 / 1024;
    return moment.toString("yyyy-MM-dd HH:mm:ss").toStdString() + E + E +
           error->ClassName() + E + E +
           stack + E + E +
           machine.os + " RAM: " + number(megabytes) + E +
           machine.cpu + " " + number(machine.cpuHz) + E +
           EndLine + E + E;
}

bool append(const QDateTime& moment, const platform::RuntimeException* error, const MachineInfo& machine)
{
    const platform::FolderItem folder = logFolder();
    if (folder.isNull()) return false;
    const platform::FolderItem file = folder.Child(fileName(moment.date()));
    auto out = file.Exists() ? platform::TextOutputStream::Append(file) : platform::TextOutputStream::Create(file);
    if (!out) return false;
    const bool written = out->Write(entry(moment, error, machine) + platform::EndOfLine);
    // Close stands first so that it runs even after a failed write.
    return out->Close() && written;
}

}
