// Kind 4: an alpha mask; its alpha channel is computed from the image's
// luminance.  Also serves as a material's environment-alpha map.
#pragma once

#include "Engine/GeomEngine/AlphaFromLuminance.h"
#include "Engine/GeomEngine/TexMap.h"

class AlphaMap : public TexMap {
public:
    DWORD Kind() const override { return 4; }

protected:
    FormatList Formats() const override { return FormatList::Alpha; }
    UINT NoFormatLine() const override { return 743; }
    UINT CreateFailedLine() const override { return 759; }
    void AfterCreate(IDirect3DTexture8* texture) override { AlphaFromLuminance(texture, false); }
};
