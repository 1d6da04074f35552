// Every technique text: each script parses into exactly the techniques of
// its listing, complete and with the listed passes, and each pass holds
// exactly the entries and placeholders the listing describes.
//
// The listings use a compact notation per pass: "render states X=V, ..." and
// "stage n: item; item; ..." sections separated by ". ". Items are
// "colour Op(A1, A2)", "colour SelectArg1(A)", "colour SelectArg2(A)",
// "colour Disable", the same with "alpha", "texture <Var>", "texture none"
// and "Name=V". The test expands them into script statements.
#include "Engine/Effects/EffectScript.h"
#include "Engine/Effects/Scripts/CDiffuseLightEnvironmentEffectScript.h"
#include "Engine/Effects/Scripts/DiffuseAlphaEffectScript.h"
#include "Engine/Effects/Scripts/DiffuseEffectScript.h"
#include "Engine/Effects/Scripts/DiffuseEnvironmentAlphaEffectScript.h"
#include "Engine/Effects/Scripts/DiffuseEnvironmentEffectScript.h"
#include "Engine/Effects/Scripts/DiffuseLightEffectScript.h"
#include "Engine/Effects/Scripts/DiffuseProjectionEffectScript.h"
#include "Engine/Effects/Scripts/DiffuseProjectionEnvironmentAlphaEffectScript.h"
#include "Engine/Effects/Scripts/EnvironmentEffectScript.h"
#include "Engine/Effects/Scripts/PondDiffuseEffectScript.h"
#include "Engine/Effects/Scripts/ReflectRefractEffectScript.h"

#include <d3d8types.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// Readable entries in failure messages.
void PrintTo(const RenderStateEntry& e, std::ostream* os) {
    *os << "RS(" << e.state << ", " << e.value << ")";
}
// gtest finds PrintTo overloads through argument-dependent lookup, which is why these sit outside
// the anonymous namespace; with them, a failing comparison of entries or entry vectors prints
// tagged fields instead of raw bytes.
void PrintTo(const StageStateEntry& e, std::ostream* os) {
    *os << "TSS(" << e.stage << ", " << e.state << ", " << e.value << ")";
}
void PrintTo(const TextureEntry& e, std::ostream* os) {
    *os << "TEX(" << e.stage << ", " << e.texture << ")";
}

