/*
 * Mirrors the OpenGL state last sent, so each setter skips calls that would change nothing. Fields
 * start as kUnknown or -1, values the arguments are not expected to take, so the first setting of
 * each value reaches OpenGL. Vertex input is recorded per vertex array: useVertexFormat makes or
 * reuses one array per FVF code and makes it current, and setVertexBuffer and setElementBuffer
 * then record buffers on that array. bindVertexArray binds a foreign array and clears the current
 * one. The forget methods must run before an object is deleted.
 */
#include "GlStateCache.h"

#include "Fvf.h"
#include "ShaderSource.h"

namespace d3d8gl {

void GlStateCache::reset() {
    // The vertex arrays and the buffers recorded in them outlive a reset.
    const GLuint vao = m_vao;
    // Assigning a default-constructed cache returns every other field to unknown, so the next
    // setter calls reach OpenGL again.
    auto formats = std::move(m_formats);
    VertexArray* current = m_current;
    *this = GlStateCache{};
    m_vao = vao;
    m_formats = std::move(formats);
    m_current = current;
}

void GlStateCache::useProgram(GLuint program) {
    if (m_program != program) {
        glUseProgram(program);
        m_program = program;
    }
}

void GlStateCache::bindDrawFramebuffer(GLuint framebuffer) {
    if (m_drawFramebuffer != framebuffer) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        m_drawFramebuffer = framebuffer;
    }
}

void GlStateCache::setViewport(GLint x, GLint y, GLsizei width, GLsizei height, float minZ,
                               float maxZ) {
    const std::array<GLint, 4> viewport{x, y, width, height};
    if (m_viewport != viewport) {
        glViewport(x, y, width, height);
        m_viewport = viewport;
    }
    if (m_depthRange[0] != minZ || m_depthRange[1] != maxZ) {
        glDepthRange(minZ, maxZ);
        m_depthRange = {minZ, maxZ};
    }
}

void GlStateCache::setBlend(bool enable, GLenum src, GLenum dst, GLenum equation) {
    // Enable flags are ints so that -1 can mean unknown, while int(enable) is only ever 0 or 1.
    if (m_blendEnable != int(enable)) {
        enable ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        m_blendEnable = enable;
    }
    // With blending off, the function and equation are neither sent nor recorded; the next enabled
    // call compares against the last values that were actually sent.
    if (!enable) {
        return;
    }
    if (m_blendSrc != src || m_blendDst != dst) {
        glBlendFunc(src, dst);
        m_blendSrc = src;
        m_blendDst = dst;
    }
    if (m_blendEquation != equation) {
        glBlendEquation(equation);
        m_blendEquation = equation;
    }
}

void GlStateCache::setDepth(bool test, bool write, GLenum func) {
    if (m_depthTest != int(test)) {
        test ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        m_depthTest = test;
    }
    if (m_depthWrite != int(write)) {
        glDepthMask(write ? GL_TRUE : GL_FALSE);
        m_depthWrite = write;
    }
    if (m_depthFunc != func) {
        glDepthFunc(func);
        m_depthFunc = func;
    }
}

void GlStateCache::setCull(bool enable, GLenum face) {
    if (m_cullEnable != int(enable)) {
        enable ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        m_cullEnable = enable;
    }
    // Like blending, the face is sent only while culling is enabled.
    if (enable && m_cullFace != face) {
        glCullFace(face);
        m_cullFace = face;
    }
}

void GlStateCache::setColorMask(bool r, bool g, bool b, bool a) {
    // The flags pack into bits 0 to 3, so r, g and b on with a off gives 7; the initial -1 matches
    // no mask.
    const int mask = int(r) | int(g) << 1 | int(b) << 2 | int(a) << 3;
    if (m_colorMask != mask) {
        glColorMask(r, g, b, a);
        m_colorMask = mask;
    }
}

void GlStateCache::setPolygonMode(GLenum mode) {
    if (m_polygonMode != mode) {
        glPolygonMode(GL_FRONT_AND_BACK, mode);
        m_polygonMode = mode;
    }
}

void GlStateCache::setPolygonOffset(float units) {
    // A known flag stands in for a sentinel because -1 is itself a usable offset. Zero disables
    // fill offset rather than sending a zero offset, and only the units term is set, with the
    // factor left at 0.
    if (m_polygonOffsetKnown && m_polygonOffset == units) {
        return;
    }
    if (units != 0.0f) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(0.0f, units);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    m_polygonOffset = units;
    m_polygonOffsetKnown = true;
}

void GlStateCache::setPointSize(float size) {
    if (m_pointSize != size) {
        glPointSize(size);
        m_pointSize = size;
    }
}

void GlStateCache::setScissor(bool enable, GLint x, GLint y, GLsizei width, GLsizei height) {
    if (m_scissorEnable != int(enable)) {
        enable ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
        m_scissorEnable = enable;
    }
    const std::array<GLint, 4> rect{x, y, width, height};
    if (enable && m_scissor != rect) {
        glScissor(x, y, width, height);
        m_scissor = rect;
    }
}

