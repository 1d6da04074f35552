// D3DX 8 textures: creation with the sizes and formats a device supports,
// creation from image files in memory (JPEG), surface loading with format
// conversion and resampling, and mip-level generation.
#pragma once

#include "d3d8.h"
#include "wingdi.h"

// Resampling filters; a filter argument combines one of the first five with
// the flags below it.  Off the edge of an image the filters wrap around
// unless a MIRROR flag asks for mirroring on that axis.
#define D3DX_FILTER_NONE (1 << 0)
#define D3DX_FILTER_POINT (2 << 0)
#define D3DX_FILTER_LINEAR (3 << 0)
#define D3DX_FILTER_TRIANGLE (4 << 0)
#define D3DX_FILTER_BOX (5 << 0)
#define D3DX_FILTER_MIRROR_U (1 << 16)
#define D3DX_FILTER_MIRROR_V (2 << 16)
#define D3DX_FILTER_MIRROR_W (4 << 16)
#define D3DX_FILTER_MIRROR (7 << 16)
#define D3DX_FILTER_DITHER (8 << 16)

typedef enum _D3DXIMAGE_FILEFORMAT {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
    D3DXIFF_PPM = 5,
    D3DXIFF_DIB = 6,
    D3DXIFF_FORCE_DWORD = 0x7fffffff
} D3DXIMAGE_FILEFORMAT;

typedef struct _D3DXIMAGE_INFO {
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
} D3DXIMAGE_INFO;

// Describes an image file held in memory without decoding its pixels.  JPEG
// only: colour images report D3DFMT_R8G8B8, greyscale ones D3DFMT_L8.
// D3DXERR_INVALIDDATA for anything that is not a readable JPEG.
HRESULT WINAPI D3DXGetImageInfoFromFileInMemory(LPCVOID pSrcData, UINT SrcDataSize,
                                                D3DXIMAGE_INFO* pSrcInfo);

// Adjusts a texture request to what the device can create: a size of 0 or
// D3DX_DEFAULT becomes 256; sizes are rounded up to powers of two when the
// device needs them, limited to its maximum size and aspect ratio, made
// square when it only takes square textures; a mip count of 0 or
// D3DX_DEFAULT becomes the full chain, any count is limited to it (1 without
// mipmap support); a format of D3DFMT_UNKNOWN or D3DX_DEFAULT becomes
// A8R8G8B8, and a format the device does not support for this usage becomes
// the supported format closest to it.  NULL pointers are left alone.
// D3DERR_NOTAVAILABLE when no texture format is supported at all.
HRESULT WINAPI D3DXCheckTextureRequirements(IDirect3DDevice8* pDevice, UINT* pWidth, UINT* pHeight,
                                            UINT* pNumMipLevels, DWORD Usage, D3DFORMAT* pFormat,
                                            D3DPOOL Pool);

// An empty texture after D3DXCheckTextureRequirements.
HRESULT WINAPI D3DXCreateTexture(IDirect3DDevice8* pDevice, UINT Width, UINT Height, UINT MipLevels,
                                 DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                 IDirect3DTexture8** ppTexture);

// D3DXCreateTextureFromFileInMemoryEx with every choice left to D3DX_DEFAULT
// and the managed pool.
HRESULT WINAPI D3DXCreateTextureFromFileInMemory(IDirect3DDevice8* pDevice, LPCVOID pSrcData,
                                                 UINT SrcDataSize, IDirect3DTexture8** ppTexture);

// Decodes a JPEG image held in memory into a new texture.  Width and Height
// of 0 or D3DX_DEFAULT take the image's size rounded up to powers of two;
// the request then goes through D3DXCheckTextureRequirements (Format
// D3DFMT_UNKNOWN or D3DX_DEFAULT: the image's own format).  The image is
// resampled to the texture's size with Filter (D3DX_DEFAULT: triangle) and
// converted to its format; a non-zero ColorKey (A8R8G8B8) turns every
// matching image pixel into transparent black; the further mip levels are
// made with MipFilter (D3DX_DEFAULT: box).  pSrcInfo, when not NULL,
// receives the image's description; the palette is not used.
// D3DXERR_INVALIDDATA when the data is not a complete, readable JPEG image.
HRESULT WINAPI D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* pDevice, LPCVOID pSrcData,
                                                   UINT SrcDataSize, UINT Width, UINT Height,
                                                   UINT MipLevels, DWORD Usage, D3DFORMAT Format,
                                                   D3DPOOL Pool, DWORD Filter, DWORD MipFilter,
                                                   D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo,
                                                   PALETTEENTRY* pPalette,
                                                   IDirect3DTexture8** ppTexture);

// Copies the pSrcRect part of an image in memory (SrcFormat, SrcPitch bytes
// per row) into the pDestRect part of a surface (NULL: the whole surface),
// converting the format and resampling with Filter (D3DX_DEFAULT: triangle;
// D3DX_FILTER_NONE copies unscaled, transparent black where the source ends).
// ColorKey as for texture creation.  Palettes are not used.
HRESULT WINAPI D3DXLoadSurfaceFromMemory(IDirect3DSurface8* pDestSurface,
                                         const PALETTEENTRY* pDestPalette, const RECT* pDestRect,
                                         LPCVOID pSrcMemory, D3DFORMAT SrcFormat, UINT SrcPitch,
                                         const PALETTEENTRY* pSrcPalette, const RECT* pSrcRect,
                                         DWORD Filter, D3DCOLOR ColorKey);

// Fills every mip level below SrcLevel from the level above it with Filter
// (D3DX_DEFAULT: box; D3DX_FILTER_NONE leaves the levels as they are).
// Textures and cube textures whose levels can be locked.
HRESULT WINAPI D3DXFilterTexture(IDirect3DBaseTexture8* pBaseTexture, const PALETTEENTRY* pPalette,
                                 UINT SrcLevel, DWORD Filter);
