/*
 * Draws the pond bed texture through one effect class shared by all instances, with the refraction
 * map bound before each pass is sent.
 */
#include "Engine/Effects/PondDiffuseEffect.h"

#include "Engine/Effects/EffectClassDescriptions.h"

namespace {
enum Texture : size_t { kDiff };
enum Variable : size_t { kDTCC };
} // namespace

// A function-local static, so one EffectClass is built on the first call and shared by every
// instance.
EffectClass& PondDiffuseEffect::classWide() {
    static EffectClass effectClass(PondDiffuseEffectDescription());
    return effectClass;
}

PondDiffuseEffect::PondDiffuseEffect(IDirect3DDevice8* pDevice, EffectMap& map)
    : MaterialEffect(classWide(), pDevice), m_Map(map) {}

void PondDiffuseEffect::applyPass(IDirect3DDevice8* pDevice, UINT pass) {
    // When the effect is not ready, nothing is sent to the device.
    if (!ready())
        return;
    // The map is bound to texture kDiff and variable kDTCC before the pass is sent.
    setMap(kDiff, kDTCC, m_Map);
    sendPass(pDevice, pass);
    // After the pass, the map applies itself at the stage the pass gave to kDiff.
    m_Map.Apply(pDevice, stage(kDiff));
}
