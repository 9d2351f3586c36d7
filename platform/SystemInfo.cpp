/*
 * Reads facts about the machine from Qt, sysconf, the CPUID instruction and Linux's text files,
 * afresh on each call. The two processor queries each try one source first and fall back to
 * /proc/cpuinfo. When the sources give nothing, the numeric queries return -1 and the brand is
 * empty.
 */
#include "platform/SystemInfo.h"

#include <QString>
#include <QSysInfo>

#include <fstream>
#include <string>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace platform::SystemInfo {

namespace {

// The value of the first "key : value" line of /proc/cpuinfo with this key.
std::string cpuinfoValue(const std::string& key)
{
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        // Keys are padded before the colon: "cpu MHz", two tabs, ": 2400.000" must give the name
        // "cpu MHz" and the value "2400.000".
        std::string name = line.substr(0, colon);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
        if (name != key) continue;
        std::string value = line.substr(colon + 1);
        const auto start = value.find_first_not_of(" \t");
        return start == std::string::npos ? std::string() : value.substr(start);
    }
    return {};
}

std::string trimmed(std::string s)
{
    const auto start = s.find_first_not_of(' ');
    if (start == std::string::npos) return {};
    const auto end = s.find_last_not_of(' ');
    return s.substr(start, end - start + 1);
}

}

std::string OSVersion()
{
    return QSysInfo::prettyProductName().toStdString();
}

double PhysicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return -1;
    // Converted before multiplying, as the product can overflow a 32-bit long: 2097152 pages of
    // 4096 bytes make 8589934592.
    return static_cast<double>(pages) * static_cast<double>(pageSize);
}

std::string CPUBrand()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned int max = __get_cpuid_max(0x80000000, nullptr);
    // The brand takes three CPUID leaves, 0x80000002 to 0x80000004, each filling four 4-byte
    // registers: 48 bytes in all. A processor whose highest extended leaf is lower cannot supply
    // it.
    if (max >= 0x80000004) {
        unsigned int regs[12];
        for (unsigned int i = 0; i < 3; ++i)
            __get_cpuid(0x80000002 + i, &regs[i * 4], &regs[i * 4 + 1], &regs[i * 4 + 2], &regs[i * 4 + 3]);
        std::string brand(reinterpret_cast<const char*>(regs), sizeof regs);
        // Cuts at the first NUL; a brand that fills all 48 bytes has none and is kept whole.
        brand.resize(brand.find('\0') == std::string::npos ? brand.size() : brand.find('\0'));
        brand = trimmed(brand);
        if (!brand.empty()) return brand;
    }
#endif
    return cpuinfoValue("model name");
}

double CPUSpeed()
{
    // The nominal maximum where the kernel exposes it (kHz), else the current clock (MHz).
    {
        std::ifstream in("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
        double khz = 0;
        if (in >> khz && khz > 0) return khz * 1000.0;
    }
    const std::string mhz = cpuinfoValue("cpu MHz");
    if (!mhz.empty()) {
        // stod throws on text that is not a number; that counts as an unknown speed.
        try {
            const double v = std::stod(mhz);
            if (v > 0) return v * 1e6;
        } catch (...) {
        }
    }
    return -1;
}

}
