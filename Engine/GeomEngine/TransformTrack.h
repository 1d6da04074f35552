// Playback of an object's transform track: timer milliseconds map to key time
// through a speed factor, a fixed or unlimited number of loops is played, and
// the local matrix is blended element by element between the two keys around
// the current key time.  The clock reading is passed in (timeGetTime() in the
// engine), so playback can be driven by any clock.
#pragma once

#include "Engine/GeomEngine/SceneRecords.h"

#include <vector>

class TransformTrack {
public:
    static constexpr LONG kUnlimitedLoops = -1;

    TransformTrack() = default;
    explicit TransformTrack(std::vector<TransformKey> keys) : m_keys(std::move(keys)) {}

    const std::vector<TransformKey>& Keys() const { return m_keys; }
    bool HasKeys() const { return !m_keys.empty(); }

    // Starts playback of key times from..to, offsetMs into the range, at speed
    // key-time units per millisecond.  Returns false, changing nothing, when
    // from equals to, speed is not positive or the track has no keys: the
    // caller then does not start the children either.  A range shorter than
    // one millisecond of playback does not play.
    bool Start(DWORD from, DWORD to, DWORD offsetMs, float speed, LONG loops, DWORD now);

    // Changes the speed of a playing track so that the key time reached so far
    // is kept.  A speed that is not positive is ignored.
    void SetSpeed(float speed, DWORD now);

    // Advances playback to now and writes the blended matrix into local.  The
    // local matrix is left as it was when the track is not playing, when now
    // lies before the start time, or when the key time lies past the last key.
    void Update(DWORD now, D3DMATRIX& local);

    bool IsPlaying() const { return m_playing; }
    DWORD CurrentKeyTime() const { return m_currentKeyTime; }
    DWORD CurrentKeyIndex() const { return m_currentKeyIndex; }
    DWORD StartTime() const { return m_startTime; }
    DWORD Period() const { return m_period; }
    float Speed() const { return m_speed; }
    LONG Loops() const { return m_loops; }

private:
    void Blend(DWORD keyTime, D3DMATRIX& local);

    std::vector<TransformKey> m_keys;
    DWORD m_startTime = 0;
    DWORD m_startKey = 0;
    DWORD m_period = 0;
    float m_speed = 0.0f;
    LONG m_loops = 0;
    bool m_playing = false;
    DWORD m_currentKeyTime = 0;
    DWORD m_currentKeyIndex = 0;
};
