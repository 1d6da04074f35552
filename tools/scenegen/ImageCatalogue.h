// The scene files' images by name: each name is generated from the texture
// library at a fixed size and seed, coded the way its map kind needs.
#pragma once

#include "tools/scenegen/SceneAssembler.h"

#include <string>

namespace scenegen {

// Adds the image to the scene (once) and returns a reference to it with
// the given slot flags.  Raises std::invalid_argument for an unknown name.
TextureRef UseImage(SceneAssembler& scene, const std::string& name, WORD flags = 0);

// A lit material with a diffuse map; its light map is baked per mesh.
void LitMaterial(SceneAssembler& scene, const std::string& name, const std::string& image,
                 bool twoSided = false);
// A colour-keyed cut-out (diffuse-alpha, clamped), lit, two-sided; with
// wrapU the picture repeats across (a band round the horizon).
void CutoutMaterial(SceneAssembler& scene, const std::string& name, const std::string& image,
                    bool wrapU = false);

} // namespace scenegen
