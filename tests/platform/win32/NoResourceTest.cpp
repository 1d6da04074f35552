// A program that links no resource library.
#include <windows.h>

#include <gtest/gtest.h>

TEST(NoResourceTest, NothingIsFound) {
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCE(121), "CONTROLFILE"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
}
