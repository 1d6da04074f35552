// The configuration dialog of the Windows screensaver (/c): the user settings
// of the current user, edited and written back to the registry.
#pragma once

#include <functional>
#include <map>
#include <string>

#include <windows.h>

using SettingValues = std::map<std::string, int32_t>;

// Every setting of the table: the registry's value where it holds one,
// otherwise the table's default.
SettingValues ReadSettingValues();

// Writes the values of the table's settings (others are ignored), each kept in
// its range, to the settings key in the stored form ("2: 15").  False when the
// key cannot be written.
bool WriteSettingValues(const SettingValues& values);

// Shows the dialog modally, owned by owner (may be null).  OK writes the
// settings; Cancel and closing leave them.  onOpen, when given, is called once
// the controls exist (tests drive the dialog through it).  Returns IDOK or
// IDCANCEL.
int RunConfigDialog(HWND owner, const std::function<void(HWND)>& onOpen = {});

// The dialog's control for a setting (tests).
HWND SettingControl(HWND dialog, const std::string& name);