namespace {

// One technique as listed: its name and one notation string per pass, in pass order;
// expandTechnique names the passes p0, p1 and so on from this order.
struct ListedTechnique {
    const char* name;
    std::vector<const char*> passes;
};

// effectClass only labels failures through SCOPED_TRACE; techniques must match the parsed script
// in both count and order, because the test walks both by index.
struct ListedScript {
    const char* effectClass;
    std::string_view script;
    std::vector<ListedTechnique> techniques;
};

// The looks as built. Two of them keep the alpha test working: the blend
// passes of the environment-alpha techniques leave it on, and the reflection
// alone takes its alpha from the cube map.
const std::vector<ListedScript>& listings() {
    // Built once, on first call, as a function-local static. Each notation string is expanded into
    // statements and parsed, and the entry lists are compared as ordered vectors, so the items of
    // a listing must appear in the same order as the matching statements of the real script.
    static const std::vector<ListedScript> table{
        {"DiffuseEffect",
         kDiffuseEffectScript,
         {
             {"t0",
              {"render states TextureFactor=<ATF>. stage 0: colour Modulate(Texture, Diffuse); "
               "alpha Modulate(Texture, TFactor); texture <Diff>; TexCoordIndex=<DTCC>. stage 1: "
               "colour Disable; alpha Disable; texture none."}},
             {"t1",
              {"stage 0: colour SelectArg1(Texture); alpha SelectArg1(Texture); texture <Diff>; "
               "TexCoordIndex=<DTCC>. stage 1: colour Modulate(Diffuse, Current); alpha "
               "Modulate(Current, TFactor); texture none. stage 2: colour Disable; alpha "
               "Disable."}},
             {"t2",
              {"stage 0: colour SelectArg1(Texture); alpha SelectArg1(Texture); texture <Diff>; "
               "TexCoordIndex=<DTCC>. stage 1: colour Modulate(Diffuse, Current); alpha "
               "SelectArg2(Current); texture none. stage 2: colour Disable; alpha Disable."}},
             {"atirage128",
              {"render states TextureFactor=<ATF>. stage 0: colour SelectArg1(Texture); alpha "
               "SelectArg1(Texture); texture <Diff>; TexCoordIndex=<DTCC>. stage 1: colour "
               "Disable; alpha Disable; texture none."}},
         }},
        {"DiffuseAlphaEffect",
         kDiffuseAlphaEffectScript,
         {
             {"t0",
              {"render states TextureFactor=<ATF>. stage 0: colour Modulate(Texture, Diffuse); "
               "alpha SelectArg1(TFactor); texture <Diff>; TexCoordIndex=<DTCC>. stage 1: colour "
               "SelectArg2(Current); alpha Modulate(Texture, Current); texture <Alpha>; "
               "TexCoordIndex=<ATCC>. stage 2: colour Disable; alpha Disable."}},
             {"t1",
              {"stage 0: colour SelectArg1(Texture); alpha SelectArg1(Texture); texture <Diff>; "
               "TexCoordIndex=<DTCC>. stage 1: colour SelectArg2(Current); alpha "
               "SelectArg1(Texture); texture <Alpha>; TexCoordIndex=<ATCC>. stage 2: colour "
               "Modulate(Diffuse, Current); alpha SelectArg2(Current). stage 3: colour Disable; "
               "alpha Disable."}},
             {"atirage128",
              {"render states TextureFactor=<ATF>. stage 0: colour Modulate(Texture, Diffuse); "
               "alpha SelectArg2(TFactor); texture <Diff>; TexCoordIndex=<DTCC>. stage 1: colour "
               "SelectArg2(Current); alpha Modulate(Texture, Current); texture <Alpha>; "
               "TexCoordIndex=<ATCC>. stage 2: colour Disable; alpha Disable."}},
             {"tnotsupported",
              {"stage 0: colour Disable; alpha Disable; texture none. stage 1: colour Disable; "
               "alpha Disable; texture none."}},
         }},
        {"DiffuseLightEffect",
         kDiffuseLightEffectScript,
         {
             {"t0",
              {"render states TextureFactor=<ATF>. stage 0: colour Modulate(Texture, Diffuse); "
               "alpha Modulate(Texture, TFactor); texture <Diff>; TexCoordIndex=<DTCC>. stage 1: "
               "colour Modulate2x(Texture, Current); alpha SelectArg2(Current); texture <Light>; "
               "TexCoordIndex=<LTCC>. stage 2: colour Disable; alpha Disable."}},
             {"t1",
              {"stage 0: colour SelectArg1(Texture); alpha SelectArg1(Texture); texture <Diff>; "
               "TexCoordIndex=<DTCC>. stage 1: colour Modulate2x(Texture, Current); alpha "
               "SelectArg2(Current); texture <Light>; TexCoordIndex=<LTCC>. stage 2: colour "
               "Modulate(Diffuse, Current); alpha SelectArg2(Current). stage 3: colour Disable; "
               "alpha Disable."}},
             {"t2",
              {"stage 0: colour SelectArg1(Texture); alpha SelectArg1(Texture); texture <Diff>; "
               "TexCoordIndex=<DTCC>. stage 1: colour Modulate(Texture, Current); alpha "
               "SelectArg2(Current); texture <Light>; TexCoordIndex=<LTCC>. stage 2: colour "
               "Modulate(Diffuse, Current); alpha SelectArg2(Current). stage 3: colour Disable; "
               "alpha Disable."}},
             {"atirage128",
              {"render states TextureFactor=<ATF>. stage 0: colour SelectArg1(Texture); alpha "
               "SelectArg1(Texture); texture <Diff>; TexCoordIndex=<DTCC>. stage 1: colour "
               "Disable; alpha Disable; texture none."}},
         }},
        {"DiffuseEnvironmentEffect",
         kDiffuseEnvironmentEffectScript,
         {
             {"t0",
              {"render states TextureFactor=<ATF>. stage 0: colour Modulate(Texture, Diffuse); "
               "alpha SelectArg1(Texture); AlphaArg2=TFactor; texture <Diff>; "
               "TexCoordIndex=<DTCC>. stage 1: colour Modulate2x(Texture, Current); alpha "
               "SelectArg2(Current); texture <Env>; TexCoordIndex=CameraSpaceReflectionVector; "
               "TextureTransformFlags=Count3. stage 2: colour Disable; alpha Disable."}},
             {"t1",
              {"render states TextureFactor=<ATF>. stage 0: colour Modulate(Texture, Diffuse); "
               "alpha SelectArg1(Texture); AlphaArg2=TFactor; texture <Diff>; "
               "TexCoordIndex=<DTCC>. stage 1: colour Modulate2x(Texture, Current); alpha "
               "SelectArg2(Current); texture <Env>; TexCoordIndex=CameraSpaceNormal; "
               "TextureTransformFlags=Count2. stage 2: colour Disable; alpha Disable."}},
             {"t2",
              {"render states TextureFactor=<ATF>. stage 0: colour SelectArg1(Texture); alpha "
               "SelectArg1(Texture); texture <Diff>; TexCoordIndex=<DTCC>. stage 1: colour "
               "Disable; alpha Disable."}},
         }},
        {"EnvironmentEffect",
         kEnvironmentEffectScript,
         {
             {"t0",
              {"stage 0: colour Modulate2x(Texture, Current); alpha SelectArg1(Texture); texture "
               "<Env>; TexCoordIndex=CameraSpaceReflectionVector; TextureTransformFlags=Count3. "
               "stage 1: colour Disable; alpha Disable."}},
         }},
        {"DiffuseEnvironmentAlphaEffect",
         kDiffuseEnvironmentAlphaEffectScript,
         {
             {"t0",
              {"render states TextureFactor=<ATF>. stage 0: colour Modulate(Texture, Diffuse); "
               "alpha SelectArg1(Texture); AlphaArg2=TFactor; texture <Diff>; "
               "TexCoordIndex=<DTCC>; TextureTransformFlags=Disable. stage 1: colour Disable; "
               "alpha Disable.",
               "render states AlphaTestEnable=True, AlphaBlendEnable=True, SrcBlend=SrcAlpha, "
               "DestBlend=InvSrcAlpha. stage 0: colour SelectArg1(Texture); alpha "
               "SelectArg2(Current); texture <Env>; TexCoordIndex=CameraSpaceReflectionVector; "
               "TextureTransformFlags=Count3. stage 1: colour SelectArg2(Current); alpha "
               "SelectArg1(Texture); texture <EnvAlpha>; TexCoordIndex=<EATCC>; "
               "TextureTransformFlags=Disable. stage 2: colour Disable; alpha Disable."}},
             {"tsphereenv",
              {"render states TextureFactor=<ATF>. stage 0: colour Modulate(Texture, Diffuse); "
               "alpha SelectArg1(Texture); AlphaArg2=TFactor; texture <Diff>; "
               "TexCoordIndex=<DTCC>; TextureTransformFlags=Disable. stage 1: colour Disable; "
               "alpha Disable.",
               "render states AlphaTestEnable=True, AlphaBlendEnable=True, SrcBlend=SrcAlpha, "
               "DestBlend=InvSrcAlpha. stage 0: colour SelectArg1(Texture); alpha "
               "SelectArg2(Current); texture <Env>; TexCoordIndex=CameraSpaceNormal; "
               "TextureTransformFlags=Count2. stage 1: colour SelectArg2(Current); alpha "
               "SelectArg2(Texture); texture <EnvAlpha>; TexCoordIndex=<EATCC>; "
               "TextureTransformFlags=Disable. stage 2: colour Disable; alpha Disable."}},
             {"t1",
              {"render states TextureFactor=<ATF>. stage 0: colour Modulate(Texture, Diffuse); "
               "alpha Modulate(Texture, TFactor); texture <Diff>; TexCoordIndex=<DTCC>. stage 1: "
               "colour Disable; alpha Disable."}},
             {"t3",
              {"stage 0: colour SelectArg1(Texture); alpha SelectArg1(Texture); texture <Diff>; "
               "TexCoordIndex=<DTCC>. stage 1: colour Modulate(Diffuse, Current); alpha "
               "Modulate(Current, TFactor); texture none. stage 2: colour Disable; alpha "
               "Disable."}},
             {"t2",
              {"stage 0: colour SelectArg1(Texture); alpha SelectArg1(Texture); texture <Diff>; "
               "TexCoordIndex=<DTCC>. stage 1: colour Modulate(Diffuse, Current); alpha "
               "SelectArg2(Current); texture none. stage 2: colour Disable; alpha Disable."}},
         }},
        {"DiffuseProjectionEffect",
         kDiffuseProjectionEffectScript,
         {
             {"t0",
              {"render states AlphaBlendEnable=False. stage 0: colour Modulate(Texture, Diffuse); "
               "alpha Modulate(Texture, TFactor); texture <Diff>; TexCoordIndex=<DTCC>. stage 1: "
               "colour Modulate2x(Texture, Current); alpha SelectArg2(Current); texture "
               "<Projection>; TexCoordIndex=CameraSpacePosition; "
               "TextureTransformFlags=Count3Projected; AddressU=Wrap; AddressV=Wrap; "
               "AddressW=Wrap. stage 2: colour Disable; alpha Disable."}},
             {"t1",
              {"render states TextureFactor=<ATF>. stage 0: colour Modulate(Texture, Diffuse); "
               "alpha SelectArg1(Texture); texture <Diff>; TexCoordIndex=<DTCC>; "
               "TextureTransformFlags=Disable. stage 1: colour Add(Texture, Current); alpha "
               "SelectArg2(Current); texture <Projection>; TexCoordIndex=CameraSpacePosition; "
               "TextureTransformFlags=Count3Projected; AddressU=Clamp; AddressV=Clamp; "
               "AddressW=Clamp. stage 2: colour Disable; alpha Disable."}},
         }},
        {"DiffuseProjectionEnvironmentAlphaEffect",
         kDiffuseProjectionEnvironmentAlphaEffectScript,
         {
             {"t0",
              {"render states TextureFactor=<ATF>. stage 0: colour Modulate(Texture, Diffuse); "
               "alpha SelectArg1(Texture); AlphaArg2=TFactor; texture <Diff>; "
               "TexCoordIndex=<DTCC>; TextureTransformFlags=Disable. stage 1: colour "
               "Modulate2x(Texture, Current); alpha SelectArg2(Current); texture <Projection>; "
               "TexCoordIndex=CameraSpacePosition; TextureTransformFlags=Count3Projected; "
               "AddressU=Wrap; AddressV=Wrap; AddressW=Wrap. stage 2: colour Disable; alpha "
               "Disable.",
               "render states AlphaTestEnable=True, AlphaBlendEnable=True, SrcBlend=SrcAlpha, "
               "DestBlend=InvSrcAlpha. stage 0: colour SelectArg1(Texture); alpha "
               "SelectArg2(Current); texture <Env>; TexCoordIndex=CameraSpaceReflectionVector; "
               "TextureTransformFlags=Count3. stage 1: colour SelectArg2(Current); alpha "
               "SelectArg1(Texture); texture <EnvAlpha>; TexCoordIndex=<EATCC>; "
               "TextureTransformFlags=Disable; AddressU=Wrap; AddressV=Wrap; AddressW=Wrap. stage "
               "2: colour Disable; alpha Disable."}},
             {"t1",
              {"render states TextureFactor=<ATF>. stage 0: colour Modulate(Texture, Diffuse); "
               "alpha SelectArg1(Texture); AlphaArg2=TFactor; texture <Diff>; "
               "TexCoordIndex=<DTCC>; TextureTransformFlags=Disable. stage 1: colour "
               "Modulate2x(Texture, Current); alpha SelectArg2(Current); texture <Projection>; "
               "TexCoordIndex=CameraSpacePosition; TextureTransformFlags=Count3Projected; "
               "AddressU=Wrap; AddressV=Wrap; AddressW=Wrap. stage 2: colour Disable; alpha "
               "Disable.",
               "render states AlphaTestEnable=True, AlphaBlendEnable=True, SrcBlend=SrcAlpha, "
               "DestBlend=InvSrcAlpha. stage 0: colour SelectArg1(Texture); alpha "
               "SelectArg2(Current); texture <Env>; TexCoordIndex=CameraSpaceNormal; "
               "TextureTransformFlags=Count2. stage 1: colour SelectArg2(Current); alpha "
               "SelectArg1(Texture); texture <EnvAlpha>; TexCoordIndex=<EATCC>; "
               "TextureTransformFlags=Disable; AddressU=Wrap; AddressV=Wrap; AddressW=Wrap. stage "
               "2: colour Disable; alpha Disable."}},
             {"t2",
              {"render states TextureFactor=<ATF>. stage 0: colour SelectArg1(Texture); alpha "
               "SelectArg1(Texture); texture <Diff>; TexCoordIndex=<DTCC>. stage 1: colour "
               "Disable; alpha Disable."}},
         }},
        {"CDiffuseLightEnvironmentEffect",
         kCDiffuseLightEnvironmentEffectScript,
         {
             {"t0",
              {"stage 0: colour Modulate(Texture, Diffuse); alpha SelectArg1(Texture); texture "
               "<Diff>; TexCoordIndex=<DTCC>. stage 1: colour Modulate2x(Texture, Current); alpha "
               "SelectArg2(Current); texture <Light>; TexCoordIndex=<LightTCI>. stage 2: colour "
               "Disable; alpha Disable.",
               "render states TextureFactor=<ATF>, AlphaBlendEnable=True, SrcBlend=SrcAlpha, "
               "DestBlend=InvSrcAlpha. stage 0: colour SelectArg1(Texture); alpha "
               "SelectArg1(TFactor); texture <Env>; TexCoordIndex=CameraSpaceReflectionVector; "
               "TextureTransformFlags=Count3. stage 1: colour Modulate(Texture, Current); alpha "
               "SelectArg2(Current); texture <Light2>; TexCoordIndex=<Light2TCI>. stage 2: colour "
               "Disable; alpha Disable."}},
             {"t1",
              {"stage 0: colour SelectArg1(Texture); alpha SelectArg1(Texture); texture <Diff>; "
               "TexCoordIndex=<DTCC>. stage 1: colour Disable; alpha Disable."}},
         }},
        {"PondDiffuseEffect",
         kPondDiffuseEffectScript,
         {
             {"t0",
              {"stage 0: colour Modulate(Texture, Diffuse); alpha SelectArg1(Texture); texture "
               "<Diff>; TexCoordIndex=<DTCC>. stage 1: colour Disable; alpha Disable."}},
             {"t1",
              {"stage 0: colour SelectArg1(Texture); alpha SelectArg1(Texture); texture <Diff>; "
               "TexCoordIndex=<DTCC>. stage 1: colour Modulate(Diffuse, Current); alpha "
               "SelectArg1(Current); texture none. stage 2: colour Disable; alpha Disable."}},
         }},
        {"ReflectRefractEffect",
         kReflectRefractEffectScript,
         {
             {"t0",
              {"render states TextureFactor=2425393296. stage 0: colour Modulate(Texture, "
               "TFactor); alpha SelectArg1(Texture); texture <Refract>; "
               "TexCoordIndex=<RefractTCC>. stage 1: colour Add(Texture, Current); alpha "
               "SelectArg1(Texture); texture <Reflect>; TexCoordIndex=<ReflectTCC>. stage 2: "
               "colour Modulate(Current, TFactor); alpha SelectArg1(Texture); texture none. stage "
               "3: colour Disable; alpha Disable."}},
             {"t1",
              {"render states TextureFactor=2425393296. stage 0: colour Modulate(Texture, "
               "TFactor); alpha SelectArg1(Texture); texture <Refract>; "
               "TexCoordIndex=<RefractTCC>. stage 1: colour Add(Texture, Current); alpha "
               "SelectArg1(Texture); texture <Reflect>; TexCoordIndex=<ReflectTCC>. stage 2: "
               "colour Disable; alpha Disable."}},
             {"t2",
              {"stage 0: colour Modulate(Texture, Diffuse); alpha SelectArg1(Texture); texture "
               "<Refract>; TexCoordIndex=<RefractTCC>. stage 1: colour Disable; alpha Disable."}},
         }},
    };
    // The reference stays valid for the whole run because the table is static.
    return table;
}

// Splits on every occurrence of the separator, trims leading spaces and trailing spaces and dots
// from each part, and drops parts left empty. Trailing dots are trimmed so the last section, which
// ends in ".", matches the others; for example split("a. b.", ". ") gives "a" and "b".
std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        // When end is npos, end - start is larger than what remains, so substr simply takes the
        // rest of the text.
        std::string part(text.substr(start, end - start));
        // For a part of only spaces, find_first_not_of returns npos and the erase clears it; on
        // the next line npos + 1 wraps to 0, which likewise empties a part made only of spaces and
        // dots.
        part.erase(0, part.find_first_not_of(' '));
        part.erase(part.find_last_not_of(" .") + 1);
        if (!part.empty())
            parts.push_back(part);
        if (end == std::string_view::npos)
            return parts;
        start = end + separator.size();
    }
}

