// The keyword tables: every state name with its number in lookup order, and
// the value rows whose choice depends on the state.
#include "Engine/Effects/StateNameTable.h"
#include "Engine/Effects/ValueKeywords.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Rows = std::vector<std::pair<std::string, DWORD>>;

// The table is flattened into name and state pairs in table order, so the comparisons below check
// both the contents and the order.
Rows rowsOf(const StateNameTable& table) {
    Rows rows;
    for (const StateNameRow& row : table.rows())
        rows.emplace_back(row.name, row.state);
    return rows;
}

// The value a word gives for a state, or a marker when no row matches.
DWORD keyword(const char* word, DWORD state) {
    const ValueKeywordRow* row = ValueKeywords().find(word, state);
    // A row is looked up by word and state together; with no row, the marker is returned so a test
    // can tell "no match" from any real value such as 0.
    return row ? row->value : 0xdeadbeef;
}

} // namespace

TEST(KeywordTables, HoldEveryStateNameUpperCasedInOrder) {
    // The order is lookup order, not numeric. Among the stage states, ADDRESSW (25) comes before
    // MAGFILTER (16).
    EXPECT_EQ(rowsOf(RenderStateNames()),
              (Rows{{"ZENABLE", 7},         {"ZWRITEENABLE", 14},  {"ALPHATESTENABLE", 15},
                    {"SRCBLEND", 19},       {"DESTBLEND", 20},     {"CULLMODE", 22},
                    {"ZFUNC", 23},          {"ALPHAFUNC", 25},     {"ALPHABLENDENABLE", 27},
                    {"SPECULARENABLE", 29}, {"ZVISIBLE", 30},      {"ZBIAS", 47},
                    {"RANGEFOGENABLE", 48}, {"TEXTUREFACTOR", 60}, {"WRAP0", 128},
                    {"WRAP1", 129},         {"WRAP2", 130},        {"CLIPPING", 136},
                    {"LIGHTING", 137},      {"AMBIENT", 139},      {"BLENDOP", 171}}));
    EXPECT_EQ(rowsOf(StageStateNames()), (Rows{{"COLOROP", 1},
                                               {"COLORARG1", 2},
                                               {"COLORARG2", 3},
                                               {"ALPHAOP", 4},
                                               {"ALPHAARG1", 5},
                                               {"ALPHAARG2", 6},
                                               {"TEXCOORDINDEX", 11},
                                               {"ADDRESSU", 13},
                                               {"ADDRESSV", 14},
                                               {"ADDRESSW", 25},
                                               {"MAGFILTER", 16},
                                               {"MINFILTER", 17},
                                               {"MIPFILTER", 18},
                                               {"TEXTURETRANSFORMFLAGS", 24}}));
    EXPECT_EQ(RenderStateNames().find("ALPHAREF"), nullptr);
    // "ZEnable" finds nothing while "ZENABLE" is listed, so lookups do not fold case themselves.
    EXPECT_EQ(RenderStateNames().find("ZEnable"), nullptr); // lookups take upper-cased tokens
}

TEST(KeywordTables, HoldEveryValueWordUpperCased) {
    const std::vector<ValueKeywordRow>& rows = ValueKeywords().rows();
    EXPECT_EQ(rows.size(), 96u);
    for (const ValueKeywordRow& row : rows) {
        for (char c : row.word)
            EXPECT_FALSE(c >= 'a' && c <= 'z') << row.word;
    }
    // A word with no lower-case letter still has to be valid for the given state: USEW gives 2 for
    // state 7.
    EXPECT_EQ(keyword("USEW", 7), 2u);
    EXPECT_EQ(keyword("NONE", 22), 1u);
}

TEST(KeywordTables, FirstRowForTheStateWins) {
    // DISABLE: the transform-flags row comes before the operation row.
    EXPECT_EQ(keyword("DISABLE", 24), 0u);
    EXPECT_EQ(keyword("DISABLE", 1), 1u);
    EXPECT_EQ(keyword("DISABLE", 4), 1u);
    EXPECT_EQ(keyword("DISABLE", 137), 1u);
    // TRUE: per-state rows, matched as plain numbers across state kinds.
    EXPECT_EQ(keyword("TRUE", 7), 1u);
    EXPECT_EQ(keyword("FALSE", 7), 0u);
    EXPECT_EQ(keyword("TRUE", 27), 1u);
    EXPECT_EQ(keyword("TRUE", 137), 1u);
    // State 14 is both the ZWRITEENABLE render state and the ADDRESSV stage state. Rows match the
    // number only, so the TRUE row for 14 serves both.
    EXPECT_EQ(keyword("TRUE", 14), 1u); // also AddressV
    // TEXTUREFACTOR (60) has no TRUE row, so there is no match.
    EXPECT_EQ(keyword("TRUE", 60), 0xdeadbeefu);
    // Blend factors only for the two blend states.
    EXPECT_EQ(keyword("ZERO", 19), 1u);
    EXPECT_EQ(keyword("BOTHINVSRCALPHA", 20), 13u);
    EXPECT_EQ(keyword("ZERO", 1), 0xdeadbeefu);
    // Words for any state.
    EXPECT_EQ(keyword("WRAP", 13), 1u);
    // Words valid for any state match even a number no table holds, such as 999.
    EXPECT_EQ(keyword("WRAP", 999), 1u);
    EXPECT_EQ(keyword("CLAMP", 25), 3u);
    EXPECT_EQ(keyword("LERP", 1), 26u);
    EXPECT_EQ(keyword("MODULATEALPHA_ADDCOLOR", 1), 18u);
    EXPECT_EQ(keyword("TFACTOR", 6), 3u);
    EXPECT_EQ(keyword("SELECTMASK", 2), 15u);
    // Coordinate sources only for TexCoordIndex.
    EXPECT_EQ(keyword("CAMERASPACEPOSITION", 11), 0x20000u);
    // Coordinate sources match only state 11; for 24 there is no match, while 24 has its own words
    // such as COUNT3PROJECTED.
    EXPECT_EQ(keyword("CAMERASPACEPOSITION", 24), 0xdeadbeefu);
    EXPECT_EQ(keyword("COUNT3PROJECTED", 24), 259u);
}

TEST(KeywordTables, ResolveFallsBackToDecimal) {
    // resolveValue upper-cases its word before the lookup, so "selectarg1" finds SELECTARG1 for
    // state 1.
    EXPECT_EQ(resolveValue("selectarg1", 1), 2u);
    // ZERO has no row for state 1, so "Zero" falls back to reading decimal digits. With none, the
    // result is 0.
    EXPECT_EQ(resolveValue("Zero", 1), 0u);
    // The decimal value is above the signed 32-bit range but still fits a DWORD.
    EXPECT_EQ(resolveValue("2425393296", 60), 0x90909090u);
    // Decimal parsing stops at the first non-digit: "12ab" gives 12.
    EXPECT_EQ(resolveValue("12ab", 60), 12u);
}
