// The constants of the generated shaders: four std140 uniform blocks, each
// filled from the application state only when its part of the state changed.
// The GLSL declarations of the same blocks live beside the generators.
#pragma once

#include "AppState.h"

namespace d3d8gl {

enum UniformBinding : unsigned {
    kTransformBlock = 0,
    kLightingBlock = 1,
    kFragmentBlock = 2,
    kMaterialBlock = 3,
    kUniformBlockCount = 4,
};

struct TransformBlock {
    float worldView[16];
    float projection[16];
    float normalMatrix[16];
    float texture[D3D_MAX_TEXTURE_STAGES][16];
    float posFixup[4]; // clip-space shift putting Direct3D pixel centres on integers
    float viewport[4]; // X, Y, Width, Height
};

struct LightBlock {
    float diffuse[4];
    float specular[4];
    float ambient[4];
    float position[4];    // camera space; w = range
    float direction[4];   // camera space, normalised; w = falloff
    float attenuation[4]; // constant, linear, quadratic
    float spot[4];        // cos(theta / 2), cos(phi / 2)
};

struct LightingBlock {
    float ambient[4];     // D3DRS_AMBIENT
    LightBlock lights[8]; // the enabled lights in index order
};

struct MaterialBlock {
    float diffuse[4];
    float ambient[4];
    float specular[4];
    float emissive[4];
    float power[4];
};

struct FragmentBlock {
    float textureFactor[4];
    float alphaRef[4]; // x: D3DRS_ALPHAREF on the 0-255 scale
    float fogColor[4];
    float fogParams[4]; // start, end, density
};

static_assert(sizeof(TransformBlock) == 736 && sizeof(LightingBlock) == 912 &&
                  sizeof(MaterialBlock) == 80 && sizeof(FragmentBlock) == 64,
              "std140 layouts");

void FillTransforms(const AppState& state, TransformBlock& block);
void FillLighting(const AppState& state, LightingBlock& block);
void FillMaterial(const AppState& state, MaterialBlock& block);
void FillFragment(const AppState& state, FragmentBlock& block);

// A D3DCOLOR as four floats r, g, b, a.
void ColorToFloats(D3DCOLOR color, float out[4]);

} // namespace d3d8gl
