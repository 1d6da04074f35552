// The REGEDIT4 text form: whatever tree is written reads back the same.
#include "platform/win32/RegText.h"

#include <winreg.h>

#include <gtest/gtest.h>

#include <random>

namespace {

using win32::RegKey;

// The comparison goes by index and compares names with exact case, so a round trip must keep the
// order of values and subkeys, not just their contents.
bool SameTree(const RegKey& a, const RegKey& b) {
    if (a.name != b.name || a.values.size() != b.values.size() ||
        a.subkeys.size() != b.subkeys.size()) {
        return false;
    }
    for (size_t i = 0; i < a.values.size(); ++i) {
        if (a.values[i].name != b.values[i].name || a.values[i].type != b.values[i].type ||
            a.values[i].data != b.values[i].data) {
            return false;
        }
    }
    for (size_t i = 0; i < a.subkeys.size(); ++i) {
        if (!SameTree(a.subkeys[i], b.subkeys[i])) {
            return false;
        }
    }
    return true;
}

std::string RandomName(std::mt19937& random) {
    // The set includes quotes, brackets, '=', '@', ';' and spaces, which the text form has to
    // escape or keep apart from its own syntax.
    static const std::string chars = "abcXYZ 019_.-\"\\'[]=@;\t\xcf\xe0";
    std::string name;
    for (int n = 1 + random() % 8; n > 0; --n) {
        char c = chars[random() % chars.size()];
        // Backslash and tab are replaced with 'k', so no generated name holds either; a backslash
        // would split a key path into two levels.
        name.push_back(c == '\\' || c == '\t' ? 'k' : c);
    }
    return name;
}

void Fill(RegKey& key, std::mt19937& random, int depth) {
    // REG_SZ appears twice, so it is drawn in 2 of 8 cases. The last entry is a type number that
    // none of the named constants use, so arbitrary types must also survive.
    static const DWORD types[] = {REG_SZ,     REG_SZ,       REG_EXPAND_SZ, REG_DWORD,
                                  REG_BINARY, REG_MULTI_SZ, REG_QWORD,     0x1234};
    for (int n = random() % 5; n > 0; --n) {
        // One name in six is empty, which exercises the default value written as '@'.
        std::string name = random() % 6 == 0 ? "" : RandomName(random);
        std::vector<BYTE> data(random() % 40);
        for (BYTE& b : data) {
            // About a third of the bytes are fully random; the rest are lowercase letters.
            b = static_cast<BYTE>(random() % 3 == 0 ? random() : 'a' + random() % 26);
        }
        DWORD type = types[random() % 8];
        // Only half of the DWORDs are cut to exactly 4 bytes. The rest keep the drawn length of 0
        // to 39, so wrongly sized DWORDs must round-trip too.
        if (type == REG_DWORD && random() % 2) {
            data.resize(4);
        }
        // Half of the REG_SZ values gain a trailing NUL, so both terminated and unterminated
        // strings must come back byte for byte.
        if (type == REG_SZ && random() % 2) {
            data.push_back(0);
        }
        key.SetValue(name, type, data);
    }
    // Subkeys are added only at depths 0 to 2, so trees reach at most three levels below the root,
    // with up to three subkeys per key.
    if (depth < 3) {
        for (int n = random() % 4; n > 0; --n) {
            Fill(key.SubkeyOrCreate(RandomName(random)), random, depth + 1);
        }
    }
}

TEST(RegTextTest, RandomTreesReadBackUnchanged) {
    // The fixed seed makes all 200 trees the same on every run, and a failure prints the text that
    // broke.
    std::mt19937 random(777);
    for (int round = 0; round < 200; ++round) {
        RegKey tree;
        tree.name = "HKEY_LOCAL_MACHINE";
        Fill(tree, random, 0);
        std::string text = win32::FormatRegText(tree, "HKEY_LOCAL_MACHINE");
        RegKey back;
        ASSERT_TRUE(win32::ParseRegText(text, "HKEY_LOCAL_MACHINE", back).ok) << text;
        ASSERT_TRUE(SameTree(tree, back)) << text;
    }
}

TEST(RegTextTest, TheFileFormIsPlainRegedit4) {
    RegKey tree;
    tree.name = "HKEY_CURRENT_USER";
    RegKey& key = tree.SubkeyOrCreate("Software").SubkeyOrCreate("Quarnex");
    // The path holds backslashes and double quotes, which the expected output shows escaped with a
    // backslash each.
    const std::string path = "C:\\Program Files\\\"Velmora\"";
    std::vector<BYTE> text(path.begin(), path.end());
    text.push_back(0);
    key.SetValue("InstallPath", REG_SZ, text);
    key.SetValue("Expand", REG_EXPAND_SZ, {'%', 'A', '%', 0});
    // The bytes are little-endian, so {10,0,0,0} is written as dword:0000000a, eight hex digits.
    key.SetValue("Ten", REG_DWORD, {10, 0, 0, 0});
    key.SetValue("", REG_BINARY, {0xde, 0xad});
    // The intermediate key gets its own section even though it has no values. REG_EXPAND_SZ is
    // written as hex(2) including its NUL, and every section ends with a blank line.
    EXPECT_EQ(win32::FormatRegText(tree, "HKEY_CURRENT_USER"),
              "REGEDIT4\n\n"
              "[HKEY_CURRENT_USER\\Software]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Quarnex]\n"
              "\"InstallPath\"=\"C:\\\\Program Files\\\\\\\"Velmora\\\"\"\n"
              "\"Expand\"=hex(2):25,41,25,00\n"
              "\"Ten\"=dword:0000000a\n"
              "@=hex:de,ad\n\n");
}

bool HasValues(const RegKey& key) {
    if (!key.values.empty()) {
        return true;
    }
    for (const RegKey& sub : key.subkeys) {
        if (HasValues(sub)) {
            return true;
        }
    }
    return false;
}

TEST(RegTextTest, ABadLineCostsThatLineAndMarksTheTextDamaged) {
    // The bad lines are, in order: a value before any section, a section under another root, an
    // unterminated string, an unknown escape, nine hex digits for a dword, an empty byte in a hex
    // list, a deletion, a key deletion, and an empty path component.
    const char* bad[] = {
        "REGEDIT4\n\"v\"=\"value before any key\"\n",
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Other root]\n\"v\"=\"in a bad section\"\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"v\"=\"unterminated\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"v\"=\"bad \\n escape\"\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"v\"=dword:123456789\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"v\"=hex:1,2,,3\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"v\"=-\n",
        "REGEDIT4\n[-HKEY_CURRENT_USER\\k]\n\"v\"=\"x\"\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\\\k]\n\"v\"=\"x\"\n",
    };
    for (const char* text : bad) {
        RegKey root;
        EXPECT_FALSE(win32::ParseRegText(text, "HKEY_CURRENT_USER", root).ok) << text;
        // Even where the section itself is valid, the bad value line must not leave a value
        // behind.
        EXPECT_FALSE(HasValues(root)) << text;
    }

