// The effect script language: tokens, statements, values, entries and errors.
#include "Engine/Effects/EffectScript.h"
#include "Engine/Effects/ScriptTokenizer.h"

#include <d3d8types.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Pulls tokens until nextToken yields an empty string, which marks the end of text, so text of
// only whitespace or comments gives an empty vector.
std::vector<std::string> tokensOf(std::string_view text) {
    ScriptTokenizer tokens(text);
    std::vector<std::string> result;
    for (std::string token = tokens.nextToken(); !token.empty(); token = tokens.nextToken())
        result.push_back(token);
    return result;
}

// Parses a script that must hold exactly one technique.
Technique parseOne(std::string_view text, std::string* error = nullptr) {
    EffectScript script;
    const std::string errors = script.parseScript(text);
    if (error)
        *error = errors;
    // A technique count other than one is recorded as a failure but does not stop the test; the
    // first technique, or a default-constructed one when none was parsed, is still returned so
    // later checks can run.
    EXPECT_EQ(script.techniques().size(), 1u) << text;
    return script.techniques().empty() ? Technique() : script.techniques().front();
}

// The stage states of the only pass of a one-pass technique body.
std::vector<StageStateEntry> stageStatesOf(std::string_view body) {
    // The body is wrapped in a technique named t with a single pass p0, so it must be plain
    // statements with no unmatched braces of its own.
    const Technique technique = parseOne("tech t { pass p0 { " + std::string(body) + " } }");
    EXPECT_TRUE(technique.complete()) << body;
    std::vector<StageStateEntry> entries;
    // Entries are copied only when exactly one pass exists; any other pass count returns an empty
    // vector, which the caller's size checks then report.
    if (technique.passes().size() == 1) {
        for (const StageStateEntry& entry : technique.passes()[0].stageStates())
            entries.push_back(entry);
    }
    return entries;
}

// Expects the statement to give exactly one stage-state entry and returns its value; with no entry
// it returns a fixed fallback instead of indexing an empty vector, so the caller's comparison
// fails too.
DWORD singleStageValue(std::string_view statement) {
    const std::vector<StageStateEntry> entries = stageStatesOf(statement);
    EXPECT_EQ(entries.size(), 1u) << statement;
    return entries.empty() ? 0xdeadbeef : entries[0].value;
}

DWORD singleRenderValue(std::string_view statement) {
    const Technique technique = parseOne("tech t { pass p0 { " + std::string(statement) + " } }");
    // Unlike singleStageValue this does not require the technique to be complete; it only needs
    // one pass holding one render state, and ADD_FAILURE marks the test failed before the fallback
    // is returned.
    if (technique.passes().size() != 1 || technique.passes()[0].renderStates().size() != 1) {
        ADD_FAILURE() << statement;
        return 0xdeadbeef;
    }
    return technique.passes()[0].renderStates()[0].value;
}

} // namespace

// Letters and digits run together into one word, while every other non-space character is a token
// of its own. So "-1.5+" splits into five tokens, and an underscore splits an identifier in two,
// which is why ModulateAlpha_AddColor later fails to parse as one value.
TEST(ScriptTokenizer, SplitsWordsAndSingleCharacters) {
    EXPECT_EQ(tokensOf("TextureFactor=<ATF>;"),
              (std::vector<std::string>{"TextureFactor", "=", "<", "ATF", ">", ";"}));
    EXPECT_EQ(tokensOf("Modulate2x CameraSpaceReflectionVector\tCount3Projected\n2425393296"),
              (std::vector<std::string>{"Modulate2x", "CameraSpaceReflectionVector",
                                        "Count3Projected", "2425393296"}));
    EXPECT_EQ(
        tokensOf("ModulateAlpha_AddColor -1.5+"),
        (std::vector<std::string>{"ModulateAlpha", "_", "AddColor", "-", "1", ".", "5", "+"}));
    // Every listed whitespace character, including vertical tab and form feed, is skipped, leaving
    // no tokens.
    EXPECT_EQ(tokensOf(" \r\n\v\f\t"), std::vector<std::string>{});
}

