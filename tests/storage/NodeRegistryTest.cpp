/*
 * Round-trips Node trees through the registry with Save and Load, and checks the stored values
 * directly through the TestHome registry helpers. Each test first builds a fresh TestHome, so the
 * registry under the test key starts empty and no test sees another's values. The expected texts
 * fix the stored form: a type tag digit (1 for floats, 2 for ints, 3 for strings), a colon, a
 * space and the value, with sub-trees stored as sub-keys.
 */
#include "storage/Node.h"
#include "tests/storage/TestHome.h"

#include <gtest/gtest.h>

namespace {

const char* const kKey = "Software\\VelmoraTest\\Tree";

// Uses EXPECT rather than ASSERT because gtest's fatal assertions need a void function; if Load
// fails, the test goes on with whatever Load left in the tree.
Node LoadedFrom(const char* key) {
    Node tree;
    EXPECT_TRUE(tree.Load(HKEY_CURRENT_USER, key));
    return tree;
}

// Streams the value name into the failure message, so a missing value says which one it was.
std::string Stored(const char* key, const char* name) {
    std::string text;
    EXPECT_TRUE(GetRegistryText(HKEY_CURRENT_USER, key, name, text)) << name;
    return text;
}

} // namespace

TEST(NodeRegistry, NestedTreesRoundTrip) {
    TestHome home;
    Node tree;
    tree.Get("ModeNum") = 3;
    tree.Get("Speed") = 0.5f;
    tree.Get("Camera") = "Camera01";
    tree.Get("Inner/Depth") = -12;
    tree.Get("Inner/Deeper/Name") = "x y z";
    tree.Get("Inner/Deeper/Scale") = 0.1f;
    // Get alone creates an Unset entry; the test expects Save to write nothing for it and the
    // loaded tree to lack it.
    tree.Get("Nothing"); // Unset: not stored
    ASSERT_TRUE(tree.Save(HKEY_CURRENT_USER, kKey));

    // The stored form: tag digit, colon, space, value; no terminator.
    EXPECT_EQ(Stored(kKey, "ModeNum"), "2: 3");
    EXPECT_EQ(Stored(kKey, "Speed"), "1: 0.500000");
    EXPECT_EQ(Stored(kKey, "Camera"), "3: Camera01");
    // The path Inner/Deeper becomes nested sub-keys joined with backslashes.
    EXPECT_EQ(Stored("Software\\VelmoraTest\\Tree\\Inner\\Deeper", "Scale"), "1: 0.100000");
    std::string unset;
    EXPECT_FALSE(GetRegistryText(HKEY_CURRENT_USER, kKey, "Nothing", unset));

    Node loaded = LoadedFrom(kKey);
    EXPECT_EQ(loaded.Get("ModeNum").AsInt(), 3);
    // 0.5 is exact in binary, so plain equality holds after the text round trip; the 0.1 below
    // uses EXPECT_FLOAT_EQ to allow for rounding in its six-decimal text.
    EXPECT_EQ(loaded.Get("Speed").AsFloat(), 0.5f);
    EXPECT_EQ(loaded.Get("Camera").AsString(), "Camera01");
    EXPECT_EQ(loaded.Get("Inner/Depth").AsInt(), -12);
    EXPECT_EQ(loaded.Get("Inner/Deeper/Name").AsString(), "x y z");
    EXPECT_FLOAT_EQ(loaded.Get("Inner/Deeper/Scale").AsFloat(), 0.1f);
    EXPECT_FALSE(loaded.Has("Nothing", ValueType::Unset));
}