    // The good lines around a bad one, a NUL byte or an over-long key name stay.
    const std::string text = std::string("REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"a\"=\"1\"\n") +
                             std::string("\"v\"=\"a\0b\"\n", 10) +
                             "\"b\"=\"2\"\n[HKEY_CURRENT_USER\\" + std::string(300, 'n') +
                             "]\n\"lost\"=\"3\"\n" + "[HKEY_CURRENT_USER\\m]\n\"c\"=\"4\"\n";
    RegKey root;
    const auto result = win32::ParseRegText(text, "HKEY_CURRENT_USER", root);
    EXPECT_FALSE(result.ok);
    // Only the first bad line is reported, even though the over-long key name comes later.
    EXPECT_EQ(result.line, 4u);
    ASSERT_NE(root.FindSubkey("k"), nullptr);
    EXPECT_NE(root.FindSubkey("k")->FindValue("a"), nullptr);
    EXPECT_NE(root.FindSubkey("k")->FindValue("b"), nullptr);
    EXPECT_EQ(root.FindSubkey("k")->values.size(), 2u);
    ASSERT_NE(root.FindSubkey("m"), nullptr);
    EXPECT_NE(root.FindSubkey("m")->FindValue("c"), nullptr);
    // Only k and m remain; the over-long key is not created at all.
    EXPECT_EQ(root.subkeys.size(), 2u);

    // Without its header a text is no registry file at all.
    root.SubkeyOrCreate("left over");
    // A wrong header fails the parse and clears root, as the left-over subkey shows.
    EXPECT_FALSE(
        win32::ParseRegText("REGEDIT5\n[HKEY_CURRENT_USER\\k]\n", "HKEY_CURRENT_USER", root).ok);
    EXPECT_TRUE(root.subkeys.empty());
    // An empty text counts as an empty registry and parses without error.
    EXPECT_TRUE(win32::ParseRegText("", "HKEY_CURRENT_USER", root).ok);
}

