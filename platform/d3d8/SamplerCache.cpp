/*
 * Maps each SamplerState to one GL sampler object, created with all its parameters the first time
 * that state is asked for and returned as is afterwards. Hash and Equal both treat the state as
 * raw bytes. That is why callers zero it before filling: stray padding bytes would otherwise make
 * equal states miss each other.
 */
#include "SamplerCache.h"

#include <cstring>

namespace d3d8gl {

size_t SamplerCache::Hash::operator()(const SamplerState& state) const {
    const auto* p = reinterpret_cast<const uint8_t*>(&state);
    // These are the 64-bit FNV-1a offset basis and prime, the same scheme as
    // ProgramBinaryCache::Hash.
    size_t h = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < sizeof state; ++i) {
        h = (h ^ p[i]) * 0x100000001b3ull;
    }
    return h;
}

bool SamplerCache::Equal::operator()(const SamplerState& a, const SamplerState& b) const {
    // Because the comparison is bytewise, floats compare by bit pattern: 0.0 and -0.0 give two
    // separate samplers.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

GLuint SamplerCache::get(const SamplerState& state) {
    if (auto found = m_samplers.find(state); found != m_samplers.end()) {
        return found->second;
    }
    GLuint s = 0;
    glCreateSamplers(1, &s);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, state.wrapS);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, state.wrapT);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_R, state.wrapR);
    glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, state.magFilter);
    glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, state.minFilter);
    // Zero means the device has no anisotropic filtering, so the parameter is not set at all.
    if (state.maxAnisotropy > 0.0f) {
        glSamplerParameterf(s, GL_TEXTURE_MAX_ANISOTROPY, state.maxAnisotropy);
    }
    glSamplerParameterf(s, GL_TEXTURE_LOD_BIAS, state.lodBias);
    glSamplerParameterf(s, GL_TEXTURE_MIN_LOD, state.minLod);
    glSamplerParameterfv(s, GL_TEXTURE_BORDER_COLOR, state.border);
    m_samplers.emplace(state, s);
    return s;
}

void SamplerCache::clear() {
    // Every stored sampler is deleted, then the map is emptied so get recreates samplers on
    // demand.
    for (auto& [state, sampler] : m_samplers) {
        glDeleteSamplers(1, &sampler);
    }
    m_samplers.clear();
}

} // namespace d3d8gl
