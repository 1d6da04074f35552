// The Reg* functions as the engine calls them.
#include "RegistryFixture.h"

#include <cstring>

namespace {

// Each int is narrowed to one byte, so the lists hold values from 0 to 255.
std::vector<BYTE> Bytes(std::initializer_list<int> list) {
    std::vector<BYTE> out;
    for (int b : list) {
        out.push_back(static_cast<BYTE>(b));
    }
    return out;
}

// With terminated set to false, the string is stored without its NUL, as an unterminated value.
std::vector<BYTE> Text(const std::string& s, bool terminated = true) {
    std::vector<BYTE> out(s.begin(), s.end());
    if (terminated) {
        out.push_back(0);
    }
    return out;
}

using RegistryTest = RegistryFixture;

TEST_F(RegistryTest, EveryValueTypeSurvivesTheFileInNestedKeys) {
    struct Case {
        const char* name;
        DWORD type;
        std::vector<BYTE> data;
    };
    // The cases cover escapes, tabs and 8-bit bytes, an unterminated string, an embedded newline,
    // a 2-byte DWORD, an empty blob, a 300-byte blob, a multi-string and the default value.
    const std::vector<Case> cases = {
        {"Plain", REG_SZ, Text("2: 1")},
        {"Quotes", REG_SZ, Text("say \"hi\" \\ C:\\path\\")},
        {"TabAnd8Bit", REG_SZ, Text("3: a\tb \xcf\xe0\xf0")},
        {"NoTerminator", REG_EXPAND_SZ, Text("300703", false)},
        {"Newline", REG_SZ, Text("two\nlines")},
        {"InstallPath", REG_EXPAND_SZ, Text("%ProgramFiles%\\Velmora")},
        {"Count", REG_DWORD, Bytes({0x78, 0x56, 0x34, 0x12})},
        {"Blob", REG_BINARY, Bytes({0, 1, 2, 0xff, 0x80})},
        {"EmptyBlob", REG_BINARY, {}},
        {"Long", REG_BINARY, std::vector<BYTE>(300, 0xab)},
        {"Multi", REG_MULTI_SZ, Bytes({'a', 0, 'b', 0, 0})},
        {"ShortDword", REG_DWORD, Bytes({1, 2})},
        {"", REG_SZ, Text("default value")},
    };
    // The parent keys do not exist beforehand; creating the innermost key creates all of them.
    HKEY key = Create(HKEY_CURRENT_USER, "Control Panel\\Desktop\\ScreenSaver.Velmora 3D\\Inner");
    for (const Case& c : cases) {
        ASSERT_EQ(RegSetValueExA(key, c.name, 0, c.type, c.data.data(),
                                 static_cast<DWORD>(c.data.size())),
                  ERROR_SUCCESS)
            << c.name;
    }
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    host::Registry::Reset(); // forget the memory copy: read the file again
    HKEY read = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER,
                            "Control Panel\\Desktop\\ScreenSaver.Velmora 3D\\Inner", 0, KEY_READ,
                            &read),
              ERROR_SUCCESS);
    for (const Case& c : cases) {
        // Each value must come back with its exact type and bytes, after a full trip through the
        // file.
        auto [type, data] = Query(read, c.name);
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(data, c.data) << c.name;
    }
    RegCloseKey(read);
    // A file written by the registry itself must read back without any damage being logged.
    EXPECT_TRUE(Lines().empty());
}

