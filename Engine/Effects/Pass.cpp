/*
 * Sends the states and textures a pass has recorded to a Direct3D 8 device.
 */
#include "Engine/Effects/Pass.h"

// The DWORDs are cast back to the enum types that the device calls take. A texture entry still
// null binds no texture to its stage.
void Pass::apply(IDirect3DDevice8* pDevice) const {
    for (const RenderStateEntry& entry : m_RenderStates)
        pDevice->SetRenderState(static_cast<D3DRENDERSTATETYPE>(entry.state), entry.value);
    for (const StageStateEntry& entry : m_StageStates)
        pDevice->SetTextureStageState(
            entry.stage, static_cast<D3DTEXTURESTAGESTATETYPE>(entry.state), entry.value);
    for (const TextureEntry& entry : m_Textures)
        pDevice->SetTexture(entry.stage, entry.texture);
}
