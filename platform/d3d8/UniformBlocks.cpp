/*
 * Converts the application's fixed-function state in AppState into the float layouts of the
 * transform, lighting, material and fragment uniform blocks. Each Fill function writes its whole
 * block from the current state. The lighting, material and fragment ones zero the block first, so
 * unused lights and spare components are zero.
 */
#include "UniformBlocks.h"

#include "MatrixMath.h"

#include <cmath>
#include <cstring>

namespace d3d8gl {
namespace {

// A D3DMATRIX is 16 floats, copied in their Direct3D order.
void Copy(const D3DMATRIX& m, float out[16]) {
    std::memcpy(out, &m, sizeof(float) * 16);
}

void Copy(const D3DCOLORVALUE& c, float out[4]) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

} // namespace

// D3DCOLOR packs ARGB. For example, 0x80FF0000 gives r 1, g 0, b 0 and a 128/255, about 0.502.
void ColorToFloats(D3DCOLOR color, float out[4]) {
    out[0] = float((color >> 16) & 0xFF) / 255.0f;
    out[1] = float((color >> 8) & 0xFF) / 255.0f;
    out[2] = float(color & 0xFF) / 255.0f;
    out[3] = float(color >> 24) / 255.0f;
}

void FillTransforms(const AppState& s, TransformBlock& b) {
    // World is multiplied by view in that order, and the normal matrix is derived from the same
    // product.
    const D3DMATRIX worldView = Multiply(s.world, s.view);
    Copy(worldView, b.worldView);
    Copy(s.projection, b.projection);
    Copy(NormalMatrix(worldView), b.normalMatrix);
    for (int i = 0; i < D3D_MAX_TEXTURE_STAGES; ++i) {
        Copy(s.texture[i], b.texture[i]);
    }
    // A zero viewport size is treated as 1 to avoid dividing by zero. For 640x480, posFixup holds
    // 1/640=0.0015625 and -1/480.
    const float width = float(s.viewport.Width ? s.viewport.Width : 1);
    const float height = float(s.viewport.Height ? s.viewport.Height : 1);
    b.posFixup[0] = 1.0f / width;
    b.posFixup[1] = -1.0f / height;
    b.posFixup[2] = b.posFixup[3] = 0.0f;
    b.viewport[0] = float(s.viewport.X);
    b.viewport[1] = float(s.viewport.Y);
    b.viewport[2] = width;
    b.viewport[3] = height;
}

void FillLighting(const AppState& s, LightingBlock& b) {
    std::memset(&b, 0, sizeof b);
    ColorToFloats(s.renderStates[D3DRS_AMBIENT], b.ambient);
    int n = 0;
    for (const auto& [index, slot] : s.lights) {
        // At most 8 enabled lights are packed, in the map's iteration order; later enabled lights
        // are skipped.
        if (!slot.enabled || n == 8) {
            continue;
        }
        const D3DLIGHT8& l = slot.light;
        LightBlock& out = b.lights[n++];
        Copy(l.Diffuse, out.diffuse);
        Copy(l.Specular, out.specular);
        Copy(l.Ambient, out.ambient);
        const float position[4] = {l.Position.x, l.Position.y, l.Position.z, 1.0f};
        // The position uses w 1 and the direction w 0, so only the position is translated into
        // view space. The w slots then carry Range and Falloff.
        TransformVector(s.view, position, out.position);
        out.position[3] = l.Range;
        const float direction[4] = {l.Direction.x, l.Direction.y, l.Direction.z, 0.0f};
        TransformVector(s.view, direction, out.direction);
        const float length =
            std::sqrt(out.direction[0] * out.direction[0] + out.direction[1] * out.direction[1] +
                      out.direction[2] * out.direction[2]);
        // A zero-length direction is left as it is instead of being divided by zero.
        for (int i = 0; i < 3 && length > 0.0f; ++i) {
            out.direction[i] /= length;
        }
        out.direction[3] = l.Falloff;
        out.attenuation[0] = l.Attenuation0;
        out.attenuation[1] = l.Attenuation1;
        out.attenuation[2] = l.Attenuation2;
        // These are the cosines of half the cone angles. For example, Theta 1.0 radian gives cos
        // 0.5, about 0.878.
        out.spot[0] = std::cos(l.Theta * 0.5f);
        out.spot[1] = std::cos(l.Phi * 0.5f);
    }
}

void FillMaterial(const AppState& s, MaterialBlock& b) {
    std::memset(&b, 0, sizeof b);
    Copy(s.material.Diffuse, b.diffuse);
    Copy(s.material.Ambient, b.ambient);
    Copy(s.material.Specular, b.specular);
    Copy(s.material.Emissive, b.emissive);
    b.power[0] = s.material.Power;
}

void FillFragment(const AppState& s, FragmentBlock& b) {
    std::memset(&b, 0, sizeof b);
    ColorToFloats(s.renderStates[D3DRS_TEXTUREFACTOR], b.textureFactor);
    // Only the low byte of the alpha reference is kept, as a float from 0 to 255.
    b.alphaRef[0] = float(s.renderStates[D3DRS_ALPHAREF] & 0xFF);
    ColorToFloats(s.renderStates[D3DRS_FOGCOLOR], b.fogColor);
    // These fog render states hold the bit patterns of floats, which BitsFloat reinterprets.
    b.fogParams[0] = BitsFloat(s.renderStates[D3DRS_FOGSTART]);
    b.fogParams[1] = BitsFloat(s.renderStates[D3DRS_FOGEND]);
    b.fogParams[2] = BitsFloat(s.renderStates[D3DRS_FOGDENSITY]);
}

} // namespace d3d8gl