TEST_F(RegistryTest, QueryFollowsTheWindowsBufferRules) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Quarnex\\Velmora 3D Screensaver");
    SetString(key, "LoadExternalControlFile", "1");
    const char date[] = "300703";
    ASSERT_EQ(RegSetValueExA(key, "LastErrorReportTime", 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(date), 6),
              ERROR_SUCCESS);

    DWORD type = 0, size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "LoadExternalControlFile", nullptr, &type, nullptr, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // "1" plus its NUL gives a size of 2 when no buffer is passed.
    EXPECT_EQ(size, 2u);

    char small[1] = {'x'};
    size = sizeof small;
    EXPECT_EQ(RegQueryValueExA(key, "LoadExternalControlFile", nullptr, &type,
                               reinterpret_cast<BYTE*>(small), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 2u);

    // Set without a terminator: stored and read back with one, and kept as text.
    char buffer[16];
    // Filling the buffer with 'x' means the NUL that EXPECT_STREQ needs must come from the call.
    std::memset(buffer, 'x', sizeof buffer);
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, "LastErrorReportTime", nullptr, &type,
                               reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_SUCCESS);
    // Six bytes were set without a terminator, but a REG_SZ is stored with one, so the size is 7.
    EXPECT_EQ(size, 7u);
    EXPECT_STREQ(buffer, "300703");
    EXPECT_NE(ReadFile(host::Registry::HiveFile("HKEY_LOCAL_MACHINE"))
                  .find("\"LastErrorReportTime\"=\"300703\""),
              std::string::npos);
    // Other string types keep exactly their bytes; a terminator is added only in
    // the caller's buffer, when there is room, and not counted.
    ASSERT_EQ(
        RegSetValueExA(key, "Expand", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(date), 6),
        ERROR_SUCCESS);
    std::memset(buffer, 'x', sizeof buffer);
    size = sizeof buffer;
    EXPECT_EQ(
        RegQueryValueExA(key, "Expand", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size),
        ERROR_SUCCESS);
    // REG_EXPAND_SZ keeps exactly its 6 bytes; the NUL seen by EXPECT_STREQ is written into the
    // spare room in the buffer and not counted.
    EXPECT_EQ(size, 6u);
    EXPECT_STREQ(buffer, "300703");

    size = sizeof buffer;
    EXPECT_EQ(
        RegQueryValueExA(key, "Missing", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size),
        ERROR_FILE_NOT_FOUND);
    // A data buffer without a size pointer is refused with ERROR_INVALID_PARAMETER.
    EXPECT_EQ(RegQueryValueExA(key, "LoadExternalControlFile", nullptr, &type,
                               reinterpret_cast<BYTE*>(buffer), nullptr),
              ERROR_INVALID_PARAMETER);
    // The handle is preset to a non-null value to prove that a failed open sets it to null.
    HKEY missing = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Nobody", 0, KEY_READ, &missing),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(missing, nullptr);
    RegCloseKey(key);
}

