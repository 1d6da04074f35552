// One texture map of a material: its frames (textures shared through the
// scene's texture cache), texture-coordinate set, address modes, frame
// animation and animated texture-coordinate transform.
#pragma once

#include "Engine/Effects/EffectMap.h"
#include "Engine/GeomEngine/SceneRecords.h"
#include "Engine/GeomEngine/TextureFormats.h"

#include <d3d8.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

class MaterialContext;

// The seven numbers of a texture-coordinate animation.
struct TextureTransformParameters {
    float rotationSpeed = 0; // radians per second
    float centreU = 0;
    float centreV = 0;
    float scrollU = 0; // per second
    float scrollV = 0;
    float scaleU = 1;
    float scaleV = 1;
};

class TexMap : public EffectMap {
public:
    // The log source of every texture-map failure.
    static constexpr const char* kLogSource = ".\\Engine\\GeomEngine\\TexMap";

    TexMap() = default;
    TexMap(const TexMap& other);
    TexMap& operator=(const TexMap& other);
    virtual ~TexMap();

    // Slot 0: address modes and texture transform of a stage.
    void Apply(IDirect3DDevice8* device, DWORD stage) override;
    // Slot 1: a texture of this kind's format from the image bytes (may be
    // empty); null, logged, on failure.
    virtual IDirect3DTexture8* CreateTexture(IDirect3DDevice8* device,
                                             std::optional<std::span<const BYTE>> image, UINT width,
                                             UINT height, const std::string& imageName);
    // Slot 2: 1, 3, 4, 5 or 6.
    virtual DWORD Kind() const = 0;
    // Slot 3: the frame shown at the current time.
    virtual UINT CurrentFrameIndex() const;
    // Slot 4: frame 0 is shown now, then frameRate frames per second.
    virtual void StartFrameAnimation(DWORD frameRate);
    // Slot 5
    virtual void SetFrameStart(float seconds);
    // Slot 6: the transform runs from now with these parameters.
    virtual void StartTextureTransform(const TextureTransformParameters& parameters);
    // Slot 7: appends a frame and takes a reference on it.
    virtual void AddTexture(IDirect3DTexture8* texture);
    // Slot 8: called once every frame of a slot has been added.
    virtual void FinishLoading(IDirect3DDevice8* device);
    // Hands every frame to the device now (managed textures are otherwise
    // uploaded when first drawn): for images nothing will lock again.
    virtual void Preload();
    // Slots 9 and 10: the map alpha of diffuse maps; others ignore it.
    virtual void SetMapAlpha(BYTE alpha);
    BYTE GetMapAlpha() const override;

    // Reads the frames of a slot, finding or creating each texture.
    void Read(const TextureSlotRecord& slot, MaterialContext& context);

    IDirect3DTexture8* CurrentTexture() const override;
    WORD TexCoordIndex() const override { return m_TexCoordIndex; }
    // For maps built in code rather than read from a slot.
    void SetTexCoordIndex(WORD index) { m_TexCoordIndex = index; }
    IDirect3DCubeTexture8* CubeTexture() const override { return nullptr; }
    IDirect3DTexture8* FirstImage() const override;

    size_t FrameCount() const { return m_Frames.size(); }
    IDirect3DTexture8* Frame(size_t index) const { return m_Frames.at(index); }
    WORD Flags() const { return m_Flags; }
    DWORD AddressU() const { return m_AddressU; }
    DWORD AddressV() const { return m_AddressV; }
    // D3DTEXTUREADDRESS values, replacing those the slot flags gave.
    void SetAddress(DWORD u, DWORD v) {
        m_AddressU = u;
        m_AddressV = v;
    }
    DWORD FrameRate() const { return m_FrameRate; }
    float FrameStart() const { return m_FrameStart; }
    float TransformStart() const { return m_TransformStart; }
    const TextureTransformParameters& TransformParameters() const { return m_Parameters; }
    // The values of the last apply: the angle in place of the rotation speed
    // and the translation in place of the scroll speeds.
    const TextureTransformParameters& EvaluatedTransform() const { return m_Evaluated; }
    const D3DMATRIX& TextureMatrix() const { return m_TextureMatrix; }

protected:
    // The format list of this kind and the log lines of its failures.
    virtual FormatList Formats() const = 0;
    virtual UINT NoFormatLine() const = 0;
    virtual UINT CreateFailedLine() const = 0;
    // Runs after a texture of this kind was created, before its mip chain
    // is built.
    virtual void AfterCreate(IDirect3DTexture8* /*texture*/) {}
    // Whether textures of this kind get a mip chain.
    virtual bool MipMapped() const;

private:
    void ReleaseFrames();

    WORD m_TexCoordIndex = 0;
    std::vector<IDirect3DTexture8*> m_Frames;
    float m_FrameStart = 0;
    DWORD m_FrameRate = 0;
    WORD m_Flags = 0;
    DWORD m_AddressU = D3DTADDRESS_WRAP;
    DWORD m_AddressV = D3DTADDRESS_WRAP;
    float m_TransformStart = 0;
    TextureTransformParameters m_Parameters;
    TextureTransformParameters m_Evaluated;
    D3DMATRIX m_TextureMatrix{};
};
