#include "GlStateCache.h"

#include "Fvf.h"
#include "ShaderSource.h"

namespace d3d8gl {

void GlStateCache::reset() {
    const GLuint vao = m_vao;
    *this = GlStateCache{};
    m_vao = vao; // the one vertex array object stays bound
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
    if (m_blendEnable != int(enable)) {
        enable ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        m_blendEnable = enable;
    }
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
    if (enable && m_cullFace != face) {
        glCullFace(face);
        m_cullFace = face;
    }
}

void GlStateCache::setColorMask(bool r, bool g, bool b, bool a) {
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
    if (!m_texturesKnown) {
        m_textures.fill(kUnknown);
        m_texturesKnown = true;
    }
    if (m_textures[size_t(unit)] != texture) {
        if (texture) {
            glBindTextureUnit(GLuint(unit), texture);
        }
        m_textures[size_t(unit)] = texture;
    }
}

void GlStateCache::bindVertexArray(GLuint vao) {
    if (m_vao != vao) {
        glBindVertexArray(vao);
        m_vao = vao;
        m_fvf = kUnknown;
        m_vertexBuffer = kUnknown;
        m_elementBuffer = kUnknown;
    }
}

void GlStateCache::setVertexFormat(unsigned fvf, const FvfLayout& layout) {
    if (m_fvf == fvf) {
        return;
    }
    m_fvf = fvf;
    const GLuint vao = m_vao;
    auto attribute = [vao](GLuint location, int offset, GLint size, GLenum type, bool normalized) {
        if (offset < 0) {
            glDisableVertexArrayAttrib(vao, location);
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
    attribute(kAttribSpecular, layout.specular, GL_BGRA, GL_UNSIGNED_BYTE, true);
    for (UINT i = 0; i < 8; ++i) {
        attribute(kAttribTexCoord0 + i, i < layout.texCount ? layout.texOffset[i] : -1,
                  GLint(layout.texDimension[i]), GL_FLOAT, false);
    }
}

void GlStateCache::setVertexBuffer(GLuint buffer, GLintptr offset, GLsizei stride) {
    if (m_vertexBuffer != buffer || m_vertexOffset != offset || m_vertexStride != stride) {
        glVertexArrayVertexBuffer(m_vao, 0, buffer, offset, stride);
        m_vertexBuffer = buffer;
        m_vertexOffset = offset;
        m_vertexStride = stride;
    }
}

void GlStateCache::setElementBuffer(GLuint buffer) {
    if (m_elementBuffer != buffer) {
        glVertexArrayElementBuffer(m_vao, buffer);
        m_elementBuffer = buffer;
    }
}

void GlStateCache::forgetTexture(GLuint texture) {
    for (GLuint& bound : m_textures) {
        if (bound == texture)
            bound = kUnknown;
    }
}

void GlStateCache::forgetBuffer(GLuint buffer) {
    if (m_vertexBuffer == buffer)
        m_vertexBuffer = kUnknown;
    if (m_elementBuffer == buffer)
        m_elementBuffer = kUnknown;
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
