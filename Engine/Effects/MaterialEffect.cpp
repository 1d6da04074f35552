#include "Engine/Effects/MaterialEffect.h"

MaterialEffect::MaterialEffect(EffectClass& effectClass, IDirect3DDevice8* pDevice,
                               bool environmentHasCube)
    : m_Class(effectClass) {
    m_Class.select(pDevice, environmentHasCube);
}
