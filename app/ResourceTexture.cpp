/*
 * Finds a JPEG embedded as a JPEGFILE resource of the executable and decodes it into a Direct3D
 * texture. Each failed step returns null.
 */
#include "app/ResourceTexture.h"

#include <d3dx8.h>
#include <windows.h>

IDirect3DTexture8* LoadJpegResourceTexture(IDirect3DDevice8* device, int id) {
    HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(id), "JPEGFILE");
    if (resource == nullptr) {
        return nullptr;
    }
    HGLOBAL data = LoadResource(nullptr, resource);
    const void* bytes = data != nullptr ? LockResource(data) : nullptr;
    const DWORD size = SizeofResource(nullptr, resource);
    if (bytes == nullptr || size == 0) {
        return nullptr;
    }
    IDirect3DTexture8* texture = nullptr;
    // The texture lives in the managed pool, so it survives a device reset. The caller owns the
    // returned reference and must release it.
    if (FAILED(D3DXCreateTextureFromFileInMemoryEx(
            device, bytes, size, D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
            D3DX_FILTER_LINEAR, D3DX_FILTER_LINEAR, 0, nullptr, nullptr, &texture))) {
        return nullptr;
    }
    return texture;
}
