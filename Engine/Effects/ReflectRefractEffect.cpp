/*
 * A material effect that binds the reflection and refraction maps to two texture stages around
 * each pass.
 */
#include "Engine/Effects/ReflectRefractEffect.h"

#include "Engine/Effects/EffectClassDescriptions.h"

namespace {
enum Texture : size_t { kReflect, kRefract };
enum Variable : size_t { kReflectTCC, kRefractTCC };
} // namespace

EffectClass& ReflectRefractEffect::classWide() {
    // Built once, on first call, and shared by every instance.
    static EffectClass effectClass(ReflectRefractEffectDescription());
    return effectClass;
}

ReflectRefractEffect::ReflectRefractEffect(IDirect3DDevice8* pDevice, EffectMap& reflection,
                                           EffectMap& refraction)
    : MaterialEffect(classWide(), pDevice), m_Reflection(reflection), m_Refraction(refraction) {}

void ReflectRefractEffect::applyPass(IDirect3DDevice8* pDevice, UINT pass) {
    if (!ready())
        return;
    // The maps are set before sendPass; each map's own Apply then runs at its stage.
    setMap(kReflect, kReflectTCC, m_Reflection);
    setMap(kRefract, kRefractTCC, m_Refraction);
    sendPass(pDevice, pass);
    m_Reflection.Apply(pDevice, stage(kReflect));
    m_Refraction.Apply(pDevice, stage(kRefract));
}
