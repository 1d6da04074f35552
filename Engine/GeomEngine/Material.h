// A material of a scene: the fixed-function lighting material, the two-sided
// flag, up to six texture maps, and the effect chosen from the maps it holds.
#pragma once

#include "Engine/GeomEngine/AlphaMap.h"
#include "Engine/GeomEngine/DiffuseAlphaMap.h"
#include "Engine/GeomEngine/DiffuseMap.h"
#include "Engine/GeomEngine/EnvironmentMap.h"
#include "Engine/GeomEngine/LightMap.h"
#include "Engine/GeomEngine/MaterialContext.h"
#include "Engine/GeomEngine/MeshMaterial.h"
#include "Engine/GeomEngine/SceneRecords.h"

#include <memory>
#include <string>

class MaterialEffect;
class RecordReader;

// Which effect class a combination of maps draws with.
enum class EffectChoice {
    None,
    Diffuse,
    DiffuseAlpha,
    DiffuseLight,
    DiffuseEnvironment,
    DiffuseEnvironmentAlpha,
    DiffuseLightEnvironment,
    Environment,
};

class Material final : public MeshMaterial {
public:
    // Builds the maps from a decoded "M" record (textures come from the
    // context's cache or are created and entered there), then the effect for
    // the context's device.
    Material(const MaterialRecord& record, MaterialContext& context);
    // Decodes the payload of an "M" record first; raises MalformedRecord when
    // it is not one.
    Material(const std::string& name, RecordReader& reader, MaterialContext& context);
    ~Material() override;
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;

    // A copy of the source's lighting material, flags and maps (sharing their
    // textures) under a new name; its effect is built at its first Apply.
    static std::unique_ptr<Material> Clone(const Material& source, const std::string& newName);

    // SetMaterial, cull mode, then the effect's set-up of the pass.
    void Apply(IDirect3DDevice8* device, UINT pass) override;
    UINT PassCount() const override;
    bool HasEffect() const override { return m_pEffect != nullptr; }
    bool IsTransparent() const override;
    bool IsColorKeyed() const override;
    // Every image of every map, the cube of the environment map included.
    void Preload() override;

    // Starts frame animation of the maps of a slot kind (1, 3, 4, 5, 6, 7);
    // other kinds do nothing.
    void StartFrameAnimation(DWORD frameRate, DWORD kind);

    // Destroys any effect and builds the one the present maps call for.
    void BuildEffect(IDirect3DDevice8* device);
    EffectChoice ChooseEffect() const;

    const std::string& Name() const { return m_Name; }
    const D3DMATERIAL8& LightingMaterial() const { return m_Material; }
    D3DMATERIAL8& LightingMaterial() { return m_Material; }
    bool TwoSided() const { return m_TwoSided != 0; }

    DiffuseMap& Diffuse() { return m_DiffuseMap; }
    AlphaMap& Alpha() { return m_AlphaMap; }
    LightMap& Light() { return m_LightMap; }
    EnvironmentMap& Environment() { return m_EnvironmentMap; }
    DiffuseAlphaMap& DiffuseAlpha() { return m_DiffuseAlphaMap; }
    AlphaMap& EnvironmentAlpha() { return m_EnvironmentAlphaMap; }

    bool HasDiffuse() const { return m_HasDiffuse && m_DiffuseMap.FrameCount() > 0; }
    bool HasAlpha() const { return m_HasAlpha && m_AlphaMap.FrameCount() > 0; }
    bool HasLight() const { return m_HasLight && m_LightMap.FrameCount() > 0; }
    bool HasEnvironment() const { return m_HasEnvironment && m_EnvironmentMap.FrameCount() > 0; }
    bool HasDiffuseAlpha() const { return m_HasDiffuseAlpha && m_DiffuseAlphaMap.FrameCount() > 0; }
    bool HasEnvironmentAlpha() const {
        return m_HasEnvironmentAlpha && m_EnvironmentAlphaMap.FrameCount() > 0;
    }

private:
    explicit Material(const std::string& name);
    void ReadSlots(const MaterialRecord& record, MaterialContext& context);

    D3DMATERIAL8 m_Material{};
    WORD m_TwoSided = 0;
    std::string m_Name;
    bool m_HasDiffuse = false;
    bool m_HasAlpha = false;
    bool m_HasLight = false;
    bool m_HasEnvironment = false;
    bool m_HasDiffuseAlpha = false;
    bool m_HasEnvironmentAlpha = false;
    DiffuseMap m_DiffuseMap;
    AlphaMap m_AlphaMap;
    LightMap m_LightMap;
    EnvironmentMap m_EnvironmentMap;
    DiffuseAlphaMap m_DiffuseAlphaMap;
    AlphaMap m_EnvironmentAlphaMap;
    std::unique_ptr<MaterialEffect> m_pEffect;
    bool m_RebuildEffect = false;
};
