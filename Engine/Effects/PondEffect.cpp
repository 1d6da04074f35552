/*
 * Picks and builds the water effect from which images a pond has.
 */
#include "Engine/Effects/PondEffect.h"

#include "Engine/Effects/DiffuseEffect.h"
#include "Engine/Effects/PondDiffuseEffect.h"
#include "Engine/Effects/ReflectRefractEffect.h"

std::unique_ptr<MaterialEffect> CreatePondEffect(IDirect3DDevice8* device, EffectMap* reflection,
                                                 EffectMap& refraction, bool refractionOn) {
    // Both images mix, with the reflection map and the refraction map.
    if (reflection && refractionOn)
        return std::make_unique<ReflectRefractEffect>(device, *reflection, refraction);
    if (reflection)
        return std::make_unique<DiffuseEffect>(device, *reflection);
    if (refractionOn)
        return std::make_unique<PondDiffuseEffect>(device, refraction);
    // With neither image, the refraction source map is drawn as a plain diffuse texture.
    return std::make_unique<DiffuseEffect>(device, refraction);
}