// What people hand over: byte-order marks, the three line ends, and the UTF-16
// export of the other host family's registry editor.
TEST(RegTextTest, EncodingsLineEndsAndTheVersion5HeaderAreRead) {
    // '#' stands for the line end, which withEnds replaces by each variant in turn.
    const std::string body = "[HKEY_CURRENT_USER\\Control Panel\\S]#\"Volume\"=\"2: 80\"#"
                             "\"Name\"=\"caf\xc3\xa9\"#";
    auto withEnds = [&](std::string header, const std::string& end) {
        std::string text = header + end;
        for (char c : body) {
            text += c == '#' ? end : std::string(1, c);
        }
        return text;
    };
    auto utf16 = [](const std::string& utf8, bool bigEndian) {
        // The byte-order mark is followed by two bytes per unit, low byte first for FF FE and high
        // byte first for FE FF.
        std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (size_t i = 0; i < utf8.size(); ++i) {
            unsigned code = static_cast<unsigned char>(utf8[i]);
            if (code == 0xC3) { // the one two-byte character of the body
                // Only the lead byte 0xC3 is handled: its low bits set 0xC0, and the next byte's
                // low six bits are ORed in. Every other byte is copied as one unit.
                code = 0xC0 | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
            }
            char lo = static_cast<char>(code & 0xFF), hi = static_cast<char>(code >> 8);
            out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
        }
        return out;
    };
    const std::string version5 = "Windows Registry Editor Version 5.00";
    const std::vector<std::string> texts = {
        withEnds("REGEDIT4", "\n"),
        withEnds("REGEDIT4", "\r\n"),
        withEnds("REGEDIT4", "\r"),
        "\xEF\xBB\xBF" + withEnds("REGEDIT4", "\r\n"),
        utf16(withEnds(version5, "\r\n"), false),
        utf16(withEnds(version5, "\r\n"), true),
    };
    // Every encoding and line end must yield the same tree, with data stored as the same UTF-8
    // bytes plus a terminator.
    for (const std::string& text : texts) {
        RegKey root;
        ASSERT_TRUE(win32::ParseRegText(text, "HKEY_CURRENT_USER", root).ok) << text;
        const RegKey* key = root.FindSubkey("Control Panel");
        ASSERT_NE(key, nullptr) << text;
        key = const_cast<RegKey*>(key)->FindSubkey("S");
        ASSERT_NE(key, nullptr);
        ASSERT_EQ(key->values.size(), 2u);
        EXPECT_EQ(key->values[0].data, (std::vector<BYTE>{'2', ':', ' ', '8', '0', 0}));
        EXPECT_EQ(key->values[1].data, (std::vector<BYTE>{'c', 'a', 'f', 0xC3, 0xA9, 0}));
    }
}

// Keys nested tens of thousands deep: reading drops what lies below the depth
// limit (as damage), and writing and reading what is left uses no recursion
// that deep.
TEST(RegTextTest, KeysBelowTheDepthLimitAreDropped) {
    std::string path = "HKEY_CURRENT_USER";
    std::string text = "REGEDIT4\n";
    // Only two sections are written, at depth kMaxKeyDepth and at depth 30000. Every key between
    // them exists only through these paths.
    for (int depth = 1; depth <= 30000; ++depth) {
        path += "\\k";
        if (depth == win32::kMaxKeyDepth || depth == 30000) {
            text += "[" + path + "]\n\"at\"=\"" + std::to_string(depth) + "\"\n";
        }
    }
    RegKey root;
    const auto result = win32::ParseRegText(text, "HKEY_CURRENT_USER", root);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.line, 4u);
    size_t depth = 0;
    const RegKey* key = &root;
    // Each level has exactly one subkey, so following front() measures the depth of the tree that
    // was kept.
    while (!key->subkeys.empty()) {
        key = &key->subkeys.front();
        ++depth;
    }
    EXPECT_EQ(depth, win32::kMaxKeyDepth);
    ASSERT_EQ(key->values.size(), 1u);

    RegKey again;
    // Writing the kept tree of kMaxKeyDepth levels and reading it again must succeed and match.
    EXPECT_TRUE(win32::ParseRegText(win32::FormatRegText(root, "HKEY_CURRENT_USER"),
                                    "HKEY_CURRENT_USER", again)
                    .ok);
    EXPECT_TRUE(SameTree(root, again));
}

} // namespace