// One stage item of the listing as script statements.
std::string expandItem(const std::string& stage, const std::string& item) {
    // Each statement names its stage in brackets and ends with ";" and a newline, so every item
    // becomes one or more Name[stage]=value statements.
    const auto statement = [&](const std::string& name, const std::string& value) {
        return name + "[" + stage + "]=" + value + ";\n";
    };
    // rfind(kind, 0) == 0 is a prefix test; "colour " items become Color statements and "alpha "
    // items become Alpha statements.
    for (const char* kind : {"colour ", "alpha "}) {
        if (item.rfind(kind, 0) != 0)
            continue;
        const std::string prefix = kind[0] == 'c' ? "Color" : "Alpha";
        const std::string rest = item.substr(std::string_view(kind).size());
        const size_t open = rest.find('(');
        const std::string op = rest.substr(0, open);
        std::vector<std::string> args;
        // The text inside the parentheses is split on commas, and size - open - 2 drops the
        // closing ")", so ")" must be the last character. For "Modulate(Texture, Diffuse)" the "("
        // is at index 8, and the arguments come out as Texture and Diffuse after trimming.
        if (open != std::string::npos)
            args = split(rest.substr(open + 1, rest.size() - open - 2), ",");
        // Disable takes no arguments, so only the Op statement is written.
        if (op == "Disable")
            return statement(prefix + "Op", op);
        // SelectArgN writes its one argument to ArgN, taking N from the op's last character, and
        // puts that Arg statement before the Op statement. For example, alpha SelectArg2(Current)
        // gives AlphaArg2[s]=Current; and then AlphaOp[s]=SelectArg2;.
        if (op == "SelectArg1" || op == "SelectArg2")
            return statement(prefix + "Arg" + op.back(), args.at(0)) + statement(prefix + "Op", op);
        // Any other op is written Op first, then Arg1 and Arg2; args.at throws if fewer than two
        // arguments were listed, and gtest reports the exception as a test failure.
        return statement(prefix + "Op", op) + statement(prefix + "Arg1", args.at(0)) +
               statement(prefix + "Arg2", args.at(1));
    }
    if (item.rfind("texture ", 0) == 0) {
        // substr(8) skips the eight characters of "texture "; "none" becomes the script keyword
        // NULL.
        const std::string value = item.substr(8);
        return statement("Texture", value == "none" ? "NULL" : value);
    }
    // Any other item is a Name=V pair, written as Name[stage]=V.
    const size_t equals = item.find('=');
    return statement(item.substr(0, equals), item.substr(equals + 1));
}

