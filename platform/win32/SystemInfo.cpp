// What the host machine is: processor, memory and operating system.
#include <host/os.h>

#include <winbase.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// The value of "key: value" lines such as those of /proc/cpuinfo, or "".
std::string FieldOf(const char* file, const std::string& key, char separator) {
    // Returns the first line whose name, with trailing blanks trimmed, equals key. A missing file,
    // or no matching line, gives "".
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        size_t cut = line.find(separator);
        if (cut == std::string::npos) {
            continue;
        }
        std::string name = line.substr(0, cut);
        name.erase(name.find_last_not_of(" \t") + 1);
        if (name != key) {
            continue;
        }
        std::string value = line.substr(cut + 1);
        value.erase(0, value.find_first_not_of(" \t"));
        // Leading blanks are trimmed and one pair of surrounding quotes is dropped: NAME="X Y"
        // gives X Y.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        return value;
    }
    return "";
}

unsigned long long MemInfoBytes(const char* key) {
    std::string value = FieldOf("/proc/meminfo", key, ':');
    // /proc/meminfo reports values in kB, and strtoull stops at the unit. "MemAvailable: 2048 kB"
    // gives 2097152; a missing field gives 0.
    return std::strtoull(value.c_str(), nullptr, 10) * 1024ull;
}

} // namespace

std::string host::OsDescription() {
    utsname names{};
    // "Linux" is kept when uname fails.
    std::string text = "Linux";
    if (::uname(&names) == 0) {
        text = std::string(names.sysname) + " " + names.release + " " + names.machine;
    }
    std::string distribution = FieldOf("/etc/os-release", "PRETTY_NAME", '=');
    if (!distribution.empty()) {
        text += " (" + distribution + ")";
    }
    return text;
}

void WINAPI GetSystemInfo(LPSYSTEM_INFO info) {
    if (!info) {
        return;
    }
    // Zeroing first means fields that are not set, such as dwProcessorType on ARM, read as 0.
    std::memset(info, 0, sizeof *info);
    utsname names{};
    ::uname(&names);
    std::string machine = names.machine;
    if (machine == "x86_64") {
        info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
        info->dwProcessorType = PROCESSOR_AMD_X8664;
    } else if (machine == "aarch64") {
        info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM64;
    } else if (machine.rfind("arm", 0) == 0) {
        info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM;
    } else {
        info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
        info->dwProcessorType = PROCESSOR_INTEL_PENTIUM;
    }
    info->dwPageSize = static_cast<DWORD>(::sysconf(_SC_PAGESIZE));
    info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<ULONG_PTR>(0x10000));
    info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(
        static_cast<ULONG_PTR>(sizeof(void*) == 8 ? 0x7FFFFFFEFFFFull : 0x7FFEFFFFull));
    long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    info->dwNumberOfProcessors = static_cast<DWORD>(processors > 0 ? processors : 1);
    // The width test avoids shifting by the full word size. Four processors give 0xF; 64 or more
    // on a 64-bit build give all bits set.
    info->dwActiveProcessorMask =
        info->dwNumberOfProcessors >= sizeof(DWORD_PTR) * 8
            ? ~static_cast<DWORD_PTR>(0)
            : (static_cast<DWORD_PTR>(1) << info->dwNumberOfProcessors) - 1;
    info->dwAllocationGranularity = 65536;
    // When /proc/cpuinfo has none of these fields, atoi gives 0 for each.
    int family = std::atoi(FieldOf("/proc/cpuinfo", "cpu family", ':').c_str());
    int model = std::atoi(FieldOf("/proc/cpuinfo", "model", ':').c_str());
    int stepping = std::atoi(FieldOf("/proc/cpuinfo", "stepping", ':').c_str());
    info->wProcessorLevel = static_cast<WORD>(family);
    // The model goes in the high byte and the stepping in the low byte: model 0x9E with stepping
    // 10 gives 0x9E0A.
    info->wProcessorRevision = static_cast<WORD>(((model & 0xFF) << 8) | (stepping & 0xFF));
}

void WINAPI GlobalMemoryStatus(LPMEMORYSTATUS status) {
    if (!status) {
        return;
    }
    struct sysinfo si {};
    ::sysinfo(&si);
    const unsigned long long unit = si.mem_unit ? si.mem_unit : 1;
    const unsigned long long total = si.totalram * unit;
    unsigned long long available = MemInfoBytes("MemAvailable");
    // Free RAM is used instead when MemAvailable is missing or larger than total RAM.
    if (available == 0 || available > total) {
        available = si.freeram * unit;
    }
    status->dwLength = sizeof *status;
    // Load is the percentage of RAM not available: with 8 GiB total and 2 GiB available, 100 - 25
    // gives 75.
    status->dwMemoryLoad = total ? static_cast<DWORD>(100 - available * 100 / total) : 0;
    status->dwTotalPhys = static_cast<SIZE_T>(total);
    status->dwAvailPhys = static_cast<SIZE_T>(available);
    status->dwTotalPageFile = static_cast<SIZE_T>(total + si.totalswap * unit);
    status->dwAvailPageFile = static_cast<SIZE_T>(available + si.freeswap * unit);
    const unsigned long long virtualTotal = sizeof(void*) == 8 ? 0x7FFFFFFE0000ull : 0x7FFE0000ull;
    unsigned long long used = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        unsigned long long pages = 0;
        // The first field of /proc/self/statm is the process's total size in pages. If it cannot
        // be read, used stays 0.
        if (std::fscanf(f, "%llu", &pages) == 1) {
            used = pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE));
        }
        std::fclose(f);
    }
    status->dwTotalVirtual = static_cast<SIZE_T>(virtualTotal);
    // Use above the total clamps available virtual memory to 0.
    status->dwAvailVirtual = static_cast<SIZE_T>(used < virtualTotal ? virtualTotal - used : 0);
}

BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info) {
    if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOA)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    utsname names{};
    ::uname(&names);
    unsigned numbers[3] = {0, 0, 0};
    // A release such as "5.15.3-generic" gives 5, 15 and 3. Any parts not parsed stay 0.
    std::sscanf(names.release, "%u.%u.%u", &numbers[0], &numbers[1], &numbers[2]);
    info->dwMajorVersion = numbers[0];
    info->dwMinorVersion = numbers[1];
    info->dwBuildNumber = numbers[2];
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::string description = host::OsDescription();
    // The description is truncated to fit the field, leaving room for the terminator.
    size_t length = std::min(description.size(), sizeof info->szCSDVersion - 1);
    std::memcpy(info->szCSDVersion, description.data(), length);
    info->szCSDVersion[length] = 0;
    return TRUE;
}
