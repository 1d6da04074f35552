// What the technique selection of each effect class needs: its script, its
// texture variables with their names in the log, and the other variables it
// sets. Slots are addressed in the order listed here.
#pragma once

#include "Engine/Effects/EffectClass.h"

// Textures Diff; variables ATF, DTCC.
const EffectClassDescription& DiffuseEffectDescription();
// Textures Diff, Alpha; variables ATF, DTCC, ATCC.
const EffectClassDescription& DiffuseAlphaEffectDescription();
// Textures Diff, Light; variables ATF, DTCC, LTCC.
const EffectClassDescription& DiffuseLightEffectDescription();
// Textures Diff, Env; variables ATF, DTCC.
const EffectClassDescription& DiffuseEnvironmentEffectDescription();
// Texture Env.
const EffectClassDescription& EnvironmentEffectDescription();
// Textures Diff, EnvAlpha, Env; variables DTCC, EATCC, ATF.
const EffectClassDescription& DiffuseEnvironmentAlphaEffectDescription();
// Textures Diff, Projection; variables ATF, DTCC.
const EffectClassDescription& DiffuseProjectionEffectDescription();
// Textures Diff, Projection, EnvAlpha, Env; variables DTCC, EATCC, ATF.
const EffectClassDescription& DiffuseProjectionEnvironmentAlphaEffectDescription();
// Textures Diff, Light, Light2, Env; variables ATF, DTCC, LightTCI, Light2TCI.
const EffectClassDescription& CDiffuseLightEnvironmentEffectDescription();
// Texture Diff; variable DTCC.
const EffectClassDescription& PondDiffuseEffectDescription();
// Textures Reflect, Refract; variables ReflectTCC, RefractTCC.
const EffectClassDescription& ReflectRefractEffectDescription();
