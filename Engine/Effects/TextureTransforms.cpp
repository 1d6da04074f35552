/*
 * Builds texture-coordinate matrices and sets them as a stage's texture transform on the device.
 * Each setter returns the device's HRESULT unchanged.
 */
#include "Engine/Effects/TextureTransforms.h"

namespace {

D3DTRANSFORMSTATETYPE textureTransform(DWORD stage) {
    // Stage n selects D3DTS_TEXTURE0 + n, so stage 2 targets D3DTS_TEXTURE2.
    return static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + stage);
}

} // namespace

D3DMATRIX sphereMapTextureMatrix() {
    D3DMATRIX matrix = {};
    matrix.m[0][0] = 0.5f;
    matrix.m[1][1] = -0.5f;
    matrix.m[2][2] = 1.0f;
    // The fourth row holds the offsets, so normal x = 1 gives u = 0.5 + 0.5 = 1, and y = 1 gives v
    // = -0.5 + 0.5 = 0.
    matrix.m[3][0] = 0.5f;
    matrix.m[3][1] = 0.5f;
    matrix.m[3][3] = 1.0f;
    return matrix;
}

HRESULT setSphereMapTransform(IDirect3DDevice8* pDevice, DWORD stage) {
    const D3DMATRIX matrix = sphereMapTextureMatrix();
    return pDevice->SetTransform(textureTransform(stage), &matrix);
}

HRESULT setIdentityTextureTransform(IDirect3DDevice8* pDevice, DWORD stage) {
    D3DMATRIX matrix = {};
    for (int i = 0; i < 4; ++i)
        matrix.m[i][i] = 1.0f;
    return pDevice->SetTransform(textureTransform(stage), &matrix);
}
