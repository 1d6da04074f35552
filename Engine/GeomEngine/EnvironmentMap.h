// Kind 3: a reflection map.  With seven images, images 2 to 7 become the
// faces of a cube texture shared process-wide; image 1 stays an ordinary
// frame, drawn as a sphere map where no cube texture exists.
#pragma once

#include "Engine/GeomEngine/TexMap.h"

class EnvironmentMap : public TexMap {
public:
    EnvironmentMap() = default;
    EnvironmentMap(const EnvironmentMap& other);
    EnvironmentMap& operator=(const EnvironmentMap& other);
    ~EnvironmentMap() override;

    DWORD Kind() const override { return 3; }
    void FinishLoading(IDirect3DDevice8* device) override;
    void Preload() override;
    IDirect3DCubeTexture8* CubeTexture() const override { return m_pCube; }

protected:
    FormatList Formats() const override { return FormatList::Opaque; }
    UINT NoFormatLine() const override { return 841; }
    UINT CreateFailedLine() const override { return 857; }
    // Its images are copied into the faces of a one-level cube.
    bool MipMapped() const override { return false; }

private:
    IDirect3DCubeTexture8* m_pCube = nullptr;
};