TEST_F(RegistryTest, NamesCompareWithoutCaseAndKeepTheirSpelling) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Quarnex");
    SetString(key, "InstallPath", "C:\\Velmora");
    RegCloseKey(key);

    HKEY other = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\quarnex", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &other, &disposition),
              ERROR_SUCCESS);
    // A different spelling of the same path opens the existing key instead of creating a second
    // one.
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    auto [type, data] = Query(other, "INSTALLPATH");
    EXPECT_EQ(data, Text("C:\\Velmora"));
    // Setting under another spelling replaces the value; the first spelling stays.
    SetString(other, "installpath", "D:\\");
    char name[32];
    DWORD cch = sizeof name;
    ASSERT_EQ(RegEnumValueA(other, 0, name, &cch, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_STREQ(name, "InstallPath");
    // Index 1 is past the only value, so the call reports ERROR_NO_MORE_ITEMS whatever cch holds.
    EXPECT_EQ(RegEnumValueA(other, 1, name, &cch, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    RegCloseKey(other);

    HKEY software = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software", 0, KEY_READ, &software), ERROR_SUCCESS);
    cch = sizeof name;
    ASSERT_EQ(RegEnumKeyExA(software, 0, name, &cch, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    // The subkey keeps the spelling of its first creation, even though it was reached through a
    // lowercase path.
    EXPECT_STREQ(name, "Quarnex");
    RegCloseKey(software);
}

TEST_F(RegistryTest, EnumerationOrderSizesAndEnd) {
    HKEY key = Create(HKEY_CURRENT_USER, "Order");
    for (const char* sub : {"zeta", "Alpha", "beta", "Gamma"}) {
        RegCloseKey(Create(key, sub));
    }
    for (const char* value : {"second", "First", "third"}) {
        SetString(key, value, value);
    }

    std::vector<std::string> subkeys;
    char name[64];
    DWORD cch = sizeof name;
    for (DWORD i = 0;
         RegEnumKeyExA(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
         ++i, cch = sizeof name) {
        // On success cch is the length of the name without its terminator.
        EXPECT_EQ(cch, std::strlen(name));
        subkeys.push_back(name);
    }
    // Subkeys come back sorted without regard to case, whatever order they were created in.
    EXPECT_EQ(subkeys, (std::vector<std::string>{"Alpha", "beta", "Gamma", "zeta"}));
    cch = sizeof name;
    EXPECT_EQ(RegEnumKeyExA(key, 4, name, &cch, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    cch = 5; // "Alpha" needs 6 with its terminator
    EXPECT_EQ(RegEnumKeyExA(key, 0, name, &cch, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);

    std::vector<std::string> values;
    BYTE data[64];
    DWORD type = 0, size = sizeof data;
    cch = sizeof name;
    for (DWORD i = 0;
         RegEnumValueA(key, i, name, &cch, nullptr, &type, data, &size) == ERROR_SUCCESS;
         ++i, cch = sizeof name, size = sizeof data) {
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
        EXPECT_STREQ(reinterpret_cast<char*>(data), name);
        values.push_back(name);
    }
    // Values, unlike subkeys, come back in the order they were set.
    EXPECT_EQ(values, (std::vector<std::string>{"second", "First", "third"}));
    // "second" plus its NUL needs 7 bytes, so a 3-byte buffer gets ERROR_MORE_DATA and size is set
    // to 7.
    size = 3;
    cch = sizeof name;
    EXPECT_EQ(RegEnumValueA(key, 0, name, &cch, nullptr, &type, data, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 7u);

    DWORD subkeyCount = 0, maxSubkey = 0, valueCount = 0, maxValueName = 0, maxValue = 0;
    ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeyCount, &maxSubkey, nullptr,
                               &valueCount, &maxValueName, &maxValue, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subkeyCount, 4u);
    // The longest subkey name, "Alpha" or "Gamma", has 5 characters, counted without the
    // terminator.
    EXPECT_EQ(maxSubkey, 5u);
    EXPECT_EQ(valueCount, 3u);
    // The longest value name is "second", 6 characters. The largest data is "second" with its NUL,
    // 7 bytes.
    EXPECT_EQ(maxValueName, 6u);
    EXPECT_EQ(maxValue, 7u);
    RegCloseKey(key);
}

TEST_F(RegistryTest, AccessRightsAndHandlesAreChecked) {
    RegCloseKey(Create(HKEY_CURRENT_USER, "Rights"));
    HKEY readOnly = nullptr, writeOnly = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Rights", 0, KEY_READ, &readOnly), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Rights", 0, KEY_SET_VALUE, &writeOnly),
              ERROR_SUCCESS);
    const BYTE one[] = {'1', 0};
    // A handle opened with KEY_READ cannot set values, and one opened with KEY_SET_VALUE cannot
    // query them.
    EXPECT_EQ(RegSetValueExA(readOnly, "v", 0, REG_SZ, one, 2), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegSetValueExA(writeOnly, "v", 0, REG_SZ, one, 2), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(writeOnly, "v", nullptr, nullptr, nullptr, &size),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegQueryValueExA(readOnly, "v", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(RegFlushKey(writeOnly), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(writeOnly), ERROR_SUCCESS);
    // A second close of the same handle and any later use of it both fail with
    // ERROR_INVALID_HANDLE.
    EXPECT_EQ(RegCloseKey(writeOnly), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegSetValueExA(writeOnly, "v", 0, REG_SZ, one, 2), ERROR_INVALID_HANDLE);

    // A deleted key's open handles fail from then on.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Rights"), ERROR_SUCCESS);
    // readOnly was opened before the deletion, and from then on it reports ERROR_KEY_DELETED.
    EXPECT_EQ(RegQueryValueExA(readOnly, "v", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    RegCloseKey(readOnly);
}

TEST_F(RegistryTest, EachRootKeyHasItsOwnFile) {
    HKEY user = Create(HKEY_CURRENT_USER, "Control Panel\\Desktop");
    HKEY machine = Create(HKEY_LOCAL_MACHINE, "Software\\Quarnex");
    SetString(user, "Who", "user");
    SetString(machine, "Who", "machine");
    RegCloseKey(user);
    RegCloseKey(machine);
    // Each root gets its own file in the config folder.
    EXPECT_EQ(ConfigFiles(),
              (std::vector<std::string>{"HKEY_CURRENT_USER.reg", "HKEY_LOCAL_MACHINE.reg"}));
    // The intermediate key appears as a section with no values, followed by a blank line like
    // every other section.
    EXPECT_EQ(ReadFile(HkcuFile()), "REGEDIT4\n\n"
                                    "[HKEY_CURRENT_USER\\Control Panel]\n\n"
                                    "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"
                                    "\"Who\"=\"user\"\n\n");
    HKEY missing = nullptr;
    // A key created under HKEY_LOCAL_MACHINE cannot be seen through HKEY_CURRENT_USER.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quarnex", 0, KEY_READ, &missing),
              ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, NamesThatCannotBeStoredAreRefused) {
    HKEY key = nullptr;
    // The text form keeps each key and value name on a single line, so names that contain \n or \r
    // are refused.
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "bad\nname", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_INVALID_PARAMETER);
    key = Create(HKEY_CURRENT_USER, "Good");
    const BYTE one[] = {'1', 0};
    EXPECT_EQ(RegSetValueExA(key, "bad\rname", 0, REG_SZ, one, 2), ERROR_INVALID_PARAMETER);
    // A null data pointer with a nonzero size is refused with ERROR_INVALID_PARAMETER.
    EXPECT_EQ(RegSetValueExA(key, "v", 0, REG_SZ, nullptr, 2), ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

} // namespace
