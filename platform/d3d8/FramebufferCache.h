// One framebuffer object per pair of colour and depth surfaces drawn to.
#pragma once

#include "GlApi.h"

#include <map>
#include <utility>

namespace d3d8gl {

class GlStateCache;
class Surface;

class FramebufferCache {
public:
    // The framebuffer drawing to color (required) and depth (may be null); 0
    // when OpenGL finds the combination incomplete.
    GLuint get(Surface* color, Surface* depth);
    // Deletes the framebuffers that use the surface.
    void forget(const Surface* surface, GlStateCache& cache);
    void clear(GlStateCache& cache);

private:
    std::map<std::pair<const Surface*, const Surface*>, GLuint> m_framebuffers;
};

} // namespace d3d8gl
