#include "app/StartupSequence.h"

#include "app/Product.h"
#include "app/ReportHooks.h"
#include "storage/HostLogSink.h"
#include "storage/RegistryString.h"
#include "storage/WriteLog.h"

#include <crt.h>
#include <host/paths.h>

std::string ChooseLogPath() {
    std::string installPath;
    if (SUCCEEDED(
            ReadRegistryString(HKEY_LOCAL_MACHINE, kProductKey, kInstallPathValue, installPath))) {
        return installPath + "/" + kLogFileName;
    }
    std::string stateDir = host::StateDir();
    host::CreateDirectories(stateDir);
    return stateDir + "/" + kLogFileName;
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
    crt::srand(unsigned(float(timeGetTime()) * 0.001f));
}

StartupSequence::~StartupSequence() {
    if (m_RoutesHostLog) {
        RouteHostLogTo(nullptr);
    }
}

bool StartupSequence::Begin(ControlTable& controls, ControlTable::ChangeHook applyParameter) {
    // One instance at a time; a second one ends silently.
    m_hMutex = CreateMutexA(nullptr, FALSE, kInstanceMutexName);
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(m_hMutex);
        m_hMutex = nullptr;
        return false;
    }
    // The seed behind every random choice of the show.
    SeedRandomGenerator();
    // If the chosen file cannot be opened the log falls back to "default.log"
    // at its first write.  From here on the platform's own lines go there too.
    m_Log.Open(ChooseLogPath());
    RouteHostLogTo(&m_Log);
    m_RoutesHostLog = true;
    InstallReportHooks();
    WriteLog(m_Log, "%s %s (%s %s)\n", kProductTitle, kProductVersion, kProductBuildDate,
             kProductBuildTime);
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
