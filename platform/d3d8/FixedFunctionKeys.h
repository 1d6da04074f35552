// The fixed-function state that decides which shaders a draw needs, reduced to
// two small plain records. They are zeroed before filling, so they can be
// hashed and compared byte by byte; a cache maps each pair to its program.
#pragma once

#include "AppState.h"
#include "Fvf.h"

#include <cstddef>
#include <cstdint>

namespace d3d8gl {

enum class TextureKind : uint8_t { None = 0, Flat = 1, Cube = 2 };

enum class FogKind : uint8_t {
    None = 0,
    VertexFactor,  // the vertex shader computed the fog factor
    SpecularAlpha, // pre-transformed vertices carry the factor in specular alpha
    TableExp,      // per-pixel fog from the eye depth
    TableExp2,
    TableLinear,
};

struct VertexKey {
    struct Stage {
        uint8_t used;           // the fragment stage samples a texture
        uint8_t coordIndex;     // texture-coordinate set for pass-through
        uint8_t generation;     // D3DTSS_TCI_* >> 16
        uint8_t transformCount; // D3DTTFF_COUNTn, 0 when the matrix is not applied
    };
    uint8_t transformed; // XYZRHW
    uint8_t hasNormal, hasDiffuse, hasSpecular;
    uint8_t lighting, normalize, localViewer, specular;
    uint8_t diffuseSource, ambientSource, specularSource, emissiveSource; // D3DMCS_*, resolved
    uint8_t flat;
    uint8_t fogVertexMode; // D3DFOG_* computed per vertex, 0 none
    uint8_t fogRange;      // vertex fog on the distance rather than eye depth
    uint8_t fogDepthOut;   // pass the eye depth on for table fog
    uint8_t lightCount;
    uint8_t lightTypes[8]; // D3DLIGHTTYPE of the active lights in index order
    uint8_t texCount;
    uint8_t texDimension[8];
    Stage stages[D3D_MAX_TEXTURE_STAGES];
};

struct FragmentKey {
    struct Stage {
        uint8_t colorOp, colorArg0, colorArg1, colorArg2;
        uint8_t alphaOp, alphaArg0, alphaArg1, alphaArg2;
        uint8_t resultTemp;  // D3DTSS_RESULTARG is D3DTA_TEMP
        TextureKind texture; // what the stage samples; None when nothing is bound
        uint8_t projectOn;   // 1-based component to divide by (D3DTTFF_PROJECTED), 0 none
    };
    uint8_t stageCount; // stages before the first COLOROP DISABLE
    uint8_t alphaFunc;  // D3DCMP_* of the alpha test, 0 when it is off
    uint8_t specular;   // add the specular colour after the stages
    uint8_t flat;
    FogKind fog;
    Stage stages[D3D_MAX_TEXTURE_STAGES];
};

struct ProgramKey {
    VertexKey vertex;
    FragmentKey fragment;
};

static_assert(sizeof(ProgramKey) == sizeof(VertexKey) + sizeof(FragmentKey),
              "keys are compared bytewise and must have no padding");

struct ProgramKeyHash {
    size_t operator()(const ProgramKey& key) const;
};
bool operator==(const ProgramKey& a, const ProgramKey& b);

// Fills a zeroed key from the application state, the vertex format of the
// draw and the kind of texture bound on each stage.
void BuildProgramKey(const AppState& state, const FvfLayout& fvf,
                     const TextureKind textures[D3D_MAX_TEXTURE_STAGES], ProgramKey& key);

// Whether an operation reads each of its three arguments.
bool OpReadsArg(DWORD op, int arg);

} // namespace d3d8gl
