// Kind 6: a colour texture with an alpha channel computed from its own
// luminance (a hard colour key when flags bit 0 is set), or the colours of a
// diffuse map merged over the alpha computed from an alpha image.
#pragma once

#include "Engine/GeomEngine/DiffuseMap.h"
#include "Engine/GeomEngine/TexMap.h"

class DiffuseAlphaMap : public TexMap {
public:
    DWORD Kind() const override { return 6; }
    void SetMapAlpha(BYTE alpha) override { m_MapAlpha = alpha; }
    BYTE GetMapAlpha() const override { return m_MapAlpha; }

    // Copies the colours of each diffuse frame into the frame of the same
    // index, keeping this map's alpha; only when both have as many frames.
    void MergeDiffuse(const DiffuseMap& diffuse);

    bool ColorKeyed() const { return (Flags() & 0x1) != 0; }

protected:
    FormatList Formats() const override { return FormatList::DiffuseAlpha; }
    UINT NoFormatLine() const override { return 619; }
    UINT CreateFailedLine() const override { return 635; }
    void AfterCreate(IDirect3DTexture8* texture) override;

private:
    BYTE m_MapAlpha = 255;
};
