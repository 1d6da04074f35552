/*
 * Builds each effect class's description once, as a function-local static, on the first call.
 * Fields follow EffectClassDescription's order: log prefix, script, texture slots, other
 * variables, then the cube technique name and whether a failure is logged. A class's slot numbers
 * are positions in these lists, so reordering a list changes which variable each index in that
 * class's effect refers to.
 */
#include "Engine/Effects/EffectClassDescriptions.h"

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

namespace {

// Each slot pairs the placeholder name in the script with the name that its missing-variable log
// line uses.
constexpr EffectTextureSlot kDiffuse{"Diff", "Diffuse"};
constexpr EffectTextureSlot kEnvironment{"Env", "Environment"};
constexpr EffectTextureSlot kEnvAlpha{"EnvAlpha", "EnvAlpha"};
constexpr EffectTextureSlot kLight{"Light", "Light"};
constexpr EffectTextureSlot kProjection{"Projection", "Projection"};

} // namespace

const EffectClassDescription& DiffuseEffectDescription() {
    static const EffectClassDescription description{
        "DiffuseEffect", kDiffuseEffectScript, {kDiffuse}, {"ATF", "DTCC"}};
    return description;
}

const EffectClassDescription& DiffuseAlphaEffectDescription() {
    static const EffectClassDescription description{"DiffuseAlphaEffect",
                                                    kDiffuseAlphaEffectScript,
                                                    {kDiffuse, {"Alpha", "Alpha"}},
                                                    {"ATF", "DTCC", "ATCC"}};
    return description;
}

const EffectClassDescription& DiffuseLightEffectDescription() {
    static const EffectClassDescription description{"DiffuseLightEffect",
                                                    kDiffuseLightEffectScript,
                                                    {kDiffuse, kLight},
                                                    {"ATF", "DTCC", "LTCC"}};
    return description;
}

const EffectClassDescription& DiffuseEnvironmentEffectDescription() {
    static const EffectClassDescription description{"DiffuseEnvironmentEffect",
                                                    kDiffuseEnvironmentEffectScript,
                                                    {kDiffuse, kEnvironment},
                                                    {"ATF", "DTCC"},
                                                    "t0"};
    return description;
}

const EffectClassDescription& EnvironmentEffectDescription() {
    // With no other variables, this class's variable list stays empty and it has one texture slot,
    // 0.
    static const EffectClassDescription description{
        "EnvironmentEffect", kEnvironmentEffectScript, {kEnvironment}, {}};
    return description;
}

// The two environment-alpha classes drive the texture factor through ATF as
// the other classes do: their fallback techniques multiply the alpha by it.
const EffectClassDescription& DiffuseEnvironmentAlphaEffectDescription() {
    // Here the variable order differs from the others: DTCC is 0, EATCC is 1 and ATF is 2, while
    // the textures are Diff 0, EnvAlpha 1 and Env 2.
    static const EffectClassDescription description{"DiffuseEnvironmentAlphaEffect",
                                                    kDiffuseEnvironmentAlphaEffectScript,
                                                    {kDiffuse, kEnvAlpha, kEnvironment},
                                                    {"DTCC", "EATCC", "ATF"},
                                                    "t0"};
    return description;
}

const EffectClassDescription& DiffuseProjectionEffectDescription() {
    static const EffectClassDescription description{"DiffuseProjectionEffect",
                                                    kDiffuseProjectionEffectScript,
                                                    {kDiffuse, kProjection},
                                                    {"ATF", "DTCC"}};
    return description;
}

// Its log messages carry the name of the class it was derived from.
const EffectClassDescription& DiffuseProjectionEnvironmentAlphaEffectDescription() {
    // Projection takes texture slot 1, which moves EnvAlpha to 2 and Env to 3; the variables keep
    // the order DTCC, EATCC, ATF.
    static const EffectClassDescription description{
        "DiffuseEnvironmentAlphaEffect",
        kDiffuseProjectionEnvironmentAlphaEffectScript,
        {kDiffuse, kProjection, kEnvAlpha, kEnvironment},
        {"DTCC", "EATCC", "ATF"},
        "t0"};
    return description;
}

const EffectClassDescription& CDiffuseLightEnvironmentEffectDescription() {
    // Light2 is written inline because only this class uses it; Env is the last of four texture
    // slots.
    static const EffectClassDescription description{
        "CDiffuseLightEnvironmentEffect",
        kCDiffuseLightEnvironmentEffectScript,
        {kDiffuse, kLight, {"Light2", "Light2"}, kEnvironment},
        {"ATF", "DTCC", "LightTCI", "Light2TCI"}};
    return description;
}

// The pond's refraction-only effect reports as the diffuse effect it mirrors;
// neither pond effect logs a failed selection.
const EffectClassDescription& PondDiffuseEffectDescription() {
    static const EffectClassDescription description{
        "DiffuseEffect", kPondDiffuseEffectScript, {kDiffuse}, {"DTCC"}, nullptr, false};
    return description;
}

const EffectClassDescription& ReflectRefractEffectDescription() {
    static const EffectClassDescription description{
        "ReflectRefractEffect",
        kReflectRefractEffectScript,
        {{"Reflect", "Reflect"}, {"Refract", "Refract"}},
        {"ReflectTCC", "RefractTCC"},
        nullptr,
        false};
    return description;
}
