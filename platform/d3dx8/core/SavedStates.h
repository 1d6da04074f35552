// Device states changed for screen-space drawing (fonts, sprites), with the
// previous values kept so that everything is put back afterwards: the state
// block of the original library, done with Get and Set calls.
#pragma once

#include <vector>

#include <d3d8.h>

namespace d3dx {

class SavedStates {
public:
    explicit SavedStates(IDirect3DDevice8* device);
    // Restores whatever is still changed.
    ~SavedStates();
    SavedStates(const SavedStates&) = delete;
    SavedStates& operator=(const SavedStates&) = delete;

    // Each setter saves the current value on its first use for that state;
    // a value the device already holds is not sent.
    void render(D3DRENDERSTATETYPE state, DWORD value);
    void stage(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    void texture(DWORD stage, IDirect3DBaseTexture8* texture);
    void vertexShader(DWORD handle);

    // Puts back every saved value, the last change first.
    void restore();

private:
    enum class Kind { Render, Stage, Texture, Shader };
    struct Saved {
        Kind kind;
        DWORD stage;
        DWORD type;
        DWORD value;
        IDirect3DBaseTexture8* texture; // a reference held until restored
    };
    Saved* find(Kind kind, DWORD stage, DWORD type);

    IDirect3DDevice8* device_;
    std::vector<Saved> saved_;
};

// The states every screen-space draw of a modulated, alpha-blended texture
// needs: no depth, stencil, fog, culling or clip planes, blending of source
// alpha over the target, alpha test dropping the near-empty texels, stage 0
// = texture × diffuse (colour and alpha) with the given filter and clamped
// addressing, stage 1 off, the texture on stage 0 and the vertex format.
void SetScreenSpaceStates(SavedStates& states, const D3DCAPS8& caps, IDirect3DBaseTexture8* texture,
                          D3DTEXTUREFILTERTYPE filter, DWORD fvf);

} // namespace d3dx
