/*
 * Changes device states while remembering the value each state had before its first change, and
 * puts those values back in reverse order. Each setter tests find first, so only the first change
 * of a state stores a value and later changes keep the original. restore, which the destructor
 * also calls, empties the list. SetScreenSpaceStates is the fixed set of changes the screen-space
 * draws request through one SavedStates.
 */
#include "platform/d3dx8/core/SavedStates.h"

#include <d3d8caps.h>

namespace d3dx {

SavedStates::SavedStates(IDirect3DDevice8* device) : device_(device) {}

SavedStates::~SavedStates() {
    restore();
}

// This is a linear search keyed on kind, stage and type. Render states use stage 0, textures use
// type 0, and the shader uses 0 for both.
SavedStates::Saved* SavedStates::find(Kind kind, DWORD stage, DWORD type) {
    for (Saved& s : saved_)
        if (s.kind == kind && s.stage == stage && s.type == type)
            return &s;
    return nullptr;
}

// If the Get fails, nothing is saved and nothing is set. If the device already holds the value,
// nothing is recorded, so a later different value is saved then.
void SavedStates::render(D3DRENDERSTATETYPE state, DWORD value) {
    if (!find(Kind::Render, 0, state)) {
        DWORD old = 0;
        if (FAILED(device_->GetRenderState(state, &old)))
            return;
        if (old == value)
            return;
        saved_.push_back({Kind::Render, 0, DWORD(state), old, nullptr});
    }
    device_->SetRenderState(state, value);
}

void SavedStates::stage(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    if (!find(Kind::Stage, stage, type)) {
        DWORD old = 0;
        if (FAILED(device_->GetTextureStageState(stage, type, &old)))
            return;
        if (old == value)
            return;
        saved_.push_back({Kind::Stage, stage, DWORD(type), old, nullptr});
    }
    device_->SetTextureStageState(stage, type, value);
}

// GetTexture hands back a reference on the old texture. It is released at once when nothing
// changes; otherwise it stays in the record until restore.
void SavedStates::texture(DWORD stage, IDirect3DBaseTexture8* texture) {
    if (!find(Kind::Texture, stage, 0)) {
        IDirect3DBaseTexture8* old = nullptr;
        if (FAILED(device_->GetTexture(stage, &old)))
            return;
        if (old == texture) {
            if (old)
                old->Release();
            return;
        }
        saved_.push_back({Kind::Texture, stage, 0, 0, old});
    }
    device_->SetTexture(stage, texture);
}

void SavedStates::vertexShader(DWORD handle) {
    if (!find(Kind::Shader, 0, 0)) {
        DWORD old = 0;
        if (FAILED(device_->GetVertexShader(&old)))
            return;
        if (old == handle)
            return;
        saved_.push_back({Kind::Shader, 0, 0, old, nullptr});
    }
    device_->SetVertexShader(handle);
}

// Walking backwards undoes the changes, last first. Clearing the list makes a second call, such as
// the one in the destructor, do nothing.
void SavedStates::restore() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        switch (it->kind) {
        case Kind::Render:
            device_->SetRenderState(D3DRENDERSTATETYPE(it->type), it->value);
            break;
        case Kind::Stage:
            device_->SetTextureStageState(it->stage, D3DTEXTURESTAGESTATETYPE(it->type), it->value);
            break;
        case Kind::Texture:
            device_->SetTexture(it->stage, it->texture);
            if (it->texture)
                it->texture->Release();
            break;
        case Kind::Shader:
            device_->SetVertexShader(it->value);
            break;
        }
    }
    saved_.clear();
}

// BLENDOP and COLORWRITEENABLE are set only when the caps report them. The alpha test passes alpha
// ≥ 8 out of 255, and the texture and the vertex format are set last.
void SetScreenSpaceStates(SavedStates& s, const D3DCAPS8& caps, IDirect3DBaseTexture8* texture,
                          D3DTEXTUREFILTERTYPE filter, DWORD fvf) {
    s.render(D3DRS_ZENABLE, D3DZB_FALSE);
    s.render(D3DRS_ZWRITEENABLE, FALSE);
    s.render(D3DRS_STENCILENABLE, FALSE);
    s.render(D3DRS_FILLMODE, D3DFILL_SOLID);
    s.render(D3DRS_CULLMODE, D3DCULL_NONE);
    s.render(D3DRS_FOGENABLE, FALSE);
    s.render(D3DRS_CLIPPING, TRUE);
    s.render(D3DRS_CLIPPLANEENABLE, 0);
    s.render(D3DRS_VERTEXBLEND, 0);
    s.render(D3DRS_EDGEANTIALIAS, FALSE);
    s.render(D3DRS_ALPHABLENDENABLE, TRUE);
    s.render(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    s.render(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    if (caps.PrimitiveMiscCaps & D3DPMISCCAPS_BLENDOP)
        s.render(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    if (caps.PrimitiveMiscCaps & D3DPMISCCAPS_COLORWRITEENABLE)
        s.render(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN |
                                             D3DCOLORWRITEENABLE_BLUE | D3DCOLORWRITEENABLE_ALPHA);
    s.render(D3DRS_ALPHATESTENABLE, TRUE);
    s.render(D3DRS_ALPHAREF, 0x08);
    s.render(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);

    s.stage(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    s.stage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    s.stage(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    s.stage(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    s.stage(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    s.stage(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    s.stage(0, D3DTSS_MINFILTER, filter);
    s.stage(0, D3DTSS_MAGFILTER, filter);
    s.stage(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    s.stage(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    s.stage(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    s.stage(0, D3DTSS_TEXCOORDINDEX, 0);
    s.stage(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    s.stage(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    s.stage(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    s.texture(0, texture);
    s.vertexShader(fvf);
}

} // namespace d3dx