// Only "//" starts a comment, and it runs to the next newline; a lone "/" is an ordinary token,
// and a comment at the very end of the text needs no newline.
TEST(ScriptTokenizer, SkipsLineCommentsOnly) {
    EXPECT_EQ(tokensOf("a // b c\nd//e\n//f\n// g\r\n h"),
              (std::vector<std::string>{"a", "d", "h"}));
    EXPECT_EQ(tokensOf("a / b"), (std::vector<std::string>{"a", "/", "b"}));
    EXPECT_EQ(tokensOf("a /"), (std::vector<std::string>{"a", "/"}));
    EXPECT_EQ(tokensOf("a // comment at the end"), std::vector<std::string>{"a"});
    // A comment longer than any line buffer still ends only at its newline.
    EXPECT_EQ(tokensOf("a //" + std::string(5000, 'x') + " y\nb"),
              (std::vector<std::string>{"a", "b"}));
}

// "t0{" needs no space, because the brace is its own token. The error string is preset to "unset"
// so the test proves parseOne replaced it with the empty string that means success.
TEST(ScriptParser, ParsesOneStageStateTechnique) {
    std::string error = "unset";
    const Technique technique = parseOne("tech t0{ pass p0 { ColorOp[0]=Modulate; } }", &error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(technique.name(), "t0");
    EXPECT_TRUE(technique.complete());
    ASSERT_EQ(technique.passes().size(), 1u);
    const Pass& pass = technique.passes()[0];
    ASSERT_EQ(pass.stageStates().size(), 1u);
    EXPECT_EQ(pass.stageStates()[0], (StageStateEntry{0, D3DTSS_COLOROP, D3DTOP_MODULATE}));
    EXPECT_EQ(pass.renderStates().size(), 0u);
    EXPECT_EQ(pass.textures().size(), 0u);
}

// The keywords tech and pass, the state names and the value names match in any case, while
// technique names keep the case they were written in.
TEST(ScriptParser, KeywordsIgnoreCaseButNamesKeepIt) {
    EffectScript script;
    EXPECT_EQ(script.parseScript("TECH A { PASS p0 { colorop[1]=modulate; } }"
                                 "Tech b { Pass p0 { COLOROP[1]=MODULATE; } }"
                                 "tech C { pass p0 { ColorOp[1]=Modulate; } }"),
              "");
    ASSERT_EQ(script.techniques().size(), 3u);
    const char* names[] = {"A", "b", "C"};
    for (size_t i = 0; i < 3; ++i) {
        const Technique& technique = script.techniques()[i];
        EXPECT_EQ(technique.name(), names[i]);
        ASSERT_EQ(technique.passes().size(), 1u);
        ASSERT_EQ(technique.passes()[0].stageStates().size(), 1u);
        EXPECT_EQ(technique.passes()[0].stageStates()[0],
                  (StageStateEntry{1, D3DTSS_COLOROP, D3DTOP_MODULATE}));
    }

    // Placeholder names are case-sensitive, so diff and Diff become two variables; a name not
    // found gives variableIndex equal to variableCount (here 2), and findVariable gives nullptr.
    Technique technique = parseOne("tech t { pass p0 { Texture[0]=<diff>; TEXTURE[1]=<Diff>; } }");
    ASSERT_EQ(technique.variableCount(), 2u);
    EXPECT_EQ(technique.variableIndex("diff"), 0u);
    EXPECT_EQ(technique.variableIndex("Diff"), 1u);
    EXPECT_EQ(technique.variableIndex("DIFF"), 2u);
    EXPECT_EQ(technique.findVariable("DIFF"), nullptr);
}

// A value name is looked up in the table for the state being set, so the same word can give
// different numbers, as Disable does for ColorOp and for TextureTransformFlags.
TEST(ScriptParser, ResolvesValuesByState) {
    EXPECT_EQ(singleStageValue("ColorOp[0]=Disable;"), D3DTOP_DISABLE);
    EXPECT_EQ(singleStageValue("TextureTransformFlags[0]=Disable;"), D3DTTFF_DISABLE);
    EXPECT_EQ(singleStageValue("TextureTransformFlags[0]=count3projected;"), 259u);
    EXPECT_EQ(singleStageValue("TexCoordIndex[2]=CameraSpaceReflectionVector;"), 0x30000u);
    EXPECT_EQ(singleStageValue("AddressV[0]=True;"), 1u); // render-state row of the same number
    EXPECT_EQ(singleStageValue("ColorOp[0]=Zero;"), 0u);  // no row for this state
    EXPECT_EQ(singleRenderValue("SrcBlend=Zero;"), D3DBLEND_ZERO);
    EXPECT_EQ(singleRenderValue("CullMode=none;"), D3DCULL_NONE);
    EXPECT_EQ(singleRenderValue("ZEnable=usew;"), D3DZB_USEW);
}

// A value that is not a known name is read from its leading decimal digits: 12ab gives 12, a word
// with no leading digits gives 0, and digits beyond 32 bits wrap, so 4294967297 (2^32 + 1) becomes
// 1. The stage index in brackets is read the same way, so [3x] selects stage 3.
TEST(ScriptParser, ReadsUnknownValuesAsUnsignedDecimals) {
    EXPECT_EQ(singleRenderValue("TextureFactor=2425393296;"), 0x90909090u);
    EXPECT_EQ(singleRenderValue("TextureFactor=4294967297;"), 1u); // wraps modulo 2^32
    EXPECT_EQ(singleRenderValue("Ambient=12ab;"), 12u);
    EXPECT_EQ(singleRenderValue("Ambient=Bright;"), 0u);
    const std::vector<StageStateEntry> entries = stageStatesOf("MagFilter[3x]=2;");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0], (StageStateEntry{3, D3DTSS_MAGFILTER, 2}));
}

