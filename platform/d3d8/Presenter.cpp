/*
 * Draws one screen-covering triangle that samples the back-buffer texture with linear filtering
 * and looks each channel up in a 256-by-1 gamma ramp texture. The constructor builds the program,
 * an empty vertex array, the ramp texture and the sampler. setRamp fills the ramp from a
 * D3DGAMMARAMP. draw puts the state cache into a plain, opaque state and issues the triangle. A
 * failed compile or link leaves m_program at 0, which valid() reports.
 */
#include "Presenter.h"

#include "GlStateCache.h"

#include <cstdio>

namespace d3d8gl {
namespace {

// Vertex IDs 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3). That is one triangle whose clipped part
// covers the whole viewport, so no vertex buffer is needed.
const char* kVertex =
    "#version 450 core\n"
    "void main() {\n"
    "    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);\n"
    "    gl_Position = vec4(p, 0.0, 1.0);\n"
    "}\n";

// The window's framebuffer has its origin at the bottom; the back buffer keeps
// Direct3D's top row first. Texture coordinates come from the fragment's
// window position, so the picture is upright whatever the clip conventions.
const char* kFragment =
    "#version 450 core\n"
    "layout(binding = 0) uniform sampler2D uBackBuffer;\n"
    "layout(binding = 1) uniform sampler2D uRamp;\n"
    "uniform vec2 uWindowSize;\n"
    "layout(location = 0) out vec4 fragColor;\n"
    "void main() {\n"
    "    vec2 uv = vec2(gl_FragCoord.x / uWindowSize.x, 1.0 - gl_FragCoord.y / uWindowSize.y);\n"
    "    vec3 c = texture(uBackBuffer, uv).rgb;\n"
    "    ivec3 i = ivec3(clamp(c, 0.0, 1.0) * 255.0 + 0.5);\n"
    "    fragColor = vec4(texelFetch(uRamp, ivec2(i.r, 0), 0).r,\n"
    "                     texelFetch(uRamp, ivec2(i.g, 0), 0).g,\n"
    "                     texelFetch(uRamp, ivec2(i.b, 0), 0).b, 1.0);\n"
    "}\n";

// Returns 0 on failure after printing the log, so the constructor can tell which shaders exist and
// must be deleted.
GLuint Compile(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "d3d8: presentation shader: %s\n", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

Presenter::Presenter() {
    const GLuint vs = Compile(GL_VERTEX_SHADER, kVertex);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragment);
    // Linking is tried only when both shaders compiled. The shaders are deleted afterwards either
    // way, because the linked program keeps what it needs.
    if (vs && fs) {
        m_program = glCreateProgram();
        glAttachShader(m_program, vs);
        glAttachShader(m_program, fs);
        glLinkProgram(m_program);
        GLint ok = GL_FALSE;
        glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
        if (!ok) {
            glDeleteProgram(m_program);
            m_program = 0;
        }
    }
    if (vs)
        glDeleteShader(vs);
    if (fs)
        glDeleteShader(fs);
    if (m_program)
        m_windowSizeLocation = glGetUniformLocation(m_program, "uWindowSize");
    // The vertex array stays empty because the vertex shader uses only gl_VertexID, but a vertex
    // array must still be bound to draw.
    glCreateVertexArrays(1, &m_vao);
    glCreateTextures(GL_TEXTURE_2D, 1, &m_ramp);
    // Sixteen bits per channel keeps the full precision of the WORD ramp entries. There are 256
    // texels, one for each 8-bit input level.
    glTextureStorage2D(m_ramp, 1, GL_RGBA16, 256, 1);
    glCreateSamplers(1, &m_sampler);
    glSamplerParameteri(m_sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(m_sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(m_sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(m_sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

Presenter::~Presenter() {
    glDeleteProgram(m_program);
    glDeleteVertexArrays(1, &m_vao);
    glDeleteTextures(1, &m_ramp);
    glDeleteSamplers(1, &m_sampler);
}

// Entry i lands in texel i. The fragment shader fetches it with the channel value rounded to
// 0..255: 0.5 gives 0.5*255+0.5 = 128. The ramp's alpha is never read.
void Presenter::setRamp(const D3DGAMMARAMP& ramp) {
    GLushort texels[256 * 4];
    for (int i = 0; i < 256; ++i) {
        texels[i * 4 + 0] = ramp.red[i];
        texels[i * 4 + 1] = ramp.green[i];
        texels[i * 4 + 2] = ramp.blue[i];
        texels[i * 4 + 3] = 0xFFFF;
    }
    glTextureSubImage2D(m_ramp, 0, 0, 0, 256, 1, GL_RGBA, GL_UNSIGNED_SHORT, texels);
}

void Presenter::draw(GlStateCache& cache, GLuint target, GLuint backBuffer, int windowWidth,
                     int windowHeight) {
    // All state an earlier frame may have left is reset through the cache: no blending, depth
    // test, culling or scissor, and all channels written. The back buffer is therefore copied
    // unchanged apart from the ramp.
    cache.bindDrawFramebuffer(target);
    cache.setViewport(0, 0, windowWidth, windowHeight, 0.0f, 1.0f);
    cache.setBlend(false, GL_ONE, GL_ZERO, GL_FUNC_ADD);
    cache.setDepth(false, false, GL_ALWAYS);
    cache.setCull(false, GL_BACK);
    cache.setColorMask(true, true, true, true);
    cache.setPolygonMode(GL_FILL);
    cache.setScissor(false, 0, 0, 0, 0);
    cache.useProgram(m_program);
    // A direct glUniform call works here because useProgram has just made m_program current. The
    // shader divides gl_FragCoord by this size, so the back buffer stretches to any window size.
    glUniform2f(m_windowSizeLocation, float(windowWidth), float(windowHeight));
    cache.bindTexture(0, backBuffer);
    cache.bindTexture(1, m_ramp);
    // Unit 0 gets linear, clamped sampling for the scaling. Unit 1 is read with texelFetch, which
    // does no filtering, so its sampler binding is cleared.
    glBindSampler(0, m_sampler);
    glBindSampler(1, 0);
    cache.bindVertexArray(m_vao);
    // The triangle uses three vertices and no attributes.
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

} // namespace d3d8gl
