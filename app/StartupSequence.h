// The start-up and shutdown steps around the render framework: single
// instance, random seed, log file and banner, error-report hooks, control
// table; at the end the write-back of the external control file and the mutex.
#pragma once

#include "storage/ControlTable.h"
#include "storage/ILog.h"

#include <windows.h>

#include <string>
#include <utility>

// Where the log goes: the install path from the product key followed by
// "/Velmora.log", else the host's state directory (created when missing).
// Slots above 1 (runs alongside another, such as a host's preview and its
// monitors) write "Velmora-<slot>.log" beside it instead.
std::string ChooseLogPath(unsigned slot = 1);

// True only when the product key's "LoadExternalControlFile" is the text "1".
bool ExternalControlFileEnabled();

// Fills the table from "values.txt" (external) or from the embedded control
// file; a failed load leaves the table as it was.
bool LoadControlTable(ControlTable& controls, bool external);

// Seeds the runtime's generator with the wall clock in whole seconds (the held
// clock's reading when the clock is fixed).
void SeedRandomGenerator();

class StartupSequence {
public:
    explicit StartupSequence(ILog& log) : m_Log(log) {}
    // Sends the platform's log lines back to standard error and gives up the
    // log's slot.
    ~StartupSequence();
    StartupSequence(const StartupSequence&) = delete;
    StartupSequence& operator=(const StartupSequence&) = delete;

    // Steps before the application object is created.  False when another
    // instance already runs: nothing was logged, and the program ends with 0.
    bool Begin(ControlTable& controls, ControlTable::ChangeHook applyParameter);

    // Steps after the frame loop: writes the table back to "values.txt" when it
    // came from there, then releases the single-instance mutex.
    void End(const ControlTable& controls);

    bool UsesExternalControlFile() const { return m_External; }

    // The name of the single-instance mutex (the product's by default); a
    // run in a host's window uses one per window.
    void SetInstanceName(std::string name) { m_InstanceName = std::move(name); }

private:
    ILog& m_Log;
    HANDLE m_hMutex = nullptr;
    std::string m_InstanceName;
    // Held while this process writes the log of its slot.
    HANDLE m_hLogSlot = nullptr;
    bool m_External = false;
    bool m_RoutesHostLog = false;
};
