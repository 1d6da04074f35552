// Sampler objects, one per distinct combination of sampling state, made once
// and shared by every stage that samples that way.
#pragma once

#include "GlApi.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace d3d8gl {

// The OpenGL sampling parameters of one stage. Zeroed before filling, so it is
// compared and hashed byte by byte.
struct SamplerState {
    GLint wrapS, wrapT, wrapR;
    GLint magFilter, minFilter;
    float maxAnisotropy; // 0 when the device has no anisotropic filtering
    float lodBias;
    float minLod;
    float border[4];
};

class SamplerCache {
public:
    SamplerCache() = default;
    SamplerCache(const SamplerCache&) = delete;
    SamplerCache& operator=(const SamplerCache&) = delete;

    // The sampler object for a state, made on first use.
    GLuint get(const SamplerState& state);
    size_t size() const { return m_samplers.size(); }
    // Deletes every sampler object; the owning context must be current.
    void clear();

private:
    struct Hash {
        size_t operator()(const SamplerState& state) const;
    };
    struct Equal {
        bool operator()(const SamplerState& a, const SamplerState& b) const;
    };
    std::unordered_map<SamplerState, GLuint, Hash, Equal> m_samplers;
};

} // namespace d3d8gl
