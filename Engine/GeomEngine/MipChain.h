// Mip chains of scene textures, built on the CPU from level 0 once its alpha
// is final, so that every host samples the same texels.
#pragma once

#include <d3d8.h>

// Refills every level below 0 as the box average of the level above.  A
// cut-out texture (level-0 alpha only fully clear or fully opaque) keeps that
// on every level: a texel is opaque where its share of opaque level-0 texels
// ranks among the level's most covered, so each level keeps level 0's opaque
// fraction, and its colour is the mean of its opaque texels.  Blended foliage
// drawn with depth writes would otherwise turn into a translucent veil that
// hides the leaves behind it.  Textures of one level are left alone.
void BuildMipChain(IDirect3DTexture8* texture);