// An entry is added only when the pass has no entry with the same stage, state and value; a
// different value or a different stage makes a new entry.
TEST(ScriptParser, ReusesIdenticalEntriesAndKeepsDifferingOnes) {
    EXPECT_EQ(stageStatesOf("ColorOp[0]=Modulate; ColorOp[0]=Modulate;").size(), 1u);
    EXPECT_EQ(stageStatesOf("ColorOp[0]=Modulate; ColorOp[0]=Add;"),
              (std::vector<StageStateEntry>{{0, D3DTSS_COLOROP, D3DTOP_MODULATE},
                                            {0, D3DTSS_COLOROP, D3DTOP_ADD}}));
    EXPECT_EQ(stageStatesOf("ColorOp[0]=Modulate; ColorOp[1]=Modulate;").size(), 2u);

    // A placeholder reuses the entry an identical literal made.
    const Technique technique =
        parseOne("tech t { pass p0 { TexCoordIndex[1]=0; TexCoordIndex[1]=<X>; "
                 "Texture[1]=NULL; Texture[1]=<T>; } }");
    ASSERT_EQ(technique.passes().size(), 1u);
    // The placeholder <X> matches TexCoordIndex[1]=0 because a placeholder starts at value 0, and
    // <T> likewise matches the NULL texture, so both variables point at entry 0 instead of adding
    // entries.
    EXPECT_EQ(technique.passes()[0].stageStates().size(), 1u);
    EXPECT_EQ(technique.passes()[0].textures().size(), 1u);
    EXPECT_EQ(technique.findVariable("X")->entryIndex(), 0u);
    EXPECT_EQ(technique.findVariable("T")->entryIndex(), 0u);
}

