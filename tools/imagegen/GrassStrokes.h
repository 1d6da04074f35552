// Short grass blades seen from above, painted as thin strokes over ground.
#pragma once

#include "tools/imagegen/Image.h"

#include <cstdint>
#include <functional>

namespace imagegen {

// Paints `count` blades at random places, wrapping round the edges; each
// place is kept with probability density(u, v) (0..1), and a blade takes the
// ground colour under its root, lightened or darkened.
void PaintGrassStrokes(Image& image, uint32_t seed, int count,
                       const std::function<float(float, float)>& density);

} // namespace imagegen
