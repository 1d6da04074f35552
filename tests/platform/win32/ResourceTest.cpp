// Resources linked from resources/test.list.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Reads the whole file in binary mode so the bytes compare exactly with the resource, zero bytes
// and line endings included; a file that cannot be opened gives an empty string.
std::string SourceFile(const char* name) {
    std::ifstream in(std::string(VELMORA_TEST_RESOURCE_DIR) + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Copies exactly SizeofResource bytes, so embedded zero bytes survive, and makes the copy before
// FreeResource so the returned string does not depend on the loaded block.
std::string Bytes(HRSRC found) {
    HGLOBAL loaded = LoadResource(nullptr, found);
    EXPECT_NE(loaded, nullptr);
    const char* data = static_cast<const char*>(LockResource(loaded));
    EXPECT_NE(data, nullptr);
    DWORD size = SizeofResource(nullptr, found);
    std::string bytes(data, size);
    // Reads one byte past the data: the block is expected to end with a terminating zero even when
    // its size is 0.
    EXPECT_EQ(data[size], 0) << "a zero byte follows the data";
    FreeResource(loaded);
    return bytes;
}

TEST(ResourceTest, FoundByIdAndTypeWithTheFileContent) {
    // The module handle of this program; the later lookups pass nullptr instead and must reach the
    // same resources.
    HRSRC found = FindResourceA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(101), "TESTDATA");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Bytes(found), SourceFile("hello.txt"));
    // The same resource through "#101" and another spelling of the type.
    EXPECT_EQ(FindResourceA(nullptr, "#101", "testData"), found);

    // Made by the build from the same file.
    HRSRC generated = FindResourceA(nullptr, MAKEINTRESOURCE(103), "TESTDATA");
    ASSERT_NE(generated, nullptr);
    EXPECT_EQ(Bytes(generated), SourceFile("hello.txt"));

    // Id 102 exists with no content: it must still be found, report size 0 and give a readable
    // pointer.
    HRSRC empty = FindResourceA(nullptr, MAKEINTRESOURCE(102), "TESTDATA");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SizeofResource(nullptr, empty), 0u);
    EXPECT_EQ(Bytes(empty), "");
}

TEST(ResourceTest, NamedResourcesAndNumberedTypes) {
    HRSRC named = FindResourceA(nullptr, "logo", "TESTDATA");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(Bytes(named), SourceFile("blob.bin"));
    // Both the id and the type are numbers here; their string forms "#7" and "#10" must give the
    // same handle.
    HRSRC numbered = FindResourceA(nullptr, MAKEINTRESOURCE(7), MAKEINTRESOURCE(10));
    ASSERT_NE(numbered, nullptr);
    EXPECT_EQ(Bytes(numbered), SourceFile("blob.bin"));
    EXPECT_EQ(FindResourceA(nullptr, "#7", "#10"), numbered);
}

TEST(ResourceTest, MissingResourcesSayWhatIsMissing) {
    // Cleared first so a stale error code cannot satisfy the checks; the two failures must be told
    // apart, a missing name in a known type and an unknown type.
    SetLastError(0);
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCE(121), "TESTDATA"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCE(101), "CONTROLFILE"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
    // An id as a number does not match a name, nor a name a number.
    EXPECT_EQ(FindResourceA(nullptr, "101", "TESTDATA"), nullptr);
    EXPECT_EQ(FindResourceA(nullptr, "#", "TESTDATA"), nullptr);
    EXPECT_EQ(FindResourceA(nullptr, "#99999", "TESTDATA"), nullptr);
    EXPECT_EQ(FindResourceA(nullptr, nullptr, "TESTDATA"), nullptr);
    // Handles that did not come from FindResourceA are refused.
    int notAResource = 0;
    EXPECT_EQ(LoadResource(nullptr, reinterpret_cast<HRSRC>(&notAResource)), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
    EXPECT_EQ(LockResource(nullptr), nullptr);
}

} // namespace
