// What has been sent to OpenGL. Each setter compares with the value last sent
// and calls OpenGL only on a change; reset() forgets everything after code
// that changes state behind the cache's back (presentation, clears).
#pragma once

#include "GlApi.h"

#include <array>
#include <cstddef>
#include <unordered_map>

namespace d3d8gl {

struct FvfLayout;

class GlStateCache {
public:
    static constexpr int kUnits = 8;

    void reset();

    void useProgram(GLuint program);
    void bindDrawFramebuffer(GLuint framebuffer);
    void setViewport(GLint x, GLint y, GLsizei width, GLsizei height, float minZ, float maxZ);
    void setBlend(bool enable, GLenum src, GLenum dst, GLenum equation);
    void setDepth(bool test, bool write, GLenum func);
    void setCull(bool enable, GLenum face);
    void setColorMask(bool r, bool g, bool b, bool a);
    void setPolygonMode(GLenum mode);
    void setPolygonOffset(float units);
    void setPointSize(float size);
    void setScissor(bool enable, GLint x, GLint y, GLsizei width, GLsizei height);
    void bindTexture(int unit, GLuint texture);

    // Vertex input: one vertex array object per vertex format, its attribute
    // formats specified once when it is made, each with its own buffers on
    // binding point 0. bindVertexArray binds an array owned elsewhere.
    void useVertexFormat(unsigned fvf, const FvfLayout& layout);
    void bindVertexArray(GLuint vao);
    void setVertexBuffer(GLuint buffer, GLintptr offset, GLsizei stride);
    void setElementBuffer(GLuint buffer);
    size_t vertexArrayCount() const { return m_formats.size(); }
    // Deletes the per-format vertex arrays; the owning context must be current.
    void deleteVertexArrays();

    // Objects about to be deleted: OpenGL unbinds them, so must the cache, or a
    // new object that reuses the name would be taken as already bound.
    void forgetTexture(GLuint texture);
    void forgetBuffer(GLuint buffer);
    void forgetFramebuffer(GLuint framebuffer);
    void forgetProgram(GLuint program);

private:
    static constexpr unsigned kUnknown = 0xFFFFFFFFu;
    GLuint m_program = kUnknown;
    GLuint m_drawFramebuffer = kUnknown;
    std::array<GLint, 4> m_viewport{-1, -1, -1, -1};
    std::array<float, 2> m_depthRange{-1.0f, -1.0f};
    int m_blendEnable = -1;
    GLenum m_blendSrc = kUnknown, m_blendDst = kUnknown, m_blendEquation = kUnknown;
    int m_depthTest = -1, m_depthWrite = -1;
    GLenum m_depthFunc = kUnknown;
    int m_cullEnable = -1;
    GLenum m_cullFace = kUnknown;
    int m_colorMask = -1;
    GLenum m_polygonMode = kUnknown;
    float m_polygonOffset = -1.0f;
    bool m_polygonOffsetKnown = false;
    float m_pointSize = -1.0f;
    int m_scissorEnable = -1;
    std::array<GLint, 4> m_scissor{-1, -1, -1, -1};
    std::array<GLuint, kUnits> m_textures{};
    bool m_texturesKnown = false;
    struct VertexArray {
        GLuint name = 0;
        GLuint vertexBuffer = kUnknown;
        GLintptr vertexOffset = -1;
        GLsizei vertexStride = -1;
        GLuint elementBuffer = kUnknown;
    };
    GLuint m_vao = kUnknown;
    std::unordered_map<unsigned, VertexArray> m_formats;
    VertexArray* m_current = nullptr; // null while a foreign array is bound
};

} // namespace d3d8gl
