#include "app/StartupSequence.h"

#include "app/Product.h"
#include "app/ReportHooks.h"
#include "storage/HostLogSink.h"
#include "storage/RegistryString.h"
#include "storage/WriteLog.h"

#include <crt.h>
#include <host/clock.h>
#include <host/log_sink.h>
#include <host/paths.h>

namespace {

// Runs at once beyond this share the last slot's log.
constexpr unsigned kLogSlots = 16;

std::string LogFileName(unsigned slot) {
    if (slot <= 1) {
        return kLogFileName;
    }
    std::string name = kLogFileName;
    const size_t dot = name.rfind('.');
    return name.substr(0, dot) + "-" + std::to_string(slot) + name.substr(dot);
}

// The first log slot no other running process holds; its mutex stays held.
unsigned TakeLogSlot(HANDLE& hSlot) {
    for (unsigned slot = 1; slot <= kLogSlots; ++slot) {
        const std::string name = std::string(kInstanceMutexName) + " log " + std::to_string(slot);
        HANDLE handle = CreateMutexA(nullptr, FALSE, name.c_str());
        if (handle != nullptr && GetLastError() != ERROR_ALREADY_EXISTS) {
            hSlot = handle;
            return slot;
        }
        if (handle != nullptr) {
            CloseHandle(handle);
        }
    }
    return kLogSlots;
}

} // namespace

std::string ChooseLogPath(unsigned slot) {
    std::string installPath;
    if (SUCCEEDED(
            ReadRegistryString(HKEY_LOCAL_MACHINE, kProductKey, kInstallPathValue, installPath))) {
        return installPath + "/" + LogFileName(slot);
    }
    std::string stateDir = host::StateDir();
    host::CreateDirectories(stateDir);
    return stateDir + "/" + LogFileName(slot);
}

bool ExternalControlFileEnabled() {
    std::string value;
    return SUCCEEDED(ReadRegistryString(HKEY_LOCAL_MACHINE, kProductKey,
                                        kLoadExternalControlFileValue, value)) &&
           value == "1";
}

bool LoadControlTable(ControlTable& controls, bool external) {
    if (external) {
        return controls.LoadFile(kExternalControlFile);
    }
    return controls.LoadResource(ControlTable::kDefaultResourceId);
}

void SeedRandomGenerator() {
    // The process timer starts at 0 here, so it would give every run the same
    // seed; the wall clock does not, except when the clock is held fixed.
    crt::srand(host::Clock::WallSeconds());
}

StartupSequence::~StartupSequence() {
    if (m_hLogSlot != nullptr) {
        CloseHandle(m_hLogSlot);
    }
    if (m_RoutesHostLog) {
        RouteHostLogTo(nullptr);
    }
}

bool StartupSequence::Begin(ControlTable& controls, ControlTable::ChangeHook applyParameter) {
    // One instance at a time; a second one ends silently.
    const char* instanceName =
        m_InstanceName.empty() ? kInstanceMutexName : m_InstanceName.c_str();
    m_hMutex = CreateMutexA(nullptr, FALSE, instanceName);
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(m_hMutex);
        m_hMutex = nullptr;
        return false;
    }
    // The seed behind every random choice of the show.
    SeedRandomGenerator();
    // If the chosen file cannot be opened the log falls back to "default.log"
    // at its first write.  From here on the platform's own lines go there too.
    // Two runs at once (a host's preview beside its monitors) must not
    // truncate and overwrite one log file: each writes its own slot's.
    m_Log.Open(ChooseLogPath(TakeLogSlot(m_hLogSlot)));
    RouteHostLogTo(&m_Log);
    m_RoutesHostLog = true;
    InstallReportHooks();
    WriteLog(m_Log, "%s %s (%s %s)\n", kProductTitle, kProductVersion, kProductBuildDate,
             kProductBuildTime);
    // Damage to the machine-wide store is found before the log is open.
    host::ReplayEarlyLines();
    m_External = ExternalControlFileEnabled();
    LoadControlTable(controls, m_External);
    if (m_External && controls.FileDamaged()) {
        WriteLog(m_Log,
                 "Control file %s can't be read whole; what can't be read is skipped and the "
                 "file is kept as %s.damaged before the table is written back\n",
                 kExternalControlFile, kExternalControlFile);
    }
    // Live changes of a tuning number reach the application through this.
    controls.SetChangeHook(std::move(applyParameter));
    return true;
}

void StartupSequence::End(const ControlTable& controls) {
    // Every name asked for during the run appears in the external file.
    std::string error;
    if (m_External && !controls.Save(kExternalControlFile, &error)) {
        WriteLog(m_Log, "Control file %s not written back: %s\n", kExternalControlFile,
                 error.c_str());
    }
    if (m_hMutex != nullptr) {
        ReleaseMutex(m_hMutex);
        CloseHandle(m_hMutex);
        m_hMutex = nullptr;
    }
}
