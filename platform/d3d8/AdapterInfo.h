// What the host's OpenGL renderer is, read once per process.
#pragma once

#include <cstdint>
#include <string>

namespace d3d8gl {

struct AdapterInfo {
    bool valid = false;
    std::string renderer; // GL_RENDERER
    std::string vendor;   // GL_VENDOR
    std::string version;  // GL_VERSION
    uint32_t vendorId = 0;
    uint32_t deviceId = 0;
    uint64_t videoMemoryBytes = 0; // a believable total for a card of the Direct3D 8 era
    uint32_t maxTextureSize = 2048;
    uint32_t maxAnisotropy = 1;
};

// Queries the renderer through a hidden window and context the first time
// (the video subsystem must be initialised); later calls return the cached
// result. valid is false when no context could be made.
const AdapterInfo& QueryAdapterInfo();

// Fills the fields that need a current context; used by the query above and by
// the device once its own context exists.
void ReadCurrentRenderer(AdapterInfo& info);

// Whether the current context draws on a graphics card; drivers that cannot
// tell are taken to.
bool CurrentRendererIsAccelerated();

} // namespace d3d8gl
