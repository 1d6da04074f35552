/*
 * Implements the command-line settings tool. RunConfigTool picks a command from the first
 * argument, and each command returns an exit status of kDone, kFailed or kUsage. List loads the
 * stored key into a Node and prints one padded row per UserSettingTable entry. Set saves a
 * one-value Node, and Reset deletes values through the registry API directly. Every setting name
 * and value is checked against the table before anything is written, and Preview hands the show's
 * arguments to the injected launcher.
 */
#include "app/config/ConfigTool.h"

#include "app/Product.h"
#include "app/SettingsTable.h"
#include "storage/Node.h"

#include <host/registry.h>
#include <windows.h>

namespace {

// Exit statuses, as the usage text states them: 0 done, 1 a write or launch failed, 2 bad input.
constexpr const char* kTool = "velmora-config: ";
constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// The window of a preview; further arguments go to the show after it.
const std::vector<std::string> kPreviewArguments = {"--window", "800x600"};

// The hive file path, used only in messages.
std::string StoreFile() {
    return host::Registry::HiveFile("HKEY_CURRENT_USER");
}

std::string DefaultText(const UserSetting& setting) {
    switch (setting.defaultKind) {
    case SettingDefault::Fixed:
        return std::to_string(setting.defaultValue);
    case SettingDefault::Machine:
        return "machine";
    case SettingDefault::None:
        return "none";
    }
    // Reached only by a defaultKind outside the three cases.
    return "";
}

// What the show makes of the stored value: the integer itself, or a note that
// it is missing or reads as 0.
std::string CurrentText(const Node& stored, const UserSetting& setting) {
    const auto& entries = stored.GetEntries();
    const auto found = entries.find(setting.name);
    // A value that is present but Unset counts as nothing stored.
    if (found == entries.end() || found->second.Type() == ValueType::Unset) {
        return "default";
    }
    if (found->second.Type() != ValueType::Int) {
        return "not an integer (reads as 0)";
    }
    const int32_t value = found->second.AsInt();
    // An out-of-range stored value is still printed, with a marker.
    return InRange(setting, value) ? std::to_string(value)
                                   : std::to_string(value) + " (out of range)";
}

// Pads text to width. Text as long as the column or longer gets one space so the next column stays
// apart: "VALUE" in 12 gets 7 spaces, and a 24-letter name in 24 gets 1.
void Column(std::ostream& out, const std::string& text, size_t width) {
    out << text;
    out << std::string(text.size() < width ? width - text.size() : 1, ' ');
}

int List(std::ostream& out) {
    Node stored;
    stored.Load(HKEY_CURRENT_USER, kSettingsKey);
    out << "Settings stored in " << StoreFile() << "\n";
    const size_t nameWidth = 24;
    const size_t valueWidth = 12;
    const size_t defaultWidth = 9;
    const size_t rangeWidth = 15;
    Column(out, "NAME", nameWidth);
    Column(out, "VALUE", valueWidth);
    Column(out, "DEFAULT", defaultWidth);
    Column(out, "RANGE", rangeWidth);
    out << "MEANING\n";
    for (const UserSetting& setting : UserSettingTable()) {
        Column(out, setting.name, nameWidth);
        Column(out, CurrentText(stored, setting), valueWidth);
        Column(out, DefaultText(setting), defaultWidth);
        Column(out, RangeText(setting), rangeWidth);
        out << setting.meaning << "\n";
    }
    out << "\"default\": nothing stored, the default is in force; \"machine\": chosen at start\n"
           "from the video memory, textures and processor.\n";
    return kDone;
}

// Prints the unknown-name message to err and returns null; callers turn null into kUsage.
const UserSetting* KnownSetting(const std::string& name, std::ostream& err) {
    const UserSetting* setting = FindUserSetting(name);
    if (setting == nullptr) {
        err << kTool << "unknown setting \"" << name << "\" (velmora-config list names them)\n";
    }
    return setting;
}

// The value is parsed as int64 and narrowed to int32 only after InRange has accepted it. An
// unknown name or bad value returns kUsage before anything is saved.
int Set(const std::string& name, const std::string& text, std::ostream& out, std::ostream& err) {
    const UserSetting* setting = KnownSetting(name, err);
    if (setting == nullptr) {
        return kUsage;
    }
    int64_t value = 0;
    if (!ParseSettingNumber(text, value) || !InRange(*setting, value)) {
        err << kTool << "bad value \"" << text << "\" for " << setting->name << ": accepted "
            << RangeText(*setting) << "\n";
        return kUsage;
    }
    // A tree with just this value: saving it leaves every other stored value
    // as it is.
    Node change;
    change.Get(setting->name) = Value(int32_t(value));
    if (!change.Save(HKEY_CURRENT_USER, kSettingsKey)) {
        err << kTool << "cannot write the settings to " << StoreFile() << "\n";
        return kFailed;
    }
    out << setting->name << " = " << value << "\n";
    return kDone;
}

int Reset(const std::vector<std::string>& names, std::ostream& out, std::ostream& err) {
    std::vector<const UserSetting*> settings;
    // Every name is checked before any value is deleted, so one unknown name returns kUsage with
    // nothing removed.
    for (const std::string& name : names) {
        const UserSetting* setting = KnownSetting(name, err);
        if (setting == nullptr) {
            return kUsage;
        }
        settings.push_back(setting);
    }
    // No names means every setting in the table.
    if (names.empty()) {
        for (const UserSetting& setting : UserSettingTable()) {
            settings.push_back(&setting);
        }
    }
    HKEY key = nullptr;
    // Opened with rights to delete values and flush. If the key cannot be opened, no value is
    // deleted and every name is still reported as reset.
    const LSTATUS opened =
        RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_SET_VALUE | KEY_QUERY_VALUE, &key);
    if (opened == ERROR_SUCCESS) {
        bool ok = true;
        for (const UserSetting* setting : settings) {
            const LSTATUS status = RegDeleteValueA(key, setting->name);
            // A value that is not stored already reads as the default, so ERROR_FILE_NOT_FOUND
            // counts as success; this also covers a name given twice.
            ok = ok && (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND);
        }
        // The flush is called first, so it runs even after a failed delete.
        ok = RegFlushKey(key) == ERROR_SUCCESS && ok;
        RegCloseKey(key);
        if (!ok) {
            err << kTool << "cannot write the settings to " << StoreFile() << "\n";
            return kFailed;
        }
    }
    // No key: nothing is stored, so every default is already in force.
    for (const UserSetting* setting : settings) {
        out << setting->name << " reset to its default\n";
    }
    return kDone;
}