TEST(NodeRegistry, FloatsAreStoredWithSixDecimals) {
    TestHome home;
    Node tree;
    // 1e-7 rounds to 0.000000 at six decimals, so it comes back as a Float of zero rather than
    // being dropped.
    tree.Get("tiny") = 1e-7f;
    tree.Get("big") = 123456.789f;
    ASSERT_TRUE(tree.Save(HKEY_CURRENT_USER, kKey));
    EXPECT_EQ(Stored(kKey, "tiny"), "1: 0.000000");
    // The nearest float to 123456.789 is 123456.7890625, which six decimals print as
    // 123456.789062.
    EXPECT_EQ(Stored(kKey, "big"), "1: 123456.789062");
    Node loaded = LoadedFrom(kKey);
    EXPECT_EQ(loaded.Get("tiny").Type(), ValueType::Float);
    EXPECT_EQ(loaded.Get("tiny").AsFloat(), 0.0f);
}

TEST(NodeRegistry, LoadParsesTheTaggedTexts) {
    TestHome home;
    SetRegistryText(HKEY_CURRENT_USER, kKey, "hex", "2: 0x10");
    // Integers are read with C prefixes: 0x10 is hex 16, and the leading zero makes 010 octal 8.
    SetRegistryText(HKEY_CURRENT_USER, kKey, "octal", "2: 010");
    SetRegistryText(HKEY_CURRENT_USER, kKey, "negative", "2: -42");
    // A value beyond the int range loads clamped to INT32_MAX rather than failing.
    SetRegistryText(HKEY_CURRENT_USER, kKey, "huge", "2: 99999999999");
    SetRegistryText(HKEY_CURRENT_USER, kKey, "float", "1: 2.25");
    // The tab ends the loaded string, unlike the spaces of x y z in the first test.
    SetRegistryText(HKEY_CURRENT_USER, kKey, "tab", "3: before\tafter");
    SetRegistryText(HKEY_CURRENT_USER, kKey, "unknownTag", "7: x");
    SetRegistryText(HKEY_CURRENT_USER, kKey, "noTag", "hello");
    SetRegistryText(HKEY_CURRENT_USER, kKey, "badInt", "2: many");
    SetRegistryText(HKEY_CURRENT_USER, kKey, "dword", "2: 5", REG_DWORD); // type not checked
    SetRegistryText(HKEY_CURRENT_USER, kKey, "tooLong", "3: " + std::string(197, 'q'));
    // The tag and space plus 196 characters make 199, the longest text that still loads.
    SetRegistryText(HKEY_CURRENT_USER, kKey, "longest", "3: " + std::string(196, 'q'));

    Node tree;
    // These two entries get values beforehand so the test can see that the unreadable texts leave
    // them unchanged.
    tree.Get("unknownTag") = 1;
    tree.Get("badInt") = 2;
    ASSERT_TRUE(tree.Load(HKEY_CURRENT_USER, kKey));
    EXPECT_EQ(tree.Get("hex").AsInt(), 16);
    EXPECT_EQ(tree.Get("octal").AsInt(), 8);
    EXPECT_EQ(tree.Get("negative").AsInt(), -42);
    EXPECT_EQ(tree.Get("huge").AsInt(), INT32_MAX);
    EXPECT_EQ(tree.Get("float").AsFloat(), 2.25f);
    EXPECT_EQ(tree.Get("tab").AsString(), "before");
    EXPECT_EQ(tree.Get("dword").AsInt(), 5);
    // Skipped texts leave the entries as they were.
    EXPECT_EQ(tree.Get("unknownTag").AsInt(), 1);
    EXPECT_EQ(tree.Get("badInt").AsInt(), 2);
    // A text without a tag is skipped without creating an entry of any type.
    EXPECT_FALSE(tree.Has("noTag", ValueType::Unset));
    EXPECT_FALSE(tree.Has("noTag", ValueType::String));
    // 200 characters do not fit the 199 a loaded text may have.
    EXPECT_FALSE(tree.Has("tooLong", ValueType::String));
    EXPECT_EQ(tree.Get("longest").AsString(), std::string(196, 'q'));
}

