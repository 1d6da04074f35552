// The product's names and the places it keeps its configuration.
#pragma once

// Registry key name, version banner and window title.
inline constexpr const char* kProductTitle = "Velmora 3D Screensaver";
inline constexpr const char* kProductVersion = "1.1";
inline constexpr const char* kProductBuildDate = "Jul 30 2003";
inline constexpr const char* kProductBuildTime = "15:48:22";

// Machine-wide switches live under HKEY_LOCAL_MACHINE in this key.
inline constexpr const char* kProductKey = "Software\\Quarnex\\Velmora 3D Screensaver";
// The user's settings live under HKEY_CURRENT_USER in this key.
inline constexpr const char* kSettingsKey =
    "Control Panel\\Desktop\\ScreenSaver.Velmora 3D Screensaver";

inline constexpr const char* kInstanceMutexName = "Quarnex screensaver mutex";

// Values of the product key.
inline constexpr const char* kInstallPathValue = "InstallPath";
inline constexpr const char* kLoadExternalControlFileValue = "LoadExternalControlFile";
inline constexpr const char* kLastErrorReportTimeValue = "LastErrorReportTime";

// The log's name inside the install path or the host's state directory.
inline constexpr const char* kLogFileName = "Velmora.log";
// The external control file, relative to the current directory.
inline constexpr const char* kExternalControlFile = "values.txt";