// Each placeholder becomes a variable whose kind follows its statement: render state, texture or
// stage state. Variables are numbered in order of first appearance across passes, and each records
// its pass and the index of its entry in that pass's list.
TEST(ScriptParser, BuildsVariablesOfEachKind) {
    Technique technique = parseOne("tech t {\n"
                                   "  pass p0 { TextureFactor=<ATF>; Texture[1]=<Diff>; }\n"
                                   "  pass p1 { ColorOp[0]=Add; TexCoordIndex[2]=<DTCC>; }\n"
                                   "}");
    ASSERT_TRUE(technique.complete());
    ASSERT_EQ(technique.variableCount(), 3u);

    const EffectVariable* atf = technique.findVariable(size_t{0});
    EXPECT_EQ(atf->name(), "ATF");
    EXPECT_EQ(atf->kind(), EffectVariableKind::RenderState);
    EXPECT_EQ(atf->passIndex(), 0u);
    EXPECT_EQ(static_cast<const RenderStateVariable*>(atf)->state(), D3DRS_TEXTUREFACTOR);

    const EffectVariable* diff = technique.findVariable("Diff");
    EXPECT_EQ(diff->kind(), EffectVariableKind::Texture);
    EXPECT_EQ(static_cast<const TextureVariable*>(diff)->stage(), 1u);

    const EffectVariable* dtcc = technique.findVariable("DTCC");
    EXPECT_EQ(dtcc->kind(), EffectVariableKind::StageState);
    EXPECT_EQ(dtcc->passIndex(), 1u);
    // The index is 1 because ColorOp[0]=Add already took index 0 in pass p1's stage-state list.
    EXPECT_EQ(dtcc->entryIndex(), 1u);
    EXPECT_EQ(static_cast<const StageStateVariable*>(dtcc)->stage(), 2u);
    EXPECT_EQ(static_cast<const StageStateVariable*>(dtcc)->state(), D3DTSS_TEXCOORDINDEX);

    // Placeholders start at 0; setting them overwrites their entry only.
    EXPECT_EQ(technique.passes()[0].renderStates()[0], (RenderStateEntry{60, 0}));
    // setStateVariable takes a variable number: 0 is ATF, 1 is Diff and 2 is DTCC, in order of
    // appearance.
    technique.setStateVariable(0, 0x80000000);
    technique.setStateVariable(2, 1);
    technique.setStateVariable(1, 7);         // a texture variable ignores state values
    technique.setStateVariable(3, 9);         // beyond the list: nothing
    technique.setTextureVariable(0, nullptr); // not a texture variable: nothing
    EXPECT_EQ(technique.passes()[0].renderStates()[0], (RenderStateEntry{60, 0x80000000}));
    EXPECT_EQ(technique.passes()[1].stageStates()[1],
              (StageStateEntry{2, D3DTSS_TEXCOORDINDEX, 1}));
    EXPECT_EQ(technique.passes()[1].stageStates()[0],
              (StageStateEntry{0, D3DTSS_COLOROP, D3DTOP_ADD}));
    // Besides writing into its entry, the stage-state variable keeps the last value set on it.
    EXPECT_EQ(static_cast<const StageStateVariable*>(technique.findVariable("DTCC"))->lastValue(),
              1u);
    // The texture entry made by <Diff> still holds a null texture, because neither call above
    // changed it.
    EXPECT_EQ(technique.passes()[0].textures()[0], (TextureEntry{1, nullptr}));

    // A copy owns its own variables and entries.
    Technique copy = technique;
    copy.setStateVariable(0, 5);
    EXPECT_EQ(copy.passes()[0].renderStates()[0].value, 5u);
    EXPECT_EQ(technique.passes()[0].renderStates()[0].value, 0x80000000u);
    EXPECT_NE(copy.findVariable("ATF"), technique.findVariable("ATF"));
    // The copied variable still reports its concrete kind, so copying keeps each variable's type.
    EXPECT_EQ(copy.findVariable("DTCC")->kind(), EffectVariableKind::StageState);
}

// Text between the pass name and its opening brace, such as AlphaRef=128, adds nothing, while
// statements inside an extra brace pair still count. Pass p1 has no braces at all and still parses
// without error, adding no entries.
TEST(ScriptParser, SkipsUnknownWordsAndCountsBracesOnly) {
    std::string error = "unset";
    const Technique technique =
        parseOne("tech t { pass p0 AlphaRef=128; { { ColorOp[0]=Add; } ZFunc=4; } "
                 "pass p1 Foo Bar ; }",
                 &error);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(technique.complete());
    ASSERT_EQ(technique.passes().size(), 2u);
    EXPECT_EQ(technique.passes()[0].stageStates().size(), 1u);
    EXPECT_EQ(technique.passes()[0].renderStates().size(), 1u);
    EXPECT_EQ(technique.passes()[1].stageStates().size(), 0u);

    // Outside a technique, anything other than tech is skipped without error, stray braces
    // included, and words after the last technique are ignored.
    EffectScript script;
    EXPECT_EQ(script.parseScript("garbage ; { } tech a { } more words"), "");
    ASSERT_EQ(script.techniques().size(), 1u);
    EXPECT_TRUE(script.techniques()[0].complete());
}

// Each missing punctuation mark produces an error naming the expected token in quotes and leaves
// the technique incomplete. Foo=Texture fails at "[" because the word Texture is still read as the
// start of a texture statement, and ModulateAlpha_AddColor fails at ";" because the tokenizer
// stops the value at the underscore.
TEST(ScriptParser, ReportsEachMissingPunctuation) {
    struct Case {
        const char* body;
        const char* error;
    };
    const Case cases[] = {
        {"tech t pass", "\"{\" not found"},
        {"tech t { pass p0 { ColorOp 0]=Add; } }", "\"[\" not found"},
        {"tech t { pass p0 { ColorOp[0=Add; } }", "\"]\" not found"},
        {"tech t { pass p0 { ColorOp[0] Add; } }", "\"=\" not found"},
        {"tech t { pass p0 { ZEnable True; } }", "\"=\" not found"},
        {"tech t { pass p0 { ZEnable=True } }", "\";\" not found"},
        {"tech t { pass p0 { TextureFactor=<ATF; } }", "\">\" not found"},
        {"tech t { pass p0 { Texture[0]=<Diff; } }", "\">\" not found"},
        {"tech t { pass p0 { Texture[0]=NULL } }", "\";\" not found"},
        {"tech t { pass p0 { Foo=Texture; } }", "\"[\" not found"},
        {"tech t { pass p0 { ColorOp[0]=ModulateAlpha_AddColor; } }", "\";\" not found"},
    };
    for (const Case& c : cases) {
        std::string error;
        const Technique technique = parseOne(c.body, &error);
        EXPECT_EQ(error, c.error) << c.body;
        EXPECT_FALSE(technique.complete()) << c.body;
    }
}

