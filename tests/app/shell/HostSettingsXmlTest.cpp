// The screensaver host's settings description: every argument its dialog can
// produce must reach the setting it names, and its defaults must be ours.
#include "app/CommandLine.h"
#include "app/SettingsTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

// One start tag as read from the description; closing tags yield no element.
struct Element {
    std::string tag;
    std::map<std::string, std::string> attributes;
    // The id of the <select> an <option> belongs to.
    std::string selectId;
};

// The cast to unsigned char keeps isalnum defined for bytes above 127.
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
}

// The elements with their attributes, in document order (the description
// uses no entities or nested quotes).
std::vector<Element> ReadElements() {
    // The whole file is read into one string; a missing file leaves it empty and the test's check
    // for elements fails.
    std::ifstream file(VELMORA_HOST_XML);
    std::stringstream text;
    text << file.rdbuf();
    const std::string xml = text.str();
    std::vector<Element> elements;
    std::string selectId;
    // Each '<' starts a candidate tag, and the search goes on from the character after it, so
    // elements come in document order.
    for (size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
        size_t pos = at + 1;
        Element element;
        while (pos < xml.size() && IsNameChar(xml[pos])) {
            element.tag += xml[pos++];
        }
        if (element.tag.empty()) {
            continue; // a declaration, comment or closing tag
        }
        while (pos < xml.size() && xml[pos] != '>') {
            // Spaces, '/' and other non-name characters between attributes are stepped over one at
            // a time.
            if (!IsNameChar(xml[pos])) {
                ++pos;
                continue;
            }
            std::string name;
            while (pos < xml.size() && IsNameChar(xml[pos])) {
                name += xml[pos++];
            }
            // A name not followed directly by =" has no quoted value and is passed over.
            if (xml.compare(pos, 2, "=\"") != 0) {
                continue;
            }
            const size_t close = xml.find('"', pos + 2);
            // The value runs up to the next quote, which is why the description must hold no
            // nested quotes.
            element.attributes[name] = xml.substr(pos + 2, close - pos - 2);
            pos = close + 1;
        }
        // A <select> sets the id carried by every later element until the next <select>, so an
        // <option> gets the id of the nearest select before it.
        if (element.tag == "select") {
            selectId = element.attributes["id"];
        }
        element.selectId = selectId;
        elements.push_back(element);
    }
    return elements;
}

// Splits an argument string the way the host's shell does for these simple
// words.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    // Splits on whitespace only; quotes have no meaning here.
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

RunOptions ParseWords(const std::vector<std::string>& words) {
    // argv points into the strings of words, which the caller keeps alive through the parse.
    std::vector<const char*> argv = {"velmora"};
    for (const std::string& word : words) {
        argv.push_back(word.c_str());
    }
    RunOptions options;
    std::string error;
    EXPECT_TRUE(ParseCommandLine(int(argv.size()), argv.data(), options, error)) << error;
    // The streamed message is built only when the check fails, that is when ignored has an entry,
    // so front() is never reached on an empty list.
    EXPECT_TRUE(options.ignored.empty()) << options.ignored.front();
    return options;
}

// The settings the parsed arguments set, by name.
std::map<std::string, int32_t> Set(const RunOptions& options) {
    // A later override of the same name replaces an earlier one, matching the parser's rule that a
    // later option wins.
    std::map<std::string, int32_t> set;
    for (const auto& [name, value] : options.settingOverrides) {
        set[name] = value;
    }
    return set;
}

const UserSetting& Setting(const std::string& id) {
    const UserSetting* setting = FindUserSetting(id);
    EXPECT_NE(setting, nullptr) << id;
    // On a failed lookup a static empty setting is returned, so the test records the failure and
    // goes on instead of dereferencing null.
    static const UserSetting none{};
    return setting != nullptr ? *setting : none;
}

