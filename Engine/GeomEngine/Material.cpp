/*
 * Builds a material from its decoded record and keeps its drawing effect in step with the maps it
 * holds. ReadSlots reads each texture slot into its map and sets the matching presence flag, with
 * two exceptions. An alpha slot that follows a diffuse map with flag bit 1 becomes a diffuse-alpha
 * map merged with that diffuse map, and light slots are read only while the light-map switch is
 * on. ChooseEffect picks one effect class from the present maps, BuildEffect creates it, and Apply
 * sets the material, the cull mode and the effect's pass.
 */
#include "Engine/GeomEngine/Material.h"

#include "Engine/Effects/CDiffuseLightEnvironmentEffect.h"
#include "Engine/Effects/DiffuseAlphaEffect.h"
#include "Engine/Effects/DiffuseEffect.h"
#include "Engine/Effects/DiffuseEnvironmentAlphaEffect.h"
#include "Engine/Effects/DiffuseEnvironmentEffect.h"
#include "Engine/Effects/DiffuseLightEffect.h"
#include "Engine/Effects/EnvironmentEffect.h"
#include "Engine/GeomEngine/RecordDecoder.h"
#include "Engine/GeomEngine/TextureSettings.h"

#include <initializer_list>

Material::Material(const std::string& name) : m_Name(name) {}

Material::Material(const MaterialRecord& record, MaterialContext& context) : Material(record.name) {
    m_Material = record.material;
    m_TwoSided = record.twoSided;
    ReadSlots(record, context);
    BuildEffect(context.Device());
}

// The lambda decodes the record before delegating, so a MalformedRecord from DecodeMaterial is
// raised before any material is built.
Material::Material(const std::string& name, RecordReader& reader, MaterialContext& context)
    : Material(
          [&] {
              MaterialRecord record = DecodeMaterial(reader);
              record.name = name;
              return record;
          }(),
          context) {}

Material::~Material() = default;

void Material::ReadSlots(const MaterialRecord& record, MaterialContext& context) {
    // Slots are read in record order, so the alpha rule below sees only a diffuse map read
    // earlier, and a repeated slot kind reads into the same map again.
    for (const TextureSlotRecord& slot : record.slots) {
        switch (slot.slot) {
        case MapSlot::Diffuse:
            m_DiffuseMap.Read(slot, context);
            m_HasDiffuse = m_DiffuseMap.FrameCount() > 0;
            break;
        case MapSlot::Environment:
            m_EnvironmentMap.Read(slot, context);
            m_HasEnvironment = m_EnvironmentMap.FrameCount() > 0;
            break;
        case MapSlot::Alpha:
            // Flag bit 1 of the diffuse map asks for its colours to be merged into the alpha
            // image. The diffuse map is then dropped, so the diffuse-alpha map takes its role in
            // ChooseEffect and BuildEffect.
            if (m_HasDiffuse && (m_DiffuseMap.Flags() & 0x2) != 0) {
                m_DiffuseAlphaMap.Read(slot, context);
                m_DiffuseAlphaMap.MergeDiffuse(m_DiffuseMap);
                m_HasDiffuseAlpha = m_DiffuseAlphaMap.FrameCount() > 0;
                m_HasDiffuse = false;
            } else {
                m_AlphaMap.Read(slot, context);
                m_HasAlpha = m_AlphaMap.FrameCount() > 0;
            }
            break;
        case MapSlot::Light:
            // With the switch off a light slot is skipped and HasLight stays false, so no light
            // effect is ever chosen.
            if (TextureSettings::LightmapSwitch) {
                m_LightMap.Read(slot, context);
                m_HasLight = m_LightMap.FrameCount() > 0;
            }
            break;
        case MapSlot::DiffuseAlpha:
            m_DiffuseAlphaMap.Read(slot, context);
            m_HasDiffuseAlpha = m_DiffuseAlphaMap.FrameCount() > 0;
            break;
        case MapSlot::EnvironmentAlpha:
            m_EnvironmentAlphaMap.Read(slot, context);
            m_HasEnvironmentAlpha = m_EnvironmentAlphaMap.FrameCount() > 0;
            break;
        }
    }
}

void Material::Preload() {
    for (TexMap* map :
         std::initializer_list<TexMap*>{&m_DiffuseMap, &m_AlphaMap, &m_LightMap, &m_EnvironmentMap,
                                        &m_DiffuseAlphaMap, &m_EnvironmentAlphaMap})
        map->Preload();
}

// Assigning the maps shares their textures, and the copied flags give the same effect choice. The
// effect itself is built at the clone's first Apply, because this path has no device.
std::unique_ptr<Material> Material::Clone(const Material& source, const std::string& newName) {
    std::unique_ptr<Material> clone(new Material(newName));
    clone->m_Material = source.m_Material;
    clone->m_TwoSided = source.m_TwoSided;
    clone->m_HasDiffuse = source.m_HasDiffuse;
    clone->m_HasAlpha = source.m_HasAlpha;
    clone->m_HasLight = source.m_HasLight;
    clone->m_HasEnvironment = source.m_HasEnvironment;
    clone->m_HasDiffuseAlpha = source.m_HasDiffuseAlpha;
    clone->m_HasEnvironmentAlpha = source.m_HasEnvironmentAlpha;
    clone->m_DiffuseMap = source.m_DiffuseMap;
    clone->m_AlphaMap = source.m_AlphaMap;
    clone->m_LightMap = source.m_LightMap;
    clone->m_EnvironmentMap = source.m_EnvironmentMap;
    clone->m_DiffuseAlphaMap = source.m_DiffuseAlphaMap;
    clone->m_EnvironmentAlphaMap = source.m_EnvironmentAlphaMap;
    clone->m_RebuildEffect = true;
    return clone;
}