// Sections are split on ". ", a dot followed by a space, so a section keeps the dots inside its
// own values. A "render states" section becomes stage-less Name=V; statements, and a "stage n:"
// section becomes the expansion of each of its ";"-separated items.
std::string expandPass(std::string_view listing) {
    std::string statements;
    for (const std::string& section : split(listing, ". ")) {
        // substr(14) skips the fourteen characters of "render states ", leaving the
        // comma-separated assignments.
        if (section.rfind("render states ", 0) == 0) {
            for (const std::string& assignment : split(section.substr(14), ","))
                statements += assignment + ";\n";
            continue;
        }
        const size_t colon = section.find(':');
        // substr(6, colon - 6) skips "stage " and keeps the text up to the colon, so "stage 12:
        // ..." gives the stage "12".
        const std::string stage = section.substr(6, colon - 6);
        for (const std::string& item : split(section.substr(colon + 1), ";"))
            statements += expandItem(stage, item);
    }
    return statements;
}

// Builds a full tech block with passes p0, p1 and so on and parses it on its own. A parse error is
// recorded, but at(0) still throws, and fails the test, if no technique came out.
Technique expandTechnique(const ListedTechnique& listed) {
    std::string text = std::string("tech ") + listed.name + " {\n";
    for (size_t i = 0; i < listed.passes.size(); ++i)
        text += "pass p" + std::to_string(i) + " {\n" + expandPass(listed.passes[i]) + "}\n";
    text += "}\n";
    EffectScript script;
    EXPECT_EQ(script.parseScript(text), "") << text;
    // The Technique is returned by value, so it stays valid after the local EffectScript is
    // destroyed.
    return script.techniques().at(0);
}

