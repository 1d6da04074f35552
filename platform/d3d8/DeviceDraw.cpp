// Drawing: the translation of the application's state into OpenGL state, done
// only for what changed since the previous draw, and the draw calls.
#include "Device.h"

#include "DrawCount.h"
#include "Fvf.h"
#include "StreamingBuffer.h"
#include "Surface.h"
#include "TextureBase.h"
#include "UniformBlocks.h"

#include <algorithm>
#include <cstring>

namespace d3d8gl {
namespace {

// Unknown values fall back to GL_ONE; the two BOTH modes never reach this switch because sendBlend
// resolves them first.
GLenum BlendFactor(DWORD blend) {
    switch (blend) {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_ONE:
        return GL_ONE;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
        return GL_SRC_ALPHA_SATURATE;
    default:
        return GL_ONE;
    }
}

// D3DBLENDOP_ADD and any unknown operation both give GL_FUNC_ADD.
GLenum BlendEquation(DWORD op) {
    switch (op) {
    case D3DBLENDOP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
        return GL_MIN;
    case D3DBLENDOP_MAX:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

// D3DCMP_ALWAYS and any unknown value both give GL_ALWAYS.
GLenum CompareFunc(DWORD func) {
    switch (func) {
    case D3DCMP_NEVER:
        return GL_NEVER;
    case D3DCMP_LESS:
        return GL_LESS;
    case D3DCMP_EQUAL:
        return GL_EQUAL;
    case D3DCMP_LESSEQUAL:
        return GL_LEQUAL;
    case D3DCMP_GREATER:
        return GL_GREATER;
    case D3DCMP_NOTEQUAL:
        return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

// D3DTADDRESS_WRAP and any unknown mode both give GL_REPEAT.
GLint AddressMode(DWORD mode) {
    switch (mode) {
    case D3DTADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE:
        return GL_MIRROR_CLAMP_TO_EDGE;
    default:
        return GL_REPEAT;
    }
}

// Folds the Direct3D minification and mip filters into one OpenGL filter. The minification part is
// linear unless it is POINT or NONE, so ANISOTROPIC counts as linear. For example, min LINEAR with
// mip POINT gives GL_LINEAR_MIPMAP_NEAREST, mip NONE gives plain GL_LINEAR, and mip LINEAR gives
// GL_LINEAR_MIPMAP_LINEAR.
GLint MinFilter(DWORD min, DWORD mip) {
    const bool linear = min != D3DTEXF_POINT && min != D3DTEXF_NONE;
    switch (mip) {
    case D3DTEXF_POINT:
        return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case D3DTEXF_NONE:
        return linear ? GL_LINEAR : GL_NEAREST;
    default:
        return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    }
}

// GL_NONE is never drawn, because every draw first rejects unknown types when VertexCount returns
// 0.
GLenum PrimitiveMode(D3DPRIMITIVETYPE type) {
    switch (type) {
    case D3DPT_POINTLIST:
        return GL_POINTS;
    case D3DPT_LINELIST:
        return GL_LINES;
    case D3DPT_LINESTRIP:
        return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST:
        return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN:
        return GL_TRIANGLE_FAN;
    default:
        return GL_NONE;
    }
}

// Vertices a primitive count covers; 0 for an unknown primitive type.
UINT VertexCount(D3DPRIMITIVETYPE type, UINT primitives) {
    // For example, 10 triangles need 30 vertices as a list but 12 as a strip or fan, and 10 lines
    // need 20 as a list but 11 as a strip.
    switch (type) {
    case D3DPT_POINTLIST:
        return primitives;
    case D3DPT_LINELIST:
        return primitives * 2;
    case D3DPT_LINESTRIP:
        return primitives + 1;
    case D3DPT_TRIANGLELIST:
        return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return primitives + 2;
    default:
        return 0;
    }
}

} // namespace

// BOTHSRCALPHA and BOTHINVSRCALPHA replace both factors and ignore D3DRS_DESTBLEND. Factors and
// equation go to the cache even while blending is disabled.
void Device::sendBlend() {
    const DWORD* rs = m_state.renderStates;
    DWORD src = rs[D3DRS_SRCBLEND], dst = rs[D3DRS_DESTBLEND];
    if (src == D3DBLEND_BOTHSRCALPHA) {
        src = D3DBLEND_SRCALPHA;
        dst = D3DBLEND_INVSRCALPHA;
    } else if (src == D3DBLEND_BOTHINVSRCALPHA) {
        src = D3DBLEND_INVSRCALPHA;
        dst = D3DBLEND_SRCALPHA;
    }
    m_gl.setBlend(rs[D3DRS_ALPHABLENDENABLE] != FALSE, BlendFactor(src), BlendFactor(dst),
                  BlendEquation(rs[D3DRS_BLENDOP]));
}

void Device::sendDepth() {
    const DWORD* rs = m_state.renderStates;
    // Depth testing needs a bound depth-stencil surface, so with none it stays off whatever
    // ZENABLE says. Depth writes are enabled only when the test is on.
    const bool test = m_depthStencil && rs[D3DRS_ZENABLE] != D3DZB_FALSE;
    m_gl.setDepth(test, test && rs[D3DRS_ZWRITEENABLE], CompareFunc(rs[D3DRS_ZFUNC]));
}

void Device::sendRaster() {
    const DWORD* rs = m_state.renderStates;
    // Clockwise triangles are front faces (set at creation).
    switch (rs[D3DRS_CULLMODE]) {
    // D3DCULL_CW removes clockwise triangles, which are front faces here; CCW removes back faces,
    // and NONE or an unknown value turns culling off.
    case D3DCULL_CW:
        m_gl.setCull(true, GL_FRONT);
        break;
    case D3DCULL_CCW:
        m_gl.setCull(true, GL_BACK);
        break;
    default:
        m_gl.setCull(false, GL_BACK);
        break;
    }
    m_gl.setPolygonMode(rs[D3DRS_FILLMODE] == D3DFILL_POINT       ? GL_POINT
                        : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                                                  : GL_FILL);
    // D3DRS_POINTSIZE holds the bits of a float. It is clamped to the range from 1 to the caps
    // maximum, so 0.5 becomes 1.0.
    m_gl.setPointSize(std::clamp(BitsFloat(rs[D3DRS_POINTSIZE]), 1.0f, m_caps.MaxPointSize));
    // The bias is passed negated, so a ZBIAS of 2 becomes an offset of -2.0 toward smaller depth
    // values.
    m_gl.setPolygonOffset(-float(rs[D3DRS_ZBIAS]));
}

// Rebuilds a sampler only for stages flagged in m_samplerStages and takes the matching object from
// the sampler cache.
void Device::sendSamplers() {
    for (int stage = 0; stage < D3D_MAX_TEXTURE_STAGES; ++stage) {
        // One bit per stage: stage 3 is checked through bit 0x08.
        if (!(m_samplerStages & (1u << stage))) {
            continue;
        }
        const DWORD* t = m_state.stageStates[stage];
        SamplerState state;
        // Zeroing first means fields not set below start at zero, including maxAnisotropy when the
        // caps allow no anisotropy. It also means equal states have identical bytes, padding
        // included.
        std::memset(&state, 0, sizeof state);
        state.wrapS = AddressMode(t[D3DTSS_ADDRESSU]);
        state.wrapT = AddressMode(t[D3DTSS_ADDRESSV]);
        state.wrapR = AddressMode(t[D3DTSS_ADDRESSW]);
        // Any magnification filter but POINT is linear, including NONE and ANISOTROPIC.
        state.magFilter = t[D3DTSS_MAGFILTER] == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR;
        state.minFilter = MinFilter(t[D3DTSS_MINFILTER], t[D3DTSS_MIPFILTER]);
        if (m_caps.MaxAnisotropy > 1) {
            const bool anisotropic = t[D3DTSS_MINFILTER] == D3DTEXF_ANISOTROPIC ||
                                     t[D3DTSS_MAGFILTER] == D3DTEXF_ANISOTROPIC;
            // The count is clamped to 1 through the caps maximum: 16 with a cap of 8 gives 8, and
            // 0 gives 1. A stage without an anisotropic filter gets 1.0.
            state.maxAnisotropy =
                anisotropic
                    ? float(std::clamp<DWORD>(t[D3DTSS_MAXANISOTROPY], 1, m_caps.MaxAnisotropy))
                    : 1.0f;
        }
        // D3DTSS_MIPMAPLODBIAS holds float bits, like the point size.
        state.lodBias = BitsFloat(t[D3DTSS_MIPMAPLODBIAS]);
        // The most detailed mip level allowed becomes OpenGL's minimum LOD, so a value of 2 keeps
        // levels 0 and 1 from being sampled.
        state.minLod = float(t[D3DTSS_MAXMIPLEVEL]);
        ColorToFloats(t[D3DTSS_BORDERCOLOR], state.border);
        bindSampler(stage, m_samplers.get(state));
    }
    // Cleared only after the loop, so the next draw visits only the stages changed since this one.
    m_samplerStages = 0;
}

// m_boundSamplers mirrors OpenGL's binding on each unit. If it ever disagrees with the real
// binding, a needed glBindSampler is skipped.
void Device::bindSampler(int unit, GLuint sampler) {
    if (m_boundSamplers[unit] != sampler) {
        glBindSampler(GLuint(unit), sampler);
        m_boundSamplers[unit] = sampler;
    }
}

// A stage switching between none, flat and cube sets kDirtyProgram, because BuildProgramKey reads
// m_textureKinds. This runs before prepareDraw checks the program flag, so the change takes effect
// in the same draw.
void Device::sendTextures() {
    for (int stage = 0; stage < D3D_MAX_TEXTURE_STAGES; ++stage) {
        TextureBase* texture = m_state.textures[stage];
        const TextureKind kind = !texture                    ? TextureKind::None
                                 : texture->storage().cube() ? TextureKind::Cube
                                                             : TextureKind::Flat;
        if (kind != m_textureKinds[stage]) {
            m_textureKinds[stage] = kind;
            m_dirty |= kDirtyProgram;
        }
        // Empty stages bind 0, and every stage is bound on each pass, leaving redundant calls for
        // m_gl to filter.
        m_gl.bindTexture(stage, texture ? texture->storage().glName() : 0);
    }
}

// The key is rebuilt from the state, the vertex layout and the texture kinds. A result of 0 from
// the cache is still made current, but it makes the draw fail.
bool Device::sendProgram(const FvfLayout& fvf) {
    BuildProgramKey(m_state, fvf, m_textureKinds, m_programKey);
    const GLuint program = m_programs.get(m_programKey);
    m_gl.useProgram(program);
    return program != 0;
}

// Each block is copied into the ring and its slice bound at the block's binding point; every
// upload is counted in the stats.
template <typename Block> void Device::sendBlock(unsigned binding, const Block& block) {
    const GLintptr offset = m_uniformRing->write(&block, sizeof block);
    glBindBufferRange(GL_UNIFORM_BUFFER, binding, m_uniformRing->glName(), offset, sizeof block);
    ++m_stats.uniformUploads;
}

void Device::sendUniforms() {
    constexpr uint32_t kAllBlocks = kDirtyTransforms | kDirtyLighting | kDirtyMaterial |
                                    kDirtyFragment;
    // Only the four uniform-block flags matter here; the other flags are handled in prepareDraw.
    uint32_t dirty = m_dirty & kAllBlocks;
    if (!dirty) {
        return;
    }
    // Room for every block without wrapping in between; when the ring starts
    // over, the slices the other blocks are bound to are gone, so all go again.
    const size_t worstCase = sizeof(TransformBlock) + sizeof(LightingBlock) +
                             sizeof(MaterialBlock) + sizeof(FragmentBlock) +
                             4 * m_uniformAlignment;
    // A true result from reserve means the ring started over (see above), so every block is
    // rewritten even if only one changed.
    if (m_uniformRing->reserve(worstCase)) {
        dirty = kAllBlocks;
    }
    if (dirty & kDirtyTransforms) {
        TransformBlock block;
        FillTransforms(m_state, block);
        sendBlock(kTransformBlock, block);
    }
    if (dirty & kDirtyLighting) {
        LightingBlock block;
        FillLighting(m_state, block);
        sendBlock(kLightingBlock, block);
    }
    if (dirty & kDirtyMaterial) {
        MaterialBlock block;
        FillMaterial(m_state, block);
        sendBlock(kMaterialBlock, block);
    }
    if (dirty & kDirtyFragment) {
        FragmentBlock block;
        FillFragment(m_state, block);
        sendBlock(kFragmentBlock, block);
    }
}

// Sends state in a fixed order: the vertex format and framebuffer first, then the dirty groups,
// then texels, then the program, then the uniforms.
bool Device::prepareDraw(const FvfLayout& fvf) {
    // With no render target framebuffer the draw fails before the context is made current or any
    // state is sent.
    if (!m_framebuffer) {
        return false;
    }
    makeCurrent();
    m_gl.useVertexFormat(m_state.fvf, fvf);
    m_gl.bindDrawFramebuffer(m_framebuffer);
    // Scissoring is switched off for every draw, whatever an earlier call left set.
    m_gl.setScissor(false, 0, 0, 0, 0);
    // This copy drives the groups below; the program check reads m_dirty itself so it sees the bit
    // sendTextures may add.
    const uint32_t dirty = m_dirty;
    if (dirty & kDirtyViewport) {
        const D3DVIEWPORT8& v = m_state.viewport;
        m_gl.setViewport(GLint(v.X), GLint(v.Y), GLsizei(v.Width), GLsizei(v.Height), v.MinZ,
                         v.MaxZ);
    }
    if (dirty & kDirtyBlend)
        sendBlend();
    if (dirty & kDirtyDepth)
        sendDepth();
    if (dirty & kDirtyRaster)
        sendRaster();
    if (dirty & kDirtyColorMask) {
        const DWORD mask = m_state.renderStates[D3DRS_COLORWRITEENABLE];
        m_gl.setColorMask(mask & D3DCOLORWRITEENABLE_RED, mask & D3DCOLORWRITEENABLE_GREEN,
                          mask & D3DCOLORWRITEENABLE_BLUE, mask & D3DCOLORWRITEENABLE_ALPHA);
    }
    if (dirty & kDirtySamplers)
        sendSamplers();
    if (dirty & kDirtyTextures)
        sendTextures();
    // Locked and unlocked since the last draw: the texels go up now.
    for (TextureBase* texture : m_state.textures) {
        if (texture)
            texture->storage().upload();
    }
    // On failure this returns before m_dirty is cleared, so every flag stays set and the next draw
    // sends all groups again.
    if ((m_dirty & kDirtyProgram) && !sendProgram(fvf)) {
        return false;
    }
    sendUniforms();
    // Cleared only after everything is sent; any Set call between draws marks its group again.
    m_dirty = 0;
    CountDrawCall();
    return true;
}

HRESULT Device::drawArrays(D3DPRIMITIVETYPE type, UINT start, UINT count) {
    glDrawArrays(PrimitiveMode(type), GLint(start), GLsizei(count));
    afterDraw();
    return D3D_OK;
}

// Counts every draw, array or indexed, and flushes after the 64th since the last flush.
void Device::afterDraw() {
    // A software rasterizer bins every draw until the frame is flushed; a
    // flush now and then lets its threads start on the binned work while the
    // next draws are prepared, and the throttle keeps the bins of batches not
    // yet drawn from piling up.
    constexpr unsigned kDrawsPerFlush = 64;
    if (++m_drawsSinceFlush >= kDrawsPerFlush) {
        m_flushes.flush();
        m_drawsSinceFlush = 0;
    }
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex,
                              UINT PrimitiveCount) {
    FvfLayout fvf;
    const UINT count = VertexCount(PrimitiveType, PrimitiveCount);
    auto* stream = static_cast<VertexBuffer*>(m_state.stream);
    // A count of 0 covers both zero primitives and unknown types. A missing stream, an unparsable
    // FVF or a zero stride also fails the call.
    if (!count || !stream || !ParseFvf(m_state.fvf, fvf) || m_state.stride == 0) {
        return D3DERR_INVALIDCALL;
    }
    if (!prepareDraw(fvf)) {
        return D3DERR_INVALIDCALL;
    }
    // The buffer binds at offset 0 and StartVertex becomes the first vertex of glDrawArrays.
    m_gl.setVertexBuffer(stream->storage().glName(), 0, GLsizei(m_state.stride));
    return drawArrays(PrimitiveType, StartVertex, count);
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT, UINT, UINT startIndex,
                                     UINT primCount) {
    FvfLayout fvf;
    const UINT count = VertexCount(PrimitiveType, primCount);
    auto* stream = static_cast<VertexBuffer*>(m_state.stream);
    auto* indices = static_cast<IndexBuffer*>(m_state.indices);
    if (!count || !stream || !indices || !ParseFvf(m_state.fvf, fvf) || m_state.stride == 0) {
        return D3DERR_INVALIDCALL;
    }
    const UINT indexSize = IndexSize(*indices);
    // The indices read must lie inside the index buffer. For example, startIndex 100 and 30
    // indices of 2 bytes need 260 bytes.
    if (size_t(startIndex + count) * indexSize > indices->storage().size()) {
        return D3DERR_INVALIDCALL;
    }
    if (!prepareDraw(fvf)) {
        return D3DERR_INVALIDCALL;
    }
    m_gl.setVertexBuffer(stream->storage().glName(), 0, GLsizei(m_state.stride));
    m_gl.setElementBuffer(indices->storage().glName());
    // startIndex becomes a byte offset into the element buffer, and OpenGL adds the base vertex
    // from SetIndices to every index.
    glDrawElementsBaseVertex(PrimitiveMode(PrimitiveType), GLsizei(count),
                             indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(uintptr_t(startIndex) * indexSize),
                             GLint(m_state.baseVertex));
    afterDraw();
    return D3D_OK;
}

// Goes through the public setters, so the previous stream and index buffer are released the way an
// application call would release them.
void Device::dropUserStreams() {
    SetStreamSource(0, nullptr, 0);
    SetIndices(nullptr, 0);
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount,
                                const void* pVertexStreamZeroData, UINT VertexStreamZeroStride) {
    FvfLayout fvf;
    const UINT count = VertexCount(PrimitiveType, PrimitiveCount);
    if (!count || !pVertexStreamZeroData || VertexStreamZeroStride == 0 ||
        !ParseFvf(m_state.fvf, fvf)) {
        return D3DERR_INVALIDCALL;
    }
    // Stream 0 and the indices are dropped before the draw; the draw reads its vertices from the
    // streaming buffer, not from m_state.stream.
    dropUserStreams();
    if (!prepareDraw(fvf)) {
        return D3DERR_INVALIDCALL;
    }
    // count times the stride is copied; the returned offset becomes the binding's base, so drawing
    // starts at vertex 0.
    const GLintptr offset =
        m_streaming->write(pVertexStreamZeroData, size_t(count) * VertexStreamZeroStride);
    m_gl.setVertexBuffer(m_streaming->glName(), offset, GLsizei(VertexStreamZeroStride));
    return drawArrays(PrimitiveType, 0, count);
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex,
                                       UINT NumVertexIndices, UINT PrimitiveCount,
                                       const void* pIndexData, D3DFORMAT IndexDataFormat,
                                       const void* pVertexStreamZeroData,
                                       UINT VertexStreamZeroStride) {
    FvfLayout fvf;
    const UINT count = VertexCount(PrimitiveType, PrimitiveCount);
    if (!count || !pIndexData || !pVertexStreamZeroData || VertexStreamZeroStride == 0 ||
        (IndexDataFormat != D3DFMT_INDEX16 && IndexDataFormat != D3DFMT_INDEX32) ||
        !ParseFvf(m_state.fvf, fvf)) {
        return D3DERR_INVALIDCALL;
    }
    dropUserStreams();
    if (!prepareDraw(fvf)) {
        return D3DERR_INVALIDCALL;
    }
    const UINT indexSize = IndexDataFormat == D3DFMT_INDEX32 ? 4 : 2;
    // Indices address the array from vertex 0, so the copy runs from vertex 0 through
    // MinVertexIndex plus NumVertexIndices. For example, 10 and 20 with a stride of 32 copy 960
    // bytes.
    const size_t vertexBytes = size_t(MinVertexIndex + NumVertexIndices) * VertexStreamZeroStride;
    const size_t indexBytes = size_t(count) * indexSize;
    // One reservation covers both writes plus 32 spare bytes; its result is not checked here.
    m_streaming->reserve(vertexBytes + indexBytes + 32);
    const GLintptr vertices = m_streaming->write(pVertexStreamZeroData, vertexBytes);
    const GLintptr indices = m_streaming->write(pIndexData, indexBytes);
    m_gl.setVertexBuffer(m_streaming->glName(), vertices, GLsizei(VertexStreamZeroStride));
    m_gl.setElementBuffer(m_streaming->glName());
    // The index offset returned by the streaming buffer is passed as the element-buffer pointer.
    // No base vertex is needed because the vertex binding already starts at the copied vertices.
    glDrawElements(PrimitiveMode(PrimitiveType), GLsizei(count),
                   indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(indices));
    afterDraw();
    return D3D_OK;
}

} // namespace d3d8gl
