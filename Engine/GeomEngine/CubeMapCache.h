// The process-wide cache of cube maps built by environment maps, keyed by the
// texture of the map's frame 1, so materials sharing that image share one
// cube texture.
#pragma once

#include <d3d8.h>

#include <cstddef>

namespace CubeMapCache {

// The cube texture built for this frame-1 texture, with a reference added
// for the caller; null when none was built.
IDirect3DCubeTexture8* Find(IDirect3DTexture8* frame1);
// Enters a cube texture; the cache takes a reference on it and on the key.
void Add(IDirect3DTexture8* frame1, IDirect3DCubeTexture8* cube);
// Releases the entry of this frame-1 texture, if any (its scene is going).
void Remove(IDirect3DTexture8* frame1);
// The number of entries.
std::size_t Size();
// Releases every entry (at the end of the run, and between tests).
void Clear();

} // namespace CubeMapCache