// Copies an EntryList into a std::vector, so that EXPECT_EQ can compare whole lists in order and
// print them with the PrintTo overloads above.
template <class Entry> std::vector<Entry> entriesOf(const EntryList<Entry>& list) {
    return std::vector<Entry>(list.begin(), list.end());
}

// Holds the parts of a variable that the comparison checks: its name, its kind, and where its
// entry sits. The defaulted == compares them member by member.
struct VariableShape {
    std::string name;
    EffectVariableKind kind;
    size_t pass;
    size_t entry;
    bool operator==(const VariableShape&) const = default;
};

// Variables are listed in index order, so two techniques compare equal only if their placeholders
// appear in the same order, with the same kinds, passes and entry indices.
std::vector<VariableShape> variablesOf(const Technique& technique) {
    std::vector<VariableShape> shapes;
    for (size_t i = 0; i < technique.variableCount(); ++i) {
        const EffectVariable* variable = technique.findVariable(i);
        shapes.push_back(
            {variable->name(), variable->kind(), variable->passIndex(), variable->entryIndex()});
    }
    return shapes;
}

// Returns the first technique with exactly that name, or nullptr; callers dereference the result
// directly, so the name must exist in the script.
const Technique* findTechnique(const EffectScript& script, std::string_view name) {
    for (const Technique& technique : script.techniques()) {
        if (technique.name() == name)
            return &technique;
    }
    return nullptr;
}