// The launcher returns only when the show could not start, so its text is the reason and the
// status is always kFailed. For example, "preview -x" runs the show with --window 800x600 -x.
int Preview(const std::vector<std::string>& extra, std::ostream& err,
            const ShowLauncher& launchShow) {
    std::vector<std::string> arguments = kPreviewArguments;
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    err << kTool << launchShow(arguments) << "\n";
    return kFailed;
}

int Usage(std::ostream& err, const std::string& why) {
    err << kTool << why << " (velmora-config --help)\n";
    return kUsage;
}

} // namespace

int RunConfigTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                  const ShowLauncher& launchShow) {
    // No arguments means list; count is then 0, which list accepts.
    const std::string command = arguments.empty() ? "list" : arguments[0];
    const size_t count = arguments.size();
    if (command == "--help" || command == "-h" || command == "help") {
        out << ConfigUsageText();
        return kDone;
    }
    if (command == "list") {
        return count <= 1 ? List(out) : Usage(err, "list takes no arguments");
    }
    // count includes the command, so set takes exactly two more arguments.
    if (command == "set") {
        return count == 3 ? Set(arguments[1], arguments[2], out, err)
                          : Usage(err, "set takes a setting name and a value");
    }
    if (command == "reset") {
        return Reset({arguments.begin() + 1, arguments.end()}, out, err);
    }
    if (command == "preview") {
        return Preview({arguments.begin() + 1, arguments.end()}, err, launchShow);
    }
    return Usage(err, "unknown command \"" + command + "\"");
}

// The text RunConfigTool prints for --help, -h and help.
std::string ConfigUsageText() {
    return "Usage: velmora-config [list]\n"
           "       velmora-config set NAME VALUE\n"
           "       velmora-config reset [NAME...]\n"
           "       velmora-config preview [velmora options]\n"
           "Shows and changes the stored settings of the Velmora 3D screensaver.\n"
           "\n"
           "  list       every setting with its stored value, default, range and meaning\n"
           "  set        stores VALUE for the setting NAME (names as list shows them)\n"
           "  reset      removes the stored value of each NAME, or of every setting, so\n"
           "             the default is in force again\n"
           "  preview    runs the show in a window with the stored settings\n"
           "\n"
           "The settings live in $XDG_CONFIG_HOME/velmora/HKEY_CURRENT_USER.reg (default\n"
           "~/.config/velmora/); values this tool does not know are kept.\n"
           "\n"
           "Exit status: 0 done, 1 the settings could not be written or the show not\n"
           "started, 2 an unknown command or setting or a value out of range (nothing is\n"
           "written then).\n";
}
