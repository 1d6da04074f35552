/*
 * Loads one flare image into a texture, turns a centre, side and angle into four screen-space
 * corners, and draws them as two triangles with additive blending. Build must run before Draw,
 * which draws the corners Build last stored. Draw uses the texture that Load created, which is
 * null after a failed load.
 */
#include "Engine/Effects/FlareSprite.h"

#include "storage/FileStorage.h"
#include "storage/ProcessLog.h"
#include "storage/WriteLog.h"

#include <d3dx8math.h>
#include <d3dx8tex.h>

#include <cmath>
#include <iterator>
#include <vector>

namespace {

const char kSourcePath[] = ".\\Engine\\Effects\\FlareSprite";
constexpr unsigned kLoadLine = 41;
// The triangles 0-1-2 and 2-1-3 share the diagonal from corner 1 to corner 2 and together cover
// the square. Draw turns culling off, so their winding does not matter.
const WORD kIndices[6] = {0, 1, 2, 2, 1, 3};

} // namespace

FlareSprite::~FlareSprite() {
    if (m_pTexture)
        m_pTexture->Release();
}

bool FlareSprite::Load(IDirect3DDevice8* device, const char* imageName, int resourceId) {
    std::vector<BYTE> bytes;
    try {
        FileStorage storage;
        if (imageName && *imageName)
            storage.OpenFile(imageName);
        else
            storage.OpenResource(resourceId, "JPEGFILE");
        // Reads the whole file or resource. Either read error below leaves the buffer empty, so
        // the texture is never created from it.
        storage.ReadBlock(bytes, 0, storage.Size());
    } catch (const FileStorage::ErrorReadFromFile&) {
        bytes.clear();
    } catch (const FileStorage::ErrorReadFromResource&) {
        bytes.clear();
    }
    HRESULT hr = E_FAIL;
    if (!bytes.empty())
        hr = D3DXCreateTextureFromFileInMemory(device, bytes.data(),
                                               static_cast<UINT>(bytes.size()), &m_pTexture);
    if (FAILED(hr)) {
        // The pointer is cleared so the destructor does not release it.
        m_pTexture = nullptr;
        enabled = false;
        WriteErrorSite(g_Log, kSourcePath, kLoadLine);
        return false;
    }
    return true;
}

void FlareSprite::Build(float cx, float cy, float s, float angle) {
    // Each corner offset is rotated by angle and added to the centre: for side 10 and angle pi/2,
    // corner (-5, -5) lands at (cx + 5, cy - 5).
    const float c = std::cos(angle), sn = std::sin(angle), h = s * 0.5f;
    const float corners[4][2] = {{-h, -h}, {-h, h}, {h, -h}, {h, h}};
    const float uv[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    // Alpha goes into the top byte over white, so alpha 128 gives 0x80FFFFFF; the texture colour
    // is scaled only through alpha.
    const D3DCOLOR diffuse = (static_cast<D3DCOLOR>(alpha) << 24) | 0x00FFFFFFu;
    for (int i = 0; i < 4; ++i) {
        const float dx = corners[i][0], dy = corners[i][1];
        m_Vertices[i] = FlareVertex{cx + dx * c - dy * sn,
                                    cy + dx * sn + dy * c,
                                    0.0f,
                                    1.0f,
                                    diffuse,
                                    0xFF000000u,
                                    uv[i][0],
                                    uv[i][1]};
    }
}

void FlareSprite::Draw(IDirect3DDevice8* device) const {
    static constexpr D3DRENDERSTATETYPE kSaved[] = {D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND,
                                                    D3DRS_DESTBLEND,        D3DRS_CULLMODE,
                                                    D3DRS_ZENABLE,          D3DRS_ZWRITEENABLE};
    // Only these six render states are put back. The world transform, texture, stage states and
    // vertex shader set below stay as Draw leaves them.
    DWORD saved[std::size(kSaved)];
    for (size_t i = 0; i < std::size(kSaved); ++i)
        device->GetRenderState(kSaved[i], &saved[i]);

    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    // The source, times its alpha, is added to the destination, so a flare can only brighten what
    // lies behind it.
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);

    // The image modulated by the vertex colour, whose alpha is the intensity.
    device->SetTexture(0, m_pTexture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetVertexShader(kFvf);
    device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, kIndices, D3DFMT_INDEX16,
                                   m_Vertices, sizeof(FlareVertex));

    for (size_t i = 0; i < std::size(kSaved); ++i)
        device->SetRenderState(kSaved[i], saved[i]);
}