// Any error text from parseScript is recorded as a failure, but the script is still returned so
// its techniques can be inspected.
EffectScript parsed(std::string_view text) {
    EffectScript script;
    EXPECT_EQ(script.parseScript(text), "");
    return script;
}

} // namespace

// Each real script is checked against a technique parsed from its listing, so both sides pass
// through the same parser and any difference lies in the script text. Render states, stage states
// and textures are compared pass by pass in order, and the variables are compared by name, kind,
// pass and entry.
TEST(ScriptTexts, EachScriptHoldsExactlyItsListedTechniques) {
    for (const ListedScript& listed : listings()) {
        SCOPED_TRACE(listed.effectClass);
        const EffectScript script = parsed(listed.script);
        // ASSERT stops at a wrong technique count, because the loop below indexes the script's
        // techniques by the listing's count.
        ASSERT_EQ(script.techniques().size(), listed.techniques.size());
        for (size_t t = 0; t < listed.techniques.size(); ++t) {
            const ListedTechnique& expectedListing = listed.techniques[t];
            const Technique& actual = script.techniques()[t];
            SCOPED_TRACE(expectedListing.name);
            const Technique expected = expandTechnique(expectedListing);
            EXPECT_EQ(actual.name(), expectedListing.name);
            EXPECT_TRUE(actual.complete());
            // The pass count is asserted before the loop, which uses the actual pass count to
            // index the expected passes too.
            ASSERT_EQ(actual.passes().size(), expectedListing.passes.size());
            for (size_t p = 0; p < actual.passes().size(); ++p) {
                SCOPED_TRACE("pass " + std::to_string(p));
                const Pass& a = actual.passes()[p];
                const Pass& e = expected.passes()[p];
                EXPECT_EQ(entriesOf(a.renderStates()), entriesOf(e.renderStates()));
                EXPECT_EQ(entriesOf(a.stageStates()), entriesOf(e.stageStates()));
                EXPECT_EQ(entriesOf(a.textures()), entriesOf(e.textures()));
            }
            EXPECT_EQ(variablesOf(actual), variablesOf(expected));
        }
    }
}

