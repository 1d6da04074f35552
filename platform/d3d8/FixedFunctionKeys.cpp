/*
 * Reduces the application's fixed-function state and the draw's vertex layout to a ProgramKey that
 * selects a shader program. BuildProgramKey zeroes the key, then fills the vertex half from the
 * FVF, lighting and fog, and the fragment half stage by stage up to the first disabled colour
 * operation. State that does not change the generated shaders is left at zero or collapsed to a
 * single value, so equivalent states produce identical bytes. ProgramKeyHash and operator== then
 * compare whole keys as raw bytes. OpReadsArg is shared with the shader generator, so the key and
 * the generated code agree on which arguments matter.
 */
#include "FixedFunctionKeys.h"

#include <cstring>

namespace d3d8gl {
namespace {

uint8_t ResolveSource(const AppState& s, D3DRENDERSTATETYPE state, const FvfLayout& fvf) {
    // With COLORVERTEX off, every source is the material, whatever the per-source states say.
    if (!s.renderStates[D3DRS_COLORVERTEX]) {
        return D3DMCS_MATERIAL;
    }
    const DWORD source = s.renderStates[state];
    // A vertex colour is chosen only when the layout carries it. For example,
    // DIFFUSEMATERIALSOURCE set to COLOR2 on vertices without specular resolves to MATERIAL.
    if (source == D3DMCS_COLOR1 && fvf.diffuse >= 0)
        return D3DMCS_COLOR1;
    if (source == D3DMCS_COLOR2 && fvf.specular >= 0)
        return D3DMCS_COLOR2;
    return D3DMCS_MATERIAL;
}

bool SelectsTexture(DWORD arg) {
    return (arg & D3DTA_SELECTMASK) == D3DTA_TEXTURE;
}

bool StageReadsTexture(DWORD op, const DWORD args[3]) {
    // These two operations read the stage texture's alpha as a blend factor, even when no argument
    // selects the texture.
    if (op == D3DTOP_BLENDTEXTUREALPHA || op == D3DTOP_BLENDTEXTUREALPHAPM) {
        return true;
    }
    for (int i = 0; i < 3; ++i) {
        if (OpReadsArg(op, i) && SelectsTexture(args[i])) {
            return true;
        }
    }
    return false;
}

void FillFog(const AppState& s, const FvfLayout& fvf, ProgramKey& key) {
    const DWORD* rs = s.renderStates;
    if (!rs[D3DRS_FOGENABLE]) {
        return;
    }
    const DWORD table = rs[D3DRS_FOGTABLEMODE];
    // Table fog takes precedence over vertex fog and uses the eye depth that the vertex shader is
    // told to pass on.
    if (table == D3DFOG_EXP || table == D3DFOG_EXP2 || table == D3DFOG_LINEAR) {
        key.fragment.fog = table == D3DFOG_EXP    ? FogKind::TableExp
                           : table == D3DFOG_EXP2 ? FogKind::TableExp2
                                                  : FogKind::TableLinear;
        key.vertex.fogDepthOut = 1;
        return;
    }
    const DWORD vertexMode = rs[D3DRS_FOGVERTEXMODE];
    // Per-vertex fog is computed only for untransformed vertices with a vertex mode in the EXP to
    // LINEAR range.
    if (!fvf.transformed && vertexMode >= D3DFOG_EXP && vertexMode <= D3DFOG_LINEAR) {
        key.vertex.fogVertexMode = uint8_t(vertexMode);
        key.vertex.fogRange = rs[D3DRS_RANGEFOGENABLE] ? 1 : 0;
        key.fragment.fog = FogKind::VertexFactor;
        return;
    }
    // Reached for pre-transformed vertices, and also when both fog modes are outside the ranges
    // tested above, so fog then reads the specular alpha.
    key.fragment.fog = FogKind::SpecularAlpha;
}

} // namespace

// Argument 0 is read only by MULTIPLYADD and LERP. SELECTARG1 and SELECTARG2 read one argument
// each, and every other operation reads arguments 1 and 2.
bool OpReadsArg(DWORD op, int arg) {
    switch (op) {
    case D3DTOP_DISABLE:
        return false;
    case D3DTOP_SELECTARG1:
        return arg == 1;
    case D3DTOP_SELECTARG2:
        return arg == 2;
    case D3DTOP_MULTIPLYADD:
    case D3DTOP_LERP:
        return true;
    default:
        return arg != 0;
    }
}

size_t ProgramKeyHash::operator()(const ProgramKey& key) const {
    // FNV-1a over the bytes of the key.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&key);
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < sizeof key; ++i) {
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    return size_t(hash);
}

bool operator==(const ProgramKey& a, const ProgramKey& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void BuildProgramKey(const AppState& s, const FvfLayout& fvf,
                     const TextureKind textures[D3D_MAX_TEXTURE_STAGES], ProgramKey& key) {
    // Zeroing first makes every field not set below compare equal, which the bytewise hash and
    // equality depend on.
    std::memset(&key, 0, sizeof key);
    const DWORD* rs = s.renderStates;
    VertexKey& v = key.vertex;
    FragmentKey& f = key.fragment;

    v.transformed = fvf.transformed;
    v.hasNormal = fvf.normal >= 0;
    v.hasDiffuse = fvf.diffuse >= 0;
    v.hasSpecular = fvf.specular >= 0;
    v.texCount = uint8_t(fvf.texCount);
    for (UINT i = 0; i < fvf.texCount; ++i) {
        v.texDimension[i] = uint8_t(fvf.texDimension[i]);
    }
    v.flat = f.flat = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
    f.specular = rs[D3DRS_SPECULARENABLE] ? 1 : 0;

    // Lighting applies only to untransformed vertices. Pre-transformed draws ignore every lighting
    // state.
    if (!fvf.transformed && rs[D3DRS_LIGHTING]) {
        v.lighting = 1;
        v.normalize = rs[D3DRS_NORMALIZENORMALS] ? 1 : 0;
        v.localViewer = rs[D3DRS_LOCALVIEWER] ? 1 : 0;
        v.specular = f.specular;
        v.diffuseSource = ResolveSource(s, D3DRS_DIFFUSEMATERIALSOURCE, fvf);
        v.ambientSource = ResolveSource(s, D3DRS_AMBIENTMATERIALSOURCE, fvf);
        v.specularSource = ResolveSource(s, D3DRS_SPECULARMATERIALSOURCE, fvf);
        v.emissiveSource = ResolveSource(s, D3DRS_EMISSIVEMATERIALSOURCE, fvf);
        for (const auto& [index, slot] : s.lights) {
            // At most eight enabled lights are recorded, in the order s.lights iterates. Further
            // enabled lights do not enter the key.
            if (slot.enabled && v.lightCount < 8) {
                v.lightTypes[v.lightCount++] = uint8_t(slot.light.Type);
            }
        }
    } else if (!fvf.transformed) {
        v.normalize = rs[D3DRS_NORMALIZENORMALS] ? 1 : 0;
    }

    if (rs[D3DRS_ALPHATESTENABLE] && rs[D3DRS_ALPHAFUNC] != D3DCMP_ALWAYS) {
        const DWORD func = rs[D3DRS_ALPHAFUNC];
        // An out-of-range function becomes ALWAYS, and ALWAYS becomes 0, so a disabled test and a
        // test that always passes share one program.
        f.alphaFunc =
            uint8_t(func >= D3DCMP_NEVER && func <= D3DCMP_ALWAYS ? func : DWORD(D3DCMP_ALWAYS));
        if (f.alphaFunc == D3DCMP_ALWAYS) {
            f.alphaFunc = 0;
        }
    }
    FillFog(s, fvf, key);

    for (DWORD stage = 0; stage < D3D_MAX_TEXTURE_STAGES; ++stage) {
        const DWORD* t = s.stageStates[stage];
        const DWORD colorOp = t[D3DTSS_COLOROP];
        // The first stage with a disabled or out-of-range colour operation ends the chain. Later
        // stages are ignored even if they are set up.
        if (colorOp == D3DTOP_DISABLE || colorOp < D3DTOP_DISABLE || colorOp > D3DTOP_LERP) {
            break;
        }
        FragmentKey::Stage& fs = f.stages[stage];
        const DWORD colorArgs[3] = {t[D3DTSS_COLORARG0], t[D3DTSS_COLORARG1], t[D3DTSS_COLORARG2]};
        const DWORD alphaOp = t[D3DTSS_ALPHAOP];
        const DWORD alphaArgs[3] = {t[D3DTSS_ALPHAARG0], t[D3DTSS_ALPHAARG1], t[D3DTSS_ALPHAARG2]};
        fs.colorOp = uint8_t(colorOp);
        // An invalid alpha operation is stored as DISABLE, which the shader treats as keeping the
        // current alpha.
        fs.alphaOp = uint8_t(
            alphaOp >= D3DTOP_DISABLE && alphaOp <= D3DTOP_LERP ? alphaOp : DWORD(D3DTOP_DISABLE));
        uint8_t* colorOut[3] = {&fs.colorArg0, &fs.colorArg1, &fs.colorArg2};
        uint8_t* alphaOut[3] = {&fs.alphaArg0, &fs.alphaArg1, &fs.alphaArg2};
        // Arguments the operation does not read are stored as zero, and read ones keep only their
        // low six bits, so unused argument state cannot split the cache.
        for (int i = 0; i < 3; ++i) {
            *colorOut[i] = OpReadsArg(colorOp, i) ? uint8_t(colorArgs[i] & 0x3F) : 0;
            *alphaOut[i] = OpReadsArg(fs.alphaOp, i) ? uint8_t(alphaArgs[i] & 0x3F) : 0;
        }
        fs.resultTemp = t[D3DTSS_RESULTARG] == D3DTA_TEMP ? 1 : 0;
        f.stageCount = uint8_t(stage + 1);

        const bool readsTexture =
            StageReadsTexture(colorOp, colorArgs) || StageReadsTexture(fs.alphaOp, alphaArgs);
        // A stage that reads no texture, or has nothing bound, leaves its texture kind None and
        // its vertex stage unused, so no coordinates are passed for it.
        if (!readsTexture || textures[stage] == TextureKind::None) {
            continue;
        }
        fs.texture = textures[stage];
        const DWORD flags = t[D3DTSS_TEXTURETRANSFORMFLAGS];
        const DWORD count = flags & 0xFF;
        // Projection is honoured only for counts 2 to 4. For example, PROJECTED with COUNT3 stores
        // 3, and the shader divides by the third coordinate.
        if ((flags & D3DTTFF_PROJECTED) && count >= 2 && count <= 4) {
            fs.projectOn = uint8_t(count);
        }
        VertexKey::Stage& vs = v.stages[stage];
        vs.used = 1;
        const DWORD index = t[D3DTSS_TEXCOORDINDEX];
        vs.coordIndex = uint8_t(index & 7);
        // Coordinate generation comes from bits 16 and 17 of the index and is dropped for
        // pre-transformed vertices, as is the texture transform and any count above 4.
        vs.generation = fvf.transformed ? 0 : uint8_t((index >> 16) & 3);
        vs.transformCount = fvf.transformed || count > 4 ? 0 : uint8_t(count);
    }
}

} // namespace d3d8gl
