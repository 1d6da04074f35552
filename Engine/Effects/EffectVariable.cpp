/*
 * Each clone copies every field of its own kind, including a stage-state variable's last value,
 * into a newly owned object.
 */
#include "Engine/Effects/EffectVariable.h"

std::unique_ptr<EffectVariable> TextureVariable::clone() const {
    return std::make_unique<TextureVariable>(*this);
}

std::unique_ptr<EffectVariable> StageStateVariable::clone() const {
    return std::make_unique<StageStateVariable>(*this);
}

std::unique_ptr<EffectVariable> RenderStateVariable::clone() const {
    return std::make_unique<RenderStateVariable>(*this);
}