TEST(NodeRegistry, LoadMergesIntoTheExistingTree) {
    TestHome home;
    SetRegistryText(HKEY_CURRENT_USER, kKey, "ShowFPS", "2: 1");
    SetRegistryText(HKEY_CURRENT_USER, "Software\\VelmoraTest\\Tree\\Group", "Inside", "2: 4");

    Node tree;
    tree.Get("ShowFPS") = 0;
    tree.Get("Default") = 15;
    tree.Get("Group") = 3; // a leaf where the registry has a sub-key
    ASSERT_TRUE(tree.Load(HKEY_CURRENT_USER, kKey));
    EXPECT_EQ(tree.Get("ShowFPS").AsInt(), 1);
    // Load only merges: Default, which the registry lacks, keeps its value.
    EXPECT_EQ(tree.Get("Default").AsInt(), 15);
    // The registry's sub-key wins over the leaf 3, which becomes a Subtree.
    ASSERT_TRUE(tree.Has("Group", ValueType::Subtree));
    EXPECT_EQ(tree.Get("Group/Inside").AsInt(), 4);

    Node missing;
    // A missing key makes Load fail and leaves the tree empty.
    EXPECT_FALSE(missing.Load(HKEY_CURRENT_USER, "Software\\VelmoraTest\\Absent"));
    EXPECT_TRUE(missing.GetEntries().empty());
}

TEST(NodeRegistry, EmptyStringsAreNotSavedAndOtherValuesStay) {
    TestHome home;
    SetRegistryText(HKEY_CURRENT_USER, kKey, "Other", "2: 77");
    Node tree;
    tree.Get("Empty") = "";
    ASSERT_TRUE(tree.Save(HKEY_CURRENT_USER, kKey));
    std::string text;
    EXPECT_FALSE(GetRegistryText(HKEY_CURRENT_USER, kKey, "Empty", text));
    // Save leaves in place the values it has no entry for, instead of clearing the key.
    EXPECT_EQ(Stored(kKey, "Other"), "2: 77");

    Node before;
    before.Get("Empty") = "kept";
    // With no Empty value stored, Load keeps the entry's earlier text.
    ASSERT_TRUE(before.Load(HKEY_CURRENT_USER, kKey));
    EXPECT_EQ(before.Get("Empty").AsString(), "kept");
}

TEST(NodeRegistry, OverlongTextsAreCutAndOverlongNamesSkipped) {
    TestHome home;
    Node tree;
    // 300 characters come back cut to 188, so with the tag and space the stored text is 191 long.
    tree.Get("Long") = std::string(300, 'w');
    // A 200-character name is skipped; Save still reports success and the loaded tree holds only
    // Long and Short.
    tree.Get(std::string(200, 'n')) = 1;
    tree.Get("Short") = 1;
    ASSERT_TRUE(tree.Save(HKEY_CURRENT_USER, kKey));
    std::string stored = Stored(kKey, "Long");
    EXPECT_EQ(stored, "3: " + std::string(188, 'w'));

    Node loaded = LoadedFrom(kKey);
    EXPECT_EQ(loaded.Get("Long").AsString(), std::string(188, 'w'));
    EXPECT_EQ(loaded.Get("Short").AsInt(), 1);
    EXPECT_EQ(loaded.GetEntries().size(), 2u);
}

TEST(NodeRegistry, SaveReportsFailures) {
#ifdef _WIN32
    GTEST_SKIP() << "the system's registry takes control characters in key and value names";
#endif
    TestHome home;
    Node badSubtree;
    badSubtree.Get("bad\x01name/x") = 1; // control characters are not allowed in key names
    // A bad name in a sub-key path makes Save return false.
    EXPECT_FALSE(badSubtree.Save(HKEY_CURRENT_USER, kKey));

    Node badValue;
    badValue.Get("good") = 1;
    badValue.Get("bad\x02value") = 2;
    EXPECT_FALSE(badValue.Save(HKEY_CURRENT_USER, kKey));
    // Entries are ordered bytewise, so the bad name is written before good; good still being
    // stored shows that Save goes on after a failed value.
    EXPECT_EQ(Stored(kKey, "good"), "2: 1");
}
