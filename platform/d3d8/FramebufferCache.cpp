/*
 * Hands out one OpenGL framebuffer per (colour, depth) surface pair, making it on first request
 * and keeping it in a map keyed by the two surface pointers. A combination OpenGL finds incomplete
 * is stored as 0, so it is not rebuilt until forget or clear drops the entry. forget and clear
 * delete framebuffers and also tell GlStateCache, so a later framebuffer that reuses the name is
 * not taken as already bound.
 */
#include "FramebufferCache.h"

#include "GlStateCache.h"
#include "Surface.h"

namespace d3d8gl {

GLuint FramebufferCache::get(Surface* color, Surface* depth) {
    const std::pair<const Surface*, const Surface*> key(color, depth);
    if (auto found = m_framebuffers.find(key); found != m_framebuffers.end()) {
        return found->second;
    }
    GLuint fbo = 0;
    glCreateFramebuffers(1, &fbo);
    // A non-negative colorLayer attaches that single layer of the texture level; a negative one
    // attaches the whole level.
    if (color->colorLayer() >= 0) {
        glNamedFramebufferTextureLayer(fbo, GL_COLOR_ATTACHMENT0, color->colorTexture(),
                                       color->colorLevel(), color->colorLayer());
    } else {
        glNamedFramebufferTexture(fbo, GL_COLOR_ATTACHMENT0, color->colorTexture(),
                                  color->colorLevel());
    }
    if (depth) {
        glNamedFramebufferRenderbuffer(fbo, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                       depth->depthRenderbuffer());
    }
    // The incomplete framebuffer is deleted, but the pair is still cached with 0, so later calls
    // return 0 from the map without testing again.
    if (glCheckNamedFramebufferStatus(fbo, GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &fbo);
        fbo = 0;
    }
    m_framebuffers.emplace(key, fbo);
    return fbo;
}

void FramebufferCache::forget(const Surface* surface, GlStateCache& cache) {
    for (auto it = m_framebuffers.begin(); it != m_framebuffers.end();) {
        if (it->first.first == surface || it->first.second == surface) {
            if (it->second) {
                cache.forgetFramebuffer(it->second);
                glDeleteFramebuffers(1, &it->second);
            }
            it = m_framebuffers.erase(it);
        } else {
            ++it;
        }
    }
}

void FramebufferCache::clear(GlStateCache& cache) {
    for (auto& [key, fbo] : m_framebuffers) {
        if (fbo) {
            cache.forgetFramebuffer(fbo);
            glDeleteFramebuffers(1, &fbo);
        }
    }
    m_framebuffers.clear();
}

} // namespace d3d8gl