void GlStateCache::bindTexture(int unit, GLuint texture) {
    // m_textures is zero-initialised, so it is filled with kUnknown on first use; otherwise
    // binding texture 0 would look already done.
    if (!m_texturesKnown) {
        m_textures.fill(kUnknown);
        m_texturesKnown = true;
    }
    // unit indexes the array unchecked, so it must be below kUnits.
    if (m_textures[size_t(unit)] != texture) {
        // Name 0 only updates the record; no OpenGL call is made for it.
        if (texture) {
            glBindTextureUnit(GLuint(unit), texture);
        }
        m_textures[size_t(unit)] = texture;
    }
}

void GlStateCache::useVertexFormat(unsigned fvf, const FvfLayout& layout) {
    // try_emplace inserts a default VertexArray only for a new FVF code, and made says whether its
    // attributes still need specifying.
    auto [found, made] = m_formats.try_emplace(fvf);
    VertexArray& array = found->second;
    if (made) {
        glCreateVertexArrays(1, &array.name);
        const GLuint vao = array.name;
        auto attribute = [vao](GLuint location, int offset, GLint size, GLenum type,
                               bool normalized) {
            // Elements that are absent have offset -1, so their attribute stays disabled.
            if (offset < 0) {
                return;
            }
            glEnableVertexArrayAttrib(vao, location);
            glVertexArrayAttribFormat(vao, location, size, type, normalized ? GL_TRUE : GL_FALSE,
                                      GLuint(offset));
            glVertexArrayAttribBinding(vao, location, 0);
        };
        attribute(kAttribPosition, 0, GLint(layout.positionSize), GL_FLOAT, false);
        attribute(kAttribNormal, layout.normal, 3, GL_FLOAT, false);
        // D3DCOLOR is stored B, G, R, A in memory.
        attribute(kAttribDiffuse, layout.diffuse, GL_BGRA, GL_UNSIGNED_BYTE, true);
        // As for diffuse, GL_BGRA as the size, which OpenGL accepts only with normalized unsigned
        // bytes, reorders the bytes so shaders read red, green, blue, alpha.
        attribute(kAttribSpecular, layout.specular, GL_BGRA, GL_UNSIGNED_BYTE, true);
        // The i < 8 bound keeps the loop inside the layout's arrays whatever texCount holds.
        for (UINT i = 0; i < layout.texCount && i < 8; ++i) {
            attribute(kAttribTexCoord0 + i, layout.texOffset[i], GLint(layout.texDimension[i]),
                      GL_FLOAT, false);
        }
    }
    if (m_vao != array.name) {
        glBindVertexArray(array.name);
        m_vao = array.name;
    }
    // unordered_map keeps element addresses across later insertions, so the pointer stays valid
    // until deleteVertexArrays clears the map.
    m_current = &array;
}

void GlStateCache::bindVertexArray(GLuint vao) {
    if (m_vao != vao) {
        glBindVertexArray(vao);
        m_vao = vao;
    }
    m_current = nullptr;
}

void GlStateCache::setVertexBuffer(GLuint buffer, GLintptr offset, GLsizei stride) {
    // Needs a preceding useVertexFormat: after bindVertexArray or deleteVertexArrays, m_current is
    // null.
    VertexArray& a = *m_current;
    if (a.vertexBuffer != buffer || a.vertexOffset != offset || a.vertexStride != stride) {
        // Binding point 0 is the one every attribute was tied to when the array was made.
        glVertexArrayVertexBuffer(a.name, 0, buffer, offset, stride);
        a.vertexBuffer = buffer;
        a.vertexOffset = offset;
        a.vertexStride = stride;
    }
}

void GlStateCache::setElementBuffer(GLuint buffer) {
    VertexArray& a = *m_current;
    if (a.elementBuffer != buffer) {
        glVertexArrayElementBuffer(a.name, buffer);
        a.elementBuffer = buffer;
    }
}

void GlStateCache::deleteVertexArrays() {
    for (auto& [fvf, array] : m_formats) {
        // Marking the bound name unknown makes a new array that reuses it get bound again.
        if (m_vao == array.name) {
            m_vao = kUnknown;
        }
        glDeleteVertexArrays(1, &array.name);
    }
    m_formats.clear();
    m_current = nullptr;
}

void GlStateCache::forgetTexture(GLuint texture) {
    // Setting unknown rather than 0 makes the next bindTexture on that unit call OpenGL, whatever
    // name it is given.
    for (GLuint& bound : m_textures) {
        if (bound == texture)
            bound = kUnknown;
    }
}

void GlStateCache::forgetBuffer(GLuint buffer) {
    // Buffers are recorded per vertex array, so every array that holds the name must drop it.
    for (auto& [fvf, array] : m_formats) {
        if (array.vertexBuffer == buffer)
            array.vertexBuffer = kUnknown;
        if (array.elementBuffer == buffer)
            array.elementBuffer = kUnknown;
    }
}

void GlStateCache::forgetFramebuffer(GLuint framebuffer) {
    if (m_drawFramebuffer == framebuffer)
        m_drawFramebuffer = kUnknown;
}

void GlStateCache::forgetProgram(GLuint program) {
    if (m_program == program)
        m_program = kUnknown;
}

} // namespace d3d8gl
