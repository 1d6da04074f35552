// D3DX 8 fonts, sprites and error strings.
#pragma once

#include "d3d8.h"
#include "d3dx8math.h"
#include "wingdi.h"

// DrawText format flags (their Win32 values).
#ifndef DT_TOP
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_NOCLIP 0x00000100
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#endif

// A font drawn with the device: glyphs are rendered into a texture and drawn
// as pre-transformed, alpha-blended quads.  Every render and texture-stage
// state the font changes is restored after drawing.
struct ID3DXFont : public IUnknown {
    virtual HRESULT GetDevice(IDirect3DDevice8** ppDevice) = 0;
    virtual HRESULT GetLogFont(LOGFONTA* pLogFont) = 0;
    // Between Begin and End the font's device states stay set, so several
    // DrawText calls share one save and restore.
    virtual HRESULT Begin() = 0;
    // Draws Count bytes of text (-1: up to the terminator) in the rectangle
    // with the DT_* format; 8-bit text is Windows-1251.  Returns the height
    // of the text in pixels, 0 on failure.  DT_CALCRECT measures only: the
    // rectangle's right and bottom are set to the text's extent.
    virtual INT DrawTextA(LPCSTR pString, INT Count, LPRECT pRect, DWORD Format,
                          D3DCOLOR Color) = 0;
    virtual HRESULT End() = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};
typedef ID3DXFont* LPD3DXFONT;

#ifndef DrawText
#define DrawText DrawTextA
#endif

// A font made from a GDI font's description.  The face is drawn with the
// sans-serif family installed with the program (bold for weights from
// FW_SEMIBOLD up); a positive height is the cell height, a negative one the
// character height, both in pixels.  Fails with E_FAIL when no font file can
// be found (the search folder may be set with the environment variable
// VELMORA_FONT_DIR).
HRESULT WINAPI D3DXCreateFont(IDirect3DDevice8* pDevice, HFONT hFont, ID3DXFont** ppFont);
HRESULT WINAPI D3DXCreateFontIndirect(IDirect3DDevice8* pDevice, const LOGFONTA* pLogFont,
                                      ID3DXFont** ppFont);

// Draws textures as screen-space rectangles.
struct ID3DXSprite : public IUnknown {
    virtual HRESULT GetDevice(IDirect3DDevice8** ppDevice) = 0;
    // Between Begin and End the sprite's device states stay set.
    virtual HRESULT Begin() = 0;
    // Draws the source rectangle of the texture (NULL: all of level 0),
    // scaled, rotated by Rotation radians about pRotationCenter (in scaled
    // pixels) and moved to pTranslation; each texel is modulated by Color.
    // NULL vectors mean no scaling, the origin and no translation.
    virtual HRESULT Draw(IDirect3DTexture8* pSrcTexture, const RECT* pSrcRect,
                         const D3DXVECTOR2* pScaling, const D3DXVECTOR2* pRotationCenter,
                         FLOAT Rotation, const D3DXVECTOR2* pTranslation, D3DCOLOR Color) = 0;
    // The same with the pixel rectangle transformed by an arbitrary matrix.
    virtual HRESULT DrawTransform(IDirect3DTexture8* pSrcTexture, const RECT* pSrcRect,
                                  const D3DXMATRIX* pTransform, D3DCOLOR Color) = 0;
    virtual HRESULT End() = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};
typedef ID3DXSprite* LPD3DXSPRITE;

HRESULT WINAPI D3DXCreateSprite(IDirect3DDevice8* pDevice, ID3DXSprite** ppSprite);

// Writes the name of a result code ("D3DERR_INVALIDCALL", "E_OUTOFMEMORY",
// "D3DXERR_INVALIDDATA", ...) or "Unknown error", cut to BufferLen - 1
// characters and terminated.  D3DERR_INVALIDCALL when pBuffer is NULL or
// BufferLen is 0.
HRESULT WINAPI D3DXGetErrorStringA(HRESULT hr, LPSTR pBuffer, UINT BufferLen);
#define D3DXGetErrorString D3DXGetErrorStringA
