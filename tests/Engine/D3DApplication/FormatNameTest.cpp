/*
 * Checks that D3DFormatName gives a defined format's name, and "UNKNOWN FORMAT" for values it does
 * not name.
 */
#include "Engine/D3DApplication/D3DFormatName.h"

#include <gtest/gtest.h>

TEST(D3DFormatName, ValuesOutsideTheHeadersHaveNoName) {
    EXPECT_STREQ(D3DFormatName(D3DFMT_D24X4S4), "D3DFMT_D24X4S4");
    EXPECT_STREQ(D3DFormatName(D3DFORMAT(12345)), "UNKNOWN FORMAT");
    EXPECT_STREQ(D3DFormatName(D3DFORMAT(MAKEFOURCC('D', 'X', 'T', '6'))), "UNKNOWN FORMAT");
}
