// How DirectSound quantities map onto OpenAL ones.
#pragma once

#include <cmath>

#include <AL/al.h>
#include <dsound.h>

namespace dsound {

// Hundredths of a decibel to a linear gain; DSBVOLUME_MIN is silence.
inline float VolumeToGain(LONG volume) {
    if (volume <= DSBVOLUME_MIN) {
        return 0.0f;
    }
    return std::pow(10.0f, static_cast<float>(volume) / 2000.0f);
}

// DirectSound is left-handed with z ahead, OpenAL right-handed with -z ahead:
// mirroring z keeps every relation between listener and sources.  scale turns
// DirectSound units into metres (the listener's distance factor).
struct AlVector {
    ALfloat x, y, z;
};

inline AlVector ToAl(const D3DVECTOR& v, float scale = 1.0f) {
    return {v.x * scale, v.y * scale, -v.z * scale};
}

inline bool IsFinite(const D3DVECTOR& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline float Length(const D3DVECTOR& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

inline D3DVECTOR Difference(const D3DVECTOR& a, const D3DVECTOR& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// An orientation needs two non-zero vectors that are not parallel.
inline bool IsOrientation(const D3DVECTOR& front, const D3DVECTOR& top) {
    const D3DVECTOR cross = {front.y * top.z - front.z * top.y, front.z * top.x - front.x * top.z,
                             front.x * top.y - front.y * top.x};
    const float scale = Length(front) * Length(top);
    return IsFinite(front) && IsFinite(top) && scale > 0.0f && Length(cross) > 1e-6f * scale;
}

} // namespace dsound
