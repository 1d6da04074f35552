// Kind 1: the colour texture of a material, in an opaque format.  It keeps
// the map alpha that effects send as the texture factor's alpha.
#pragma once

#include "Engine/GeomEngine/TexMap.h"

class DiffuseMap : public TexMap {
public:
    DWORD Kind() const override { return 1; }
    // Opaque by default: every technique that reads the factor multiplies the
    // texture's alpha by it, and the alpha test drops texels of alpha 0.
    void SetMapAlpha(BYTE alpha) override { m_MapAlpha = alpha; }
    BYTE GetMapAlpha() const override { return m_MapAlpha; }

protected:
    FormatList Formats() const override { return FormatList::Opaque; }
    UINT NoFormatLine() const override { return 546; }
    UINT CreateFailedLine() const override { return 563; }

private:
    BYTE m_MapAlpha = 255;
};