void Material::Apply(IDirect3DDevice8* device, UINT pass) {
    device->SetMaterial(&m_Material);
    // Counter-clockwise faces are culled unless the material is two-sided.
    device->SetRenderState(D3DRS_CULLMODE, m_TwoSided ? D3DCULL_NONE : D3DCULL_CCW);
    if (m_RebuildEffect) {
        BuildEffect(device);
    }
    // With no effect the pass sets only the lighting material and cull mode, and PassCount reports
    // 0.
    if (m_pEffect)
        m_pEffect->applyPass(device, pass);
}

UINT Material::PassCount() const {
    return m_pEffect ? m_pEffect->passCount() : 0;
}

bool Material::IsTransparent() const {
    return HasAlpha() || HasDiffuseAlpha();
}

bool Material::IsColorKeyed() const {
    return m_DiffuseAlphaMap.ColorKeyed();
}

void Material::StartFrameAnimation(DWORD frameRate, DWORD kind) {
    // Kinds 1, 3, 5 and 6 match the Kind values of the diffuse, environment, light and
    // diffuse-alpha maps. Kind 1 also starts the diffuse-alpha map, which can stand in for the
    // diffuse map, and kinds 4 and 6 both start the alpha and diffuse-alpha maps.
    switch (kind) {
    case 1:
        m_DiffuseMap.StartFrameAnimation(frameRate);
        m_DiffuseAlphaMap.StartFrameAnimation(frameRate);
        break;
    case 3:
        m_EnvironmentMap.StartFrameAnimation(frameRate);
        m_EnvironmentAlphaMap.StartFrameAnimation(frameRate);
        break;
    case 4:
    case 6:
        m_AlphaMap.StartFrameAnimation(frameRate);
        m_DiffuseAlphaMap.StartFrameAnimation(frameRate);
        break;
    case 5:
        m_LightMap.StartFrameAnimation(frameRate);
        break;
    default:
        break;
    }
}

// The order of tests decides combinations that have no effect of their own. With a diffuse map,
// light wins over alpha and environment, and alpha wins over environment: diffuse, alpha and
// environment maps give DiffuseAlpha. With only a diffuse-alpha map, environment wins over light.
// An environment-alpha map without an environment map is ignored.
EffectChoice Material::ChooseEffect() const {
    if (HasDiffuse()) {
        if (HasLight())
            return HasEnvironment() ? EffectChoice::DiffuseLightEnvironment
                                    : EffectChoice::DiffuseLight;
        if (HasAlpha())
            return EffectChoice::DiffuseAlpha;
        if (HasEnvironment())
            return HasEnvironmentAlpha() ? EffectChoice::DiffuseEnvironmentAlpha
                                         : EffectChoice::DiffuseEnvironment;
        return EffectChoice::Diffuse;
    }
    if (HasDiffuseAlpha()) {
        if (HasEnvironment())
            return HasEnvironmentAlpha() ? EffectChoice::DiffuseEnvironmentAlpha
                                         : EffectChoice::DiffuseEnvironment;
        if (HasLight())
            return EffectChoice::DiffuseLight;
        return EffectChoice::Diffuse;
    }
    if (HasEnvironment())
        return EffectChoice::Environment;
    return EffectChoice::None;
}

void Material::BuildEffect(IDirect3DDevice8* device) {
    // The old effect is destroyed before the new one is made, and the flag is cleared so Apply
    // does not rebuild again.
    m_pEffect.reset();
    m_RebuildEffect = false;
    // Without a diffuse map the diffuse-alpha map plays its role.
    TexMap& diffuse = HasDiffuse() ? static_cast<TexMap&>(m_DiffuseMap) : m_DiffuseAlphaMap;
    switch (ChooseEffect()) {
    case EffectChoice::None:
        break;
    case EffectChoice::Diffuse:
        m_pEffect = std::make_unique<DiffuseEffect>(device, diffuse);
        break;
    case EffectChoice::DiffuseAlpha:
        m_pEffect = std::make_unique<DiffuseAlphaEffect>(device, diffuse, m_AlphaMap);
        break;
    case EffectChoice::DiffuseLight:
        m_pEffect = std::make_unique<DiffuseLightEffect>(device, diffuse, m_LightMap);
        break;
    case EffectChoice::DiffuseEnvironment:
        m_pEffect = std::make_unique<DiffuseEnvironmentEffect>(device, diffuse, m_EnvironmentMap);
        break;
    case EffectChoice::DiffuseEnvironmentAlpha:
        m_pEffect = std::make_unique<DiffuseEnvironmentAlphaEffect>(
            device, diffuse, m_EnvironmentMap, m_EnvironmentAlphaMap);
        break;
    case EffectChoice::DiffuseLightEnvironment:
        m_pEffect = std::make_unique<CDiffuseLightEnvironmentEffect>(device, diffuse, m_LightMap,
                                                                     m_EnvironmentMap);
        break;
    case EffectChoice::Environment:
        m_pEffect = std::make_unique<EnvironmentEffect>(device, m_EnvironmentMap);
        break;
    }
}
