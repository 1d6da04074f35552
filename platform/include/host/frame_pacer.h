// Holds a frame loop to at most a given number of frames per second by
// sleeping, on the real clock (whatever clock mode the engine reads).
#pragma once

namespace host {

class FramePacer {
public:
    // 0 frames per second: no cap, Wait returns at once.
    explicit FramePacer(int maxFps = 0);

    void SetMaxFps(int maxFps);
    int MaxFps() const { return m_MaxFps; }

    // Sleeps until one frame period has passed since the previous frame's
    // deadline.  A loop that falls behind by more than a period starts
    // afresh from now rather than rushing to catch up.
    void Wait();

private:
    int m_MaxFps = 0;
    long long m_NextNs = 0; // deadline of the next frame on the steady clock; 0: none yet
};

} // namespace host
