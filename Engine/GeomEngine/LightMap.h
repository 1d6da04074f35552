// Kind 5: a baked light map, in an opaque format.
#pragma once

#include "Engine/GeomEngine/TexMap.h"

class LightMap : public TexMap {
public:
    DWORD Kind() const override { return 5; }

protected:
    FormatList Formats() const override { return FormatList::Opaque; }
    UINT NoFormatLine() const override { return 687; }
    UINT CreateFailedLine() const override { return 703; }
};
