// The water effect a pond draws with, chosen from which of its two images
// are on: both mix in ReflectRefractEffect; the reflection alone draws like
// any diffuse texture (its map alpha making it translucent); the refraction
// alone through PondDiffuseEffect; neither shows the pond bed plainly.
#pragma once

#include "Engine/Effects/EffectMap.h"
#include "Engine/Effects/MaterialEffect.h"

#include <d3d8.h>

#include <memory>

// reflection is null when the pond has no reflection; refraction is the
// water material's refraction source map.
std::unique_ptr<MaterialEffect> CreatePondEffect(IDirect3DDevice8* device, EffectMap* reflection,
                                                 EffectMap& refraction, bool refractionOn);