TEST(ScriptParser, KeepsWhatWasBuiltBeforeAnErrorAndResumesAtNextTech) {
    EffectScript script;
    const std::string errors =
        script.parseScript("tech a { pass p0 { ColorOp[0]=Add; TextureFactor=<ATF> ColorOp[1]"
                           "=Add; } tech inside } }\n"
                           "tech b { pass p0 { } }\n"
                           "tech c { pass p0 { ZEnable True; } }");
    // Errors are joined by newlines in the order they occur. The first is the missing ";" after
    // <ATF>, the second is "tech inside" followed by "}", and the third is ZEnable with no "=";
    // tech b parses cleanly in between.
    EXPECT_EQ(errors, "\";\" not found\n\"{\" not found\n\"=\" not found");
    ASSERT_EQ(script.techniques().size(), 4u);
    const Technique& a = script.techniques()[0];
    EXPECT_EQ(a.name(), "a");
    EXPECT_FALSE(a.complete());
    ASSERT_EQ(a.passes().size(), 1u);
    EXPECT_EQ(a.passes()[0].stageStates().size(), 1u);
    // ATF's render-state entry and variable were created before the missing ";" was found, so both
    // remain in the partial technique.
    EXPECT_EQ(a.passes()[0].renderStates().size(), 1u);
    EXPECT_EQ(a.variableCount(), 1u);
    // Skipping resumed at the "tech" inside the broken technique, whose name is
    // then followed by "}" instead of "{".
    EXPECT_EQ(script.techniques()[1].name(), "inside");
    EXPECT_FALSE(script.techniques()[1].complete());
    EXPECT_TRUE(script.techniques()[2].complete());
    EXPECT_FALSE(script.techniques()[3].complete());
}

// Running out of text at any point, even right after tech, is reported as an error, yet a
// technique object is still produced and marked incomplete.
TEST(ScriptParser, LeavesTechniqueIncompleteAtEndOfText) {
    const char* texts[] = {"tech t { pass p0 { ColorOp[0]=Add; }",
                           "tech t { pass p0 { ColorOp[0]=Add;", "tech t { pass p0 { ColorOp[",
                           "tech t", "tech"};
    for (const char* text : texts) {
        std::string error;
        const Technique technique = parseOne(text, &error);
        EXPECT_FALSE(technique.complete()) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

// State and texture statements must come inside a pass; one placed directly in the technique body
// fails with "pass" not found, and no pass is created.
TEST(ScriptParser, RejectsStatementsBeforeTheFirstPass) {
    const char* texts[] = {"tech t { ColorOp[0]=Add; pass p0 { } }",
                           "tech t { TextureFactor=1; pass p0 { } }",
                           "tech t { Texture[0]=NULL; pass p0 { } }"};
    for (const char* text : texts) {
        std::string error;
        const Technique technique = parseOne(text, &error);
        EXPECT_EQ(error, "\"pass\" not found") << text;
        EXPECT_FALSE(technique.complete()) << text;
        EXPECT_TRUE(technique.passes().empty()) << text;
    }
}

// Comments may sit between any two tokens of a statement, and a statement inside a comment, like
// Texture[0]=<Hidden>, creates no variable.
TEST(ScriptParser, IgnoresCommentsBetweenTokens) {
    std::string error = "unset";
    const Technique technique = parseOne("// leading\n"
                                         "tech t0 // name\n"
                                         "{ pass p0 { ColorOp[0] // stage\n"
                                         "= // value follows\n"
                                         "Add; // Texture[0]=<Hidden>;\n"
                                         "} }",
                                         &error);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(technique.complete());
    ASSERT_EQ(technique.passes().size(), 1u);
    EXPECT_EQ(technique.passes()[0].stageStates()[0],
              (StageStateEntry{0, D3DTSS_COLOROP, D3DTOP_ADD}));
    EXPECT_EQ(technique.variableCount(), 0u);
}
