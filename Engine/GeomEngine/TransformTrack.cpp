/*
 * Maps a millisecond clock onto key time for one track. Start records the start time, period and
 * loop count, SetSpeed rescales them, and Update turns elapsed time into a key time that Blend
 * interpolates between the two surrounding keys. Blend keeps the index of the last segment, so
 * steadily advancing time does not search from the first key.
 */
#include "Engine/GeomEngine/TransformTrack.h"

#include <algorithm>
#include <cmath>

namespace {

// Truncates toward zero and wraps into 32 bits, as unsigned timer arithmetic
// does; values outside the 64-bit range (never met in practice) give 0.
DWORD TruncateToDword(double value) {
    // The negated test also sends NaN to 0, since any comparison with NaN is false.
    if (!(std::fabs(value) < 9.2e18)) {
        return 0;
    }
    return static_cast<DWORD>(static_cast<int64_t>(value));
}

} // namespace

bool TransformTrack::Start(DWORD from, DWORD to, DWORD offsetMs, float speed, LONG loops,
                           DWORD now) {
    if (from == to || !(speed > 0.0f) || m_keys.empty()) {
        return false;
    }
    m_currentKeyTime = 0;
    m_startTime = now - offsetMs;
    m_loops = loops;
    m_startKey = from;
    // Example: from 0 to 1000 at speed 2 gives a period of 500 ms. Backdating the start by
    // offsetMs makes playback begin that far into the range.
    m_period = TruncateToDword(static_cast<float>(to - from) / speed);
    m_speed = speed;
    m_currentKeyIndex = 0;
    // A zero period would divide by zero in Update.
    m_playing = m_period != 0;
    return true;
}

void TransformTrack::SetSpeed(float speed, DWORD now) {
    if (!(speed > 0.0f) || m_keys.empty() || !m_playing) {
        return;
    }
    const float e = 1.0f / speed;
    const float elapsed = static_cast<float>(now - m_startTime);
    // The key time reached so far is kept. At speed 2 after 300 ms (key 600), switching to speed 4
    // moves the start to 150 ms ago, and a 500 ms period becomes 250.
    m_startTime = TruncateToDword(static_cast<float>(now) - e * (m_speed * elapsed));
    m_period = TruncateToDword(e * (m_speed * static_cast<float>(m_period)));
    m_speed = speed;
    if (m_period == 0) {
        m_playing = false;
    }
}

void TransformTrack::Update(DWORD now, D3DMATRIX& local) {
    if (!m_playing) {
        return;
    }
    // The signed view treats a clock just short of the start time as negative rather than as a
    // huge unsigned value.
    const auto elapsed = static_cast<int32_t>(now - m_startTime);
    if (elapsed < 0) {
        return;
    }
    const DWORD q = static_cast<DWORD>(elapsed) / m_period;
    const DWORD m = static_cast<DWORD>(elapsed) % m_period;
    DWORD t = m_startKey + TruncateToDword(static_cast<float>(m) * m_speed);
    // Example: period 500 and elapsed 1200 give q = 2 and m = 200, a key time of start + 400 at
    // speed 2. With 2 loops, playback stops and the key time is pinned to the range end, start +
    // 1000.
    if (m_loops != kUnlimitedLoops && static_cast<int64_t>(q) >= m_loops) {
        m_playing = false;
        t = m_startKey + TruncateToDword(static_cast<float>(m_period) * m_speed);
    }
    m_currentKeyTime = t;
    Blend(t, local);
}

void TransformTrack::Blend(DWORD t, D3DMATRIX& local) {
    if (m_currentKeyIndex >= m_keys.size() || t < m_keys[m_currentKeyIndex].time) {
        m_currentKeyIndex = 0;
    }
    for (size_t k = m_currentKeyIndex + 1; k < m_keys.size(); ++k) {
        if (m_keys[k].time < t) {
            continue;
        }
        const TransformKey& from = m_keys[k - 1];
        const TransformKey& to = m_keys[k];
        // Keys with equal times, or a time before the first key, would
        // extrapolate; the blend factor stays within the segment.
        float s = 1.0f;
        if (to.time > from.time) {
            s = static_cast<float>(static_cast<int64_t>(t) - from.time) /
                static_cast<float>(to.time - from.time);
            s = std::clamp(s, 0.0f, 1.0f);
        }
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                local.m[r][c] = from.matrix.m[r][c] + s * (to.matrix.m[r][c] - from.matrix.m[r][c]);
            }
        }
        m_currentKeyIndex = static_cast<DWORD>(k - 1);
        return;
    }
}
