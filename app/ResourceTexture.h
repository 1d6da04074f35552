// Textures made from the program's embedded JPEG pictures.
#pragma once

#include <d3d8.h>

// A texture of resource "JPEGFILE" id at the picture's own size, one level,
// managed pool; null when the resource is missing or cannot be decoded.
IDirect3DTexture8* LoadJpegResourceTexture(IDirect3DDevice8* device, int id);
