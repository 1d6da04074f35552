// Texture transforms of the environment stages.
#pragma once

#include <d3d8.h>

// Maps a camera-space normal (x, y) to the texture coordinates
// (0.5 + 0.5x, 0.5 - 0.5y) of a sphere map.
D3DMATRIX sphereMapTextureMatrix();

// Sets the sphere-map matrix as the texture transform of a stage.
HRESULT setSphereMapTransform(IDirect3DDevice8* pDevice, DWORD stage);

// Sets the identity as the texture transform of a stage.
HRESULT setIdentityTextureTransform(IDirect3DDevice8* pDevice, DWORD stage);