// In the diffuse script only t0 carries the ATF placeholder, while t1 and t2 set no render state
// in pass 0. The reflect-refract techniques set a fixed texture factor instead, written in the
// script as the decimal 2425393296, which reads as 0x90909090.
TEST(ScriptTexts, TextureFactorIsSetWhereTheLookNeedsIt) {
    const EffectScript diffuse = parsed(kDiffuseEffectScript);
    // variableIndex returns variableCount for a missing name, so a smaller index means ATF exists.
    EXPECT_LT(findTechnique(diffuse, "t0")->variableIndex("ATF"),
              findTechnique(diffuse, "t0")->variableCount());
    for (const char* name : {"t1", "t2"}) {
        const Technique* technique = findTechnique(diffuse, name);
        EXPECT_EQ(technique->variableIndex("ATF"), technique->variableCount()) << name;
        EXPECT_EQ(technique->passes()[0].renderStates().size(), 0u) << name;
    }

    const EffectScript water = parsed(kReflectRefractEffectScript);
    for (const char* name : {"t0", "t1"}) {
        // Pass 0 must hold exactly one render state: the literal texture factor, with no
        // placeholder behind it.
        const auto& states = findTechnique(water, name)->passes()[0].renderStates();
        ASSERT_EQ(states.size(), 1u) << name;
        EXPECT_EQ(states[0], (RenderStateEntry{D3DRS_TEXTUREFACTOR, 0x90909090}));
    }
}
