// The REGEDIT4 text form: whatever tree is written reads back the same.
#include "platform/win32/RegText.h"

#include <winreg.h>

#include <gtest/gtest.h>

#include <random>

namespace {

using win32::RegKey;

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
    static const std::string chars = "abcXYZ 019_.-\"\\'[]=@;\t\xcf\xe0";
    std::string name;
    for (int n = 1 + random() % 8; n > 0; --n) {
        char c = chars[random() % chars.size()];
        name.push_back(c == '\\' || c == '\t' ? 'k' : c);
    }
    return name;
}

void Fill(RegKey& key, std::mt19937& random, int depth) {
    static const DWORD types[] = {REG_SZ,     REG_SZ,       REG_EXPAND_SZ, REG_DWORD,
                                  REG_BINARY, REG_MULTI_SZ, REG_QWORD,     0x1234};
    for (int n = random() % 5; n > 0; --n) {
        std::string name = random() % 6 == 0 ? "" : RandomName(random);
        std::vector<BYTE> data(random() % 40);
        for (BYTE& b : data) {
            b = static_cast<BYTE>(random() % 3 == 0 ? random() : 'a' + random() % 26);
        }
        DWORD type = types[random() % 8];
        if (type == REG_DWORD && random() % 2) {
            data.resize(4);
        }
        if (type == REG_SZ && random() % 2) {
            data.push_back(0);
        }
        key.SetValue(name, type, data);
    }
    if (depth < 3) {
        for (int n = random() % 4; n > 0; --n) {
            Fill(key.SubkeyOrCreate(RandomName(random)), random, depth + 1);
        }
    }
}

TEST(RegTextTest, RandomTreesReadBackUnchanged) {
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
    const std::string path = "C:\\Program Files\\\"Velmora\"";
    std::vector<BYTE> text(path.begin(), path.end());
    text.push_back(0);
    key.SetValue("InstallPath", REG_SZ, text);
    key.SetValue("Expand", REG_EXPAND_SZ, {'%', 'A', '%', 0});
    key.SetValue("Ten", REG_DWORD, {10, 0, 0, 0});
    key.SetValue("", REG_BINARY, {0xde, 0xad});
    EXPECT_EQ(win32::FormatRegText(tree, "HKEY_CURRENT_USER"),
              "REGEDIT4\n\n"
              "[HKEY_CURRENT_USER\\Software]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Quarnex]\n"
              "\"InstallPath\"=\"C:\\\\Program Files\\\\\\\"Velmora\\\"\"\n"
              "\"Expand\"=hex(2):25,41,25,00\n"
              "\"Ten\"=dword:0000000a\n"
              "@=hex:de,ad\n\n");
}

TEST(RegTextTest, LinesOutsideTheFormatMakeTheTextDamaged) {
    const char* bad[] = {
        "REGEDIT5\n",
        "REGEDIT4\n\"v\"=\"value before any key\"\n",
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Other root]\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"v\"=\"unterminated\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"v\"=\"bad \\n escape\"\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"v\"=dword:123456789\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"v\"=hex:1,2,,3\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"v\"=-\n",
        "REGEDIT4\n[-HKEY_CURRENT_USER\\k]\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\\\k]\n",
    };
    for (const char* text : bad) {
        RegKey root;
        root.SubkeyOrCreate("left over");
        EXPECT_FALSE(win32::ParseRegText(text, "HKEY_CURRENT_USER", root).ok) << text;
        EXPECT_TRUE(root.subkeys.empty() && root.values.empty());
    }
    RegKey root;
    std::string withNul("REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"v\"=\"a\0b\"\n", 40);
    EXPECT_FALSE(win32::ParseRegText(withNul, "HKEY_CURRENT_USER", root).ok);
    EXPECT_TRUE(win32::ParseRegText("", "HKEY_CURRENT_USER", root).ok);
    EXPECT_TRUE(win32::ParseRegText("; comment\r\nREGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\k]\r\n",
                                    "HKEY_CURRENT_USER", root)
                    .ok);
    EXPECT_NE(root.FindSubkey("K"), nullptr);
}

} // namespace
