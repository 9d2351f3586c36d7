#pragma once
#include <string>

namespace platform {

// What the error log tells about the machine, read from this machine.
namespace SystemInfo {

// Name and version of the operating system, e.g. "Debian GNU/Linux 13 (trixie)".
std::string OSVersion();
// Physical memory in bytes; -1 when the system does not tell.
double PhysicalMemory();
// The processor's brand string as the processor reports it ("" when it does not).
std::string CPUBrand();
// The processor's clock in hertz; -1 when the system does not tell.
double CPUSpeed();

}

}