TEST(HostSettingsXml, EveryArgumentReachesTheSettingItNamesWithOurDefaults) {
    const std::vector<Element> elements = ReadElements();
    ASSERT_FALSE(elements.empty());
    std::set<std::string> offered;
    for (const Element& element : elements) {
        auto attribute = [&element](const char* name) {
            const auto found = element.attributes.find(name);
            return found == element.attributes.end() ? std::string() : found->second;
        };
        const std::string id = attribute("id");
        if (element.tag == "command") {
            // Every host command line must run the show in the root window.
            const RunOptions options = ParseWords(Words(attribute("arg")));
            EXPECT_TRUE(options.rootWindow);
        } else if (element.tag == "boolean") {
            offered.insert(id);
            const UserSetting& setting = Setting(id);
            // A checkbox's id must be a setting name, and that setting a switch.
            ASSERT_EQ(setting.kind, SettingKind::Switch) << id;
            // A checkbox passes its argument when moved off its default
            // state, which must be the setting's default.
            const bool setsOne = !attribute("arg-set").empty();
            const std::string argument = setsOne ? attribute("arg-set") : attribute("arg-unset");
            // For example, a checkbox with only arg-unset must belong to a setting whose default
            // is 1, and its argument must set that setting to 0.
            EXPECT_EQ(setting.defaultValue, setsOne ? 0 : 1) << id;
            const auto set = Set(ParseWords(Words(argument)));
            EXPECT_EQ(set, (std::map<std::string, int32_t>{{setting.name, setsOne ? 1 : 0}}))
                << argument;
        } else if (element.tag == "number") {
            offered.insert(id);
            const std::string arg = attribute("arg");
            ASSERT_NE(arg.find('%'), std::string::npos) << id;
            // The % in the argument is filled with the low, high and default values in turn, and
            // each must set exactly that setting to that number.
            for (const char* end : {"low", "high", "default"}) {
                const std::string number = attribute(end);
                std::string argument = arg;
                argument.replace(arg.find('%'), 1, number);
                const RunOptions options = ParseWords(Words(argument));
                // MaxFps is not a user setting; its number lands in options.maxFps instead.
                if (id == "MaxFps") {
                    EXPECT_EQ(options.maxFps, std::stoi(number)) << argument;
                    continue;
                }
                const UserSetting& setting = Setting(id);
                EXPECT_EQ(Set(options),
                          (std::map<std::string, int32_t>{{setting.name, std::stoi(number)}}))
                    << argument;
            }
            if (id != "MaxFps") {
                EXPECT_EQ(std::stoi(attribute("default")), Setting(id).defaultValue) << id;
            } else {
                EXPECT_EQ(attribute("default"), "0") << "the program's default is no cap";
            }
        } else if (element.tag == "option") {
            const std::string argument = attribute("arg-set");
            // Every option, even one that passes nothing, marks its select as offered.
            offered.insert(element.selectId);
            // An option with no argument leaves every setting at its default, so there is nothing
            // to parse.
            if (argument.empty()) {
                continue;
            }
            const auto set = Set(ParseWords(Words(argument)));
            if (element.selectId == "Cameras") {
                // The camera choice sets both camera settings at once.
                EXPECT_EQ(set.size(), 2u);
                EXPECT_TRUE(set.count("UseAnimatedCameras") && set.count("UseStationaryCameras"));
            } else {
                ASSERT_EQ(set.size(), 1u) << argument;
                EXPECT_EQ(set.begin()->first, Setting(element.selectId).name) << argument;
            }
        }
    }

    // Exactly the settings that have options, the camera choice and the cap.
    std::set<std::string> expected = {"Cameras", "MaxFps"};
    for (const UserSetting& setting : UserSettingTable()) {
        // option and clearOption are C strings; a first character other than '\0' means the
        // setting has that option.
        if (*setting.option != '\0' || *setting.clearOption != '\0') {
            expected.insert(setting.name);
        }
    }
    // Equality means the description offers every setting that has an option, and nothing besides.
    EXPECT_EQ(offered, expected);
}

} // namespace
