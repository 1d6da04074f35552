#include "FlushThrottle.h"

namespace d3d8gl {
namespace {

GLsync GlFlushWithFence() {
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    return fence;
}

void GlWait(GLsync fence) {
    // Waits in steps so that a lost fence cannot hang the show; a failed
    // wait gives up (the swap will wait for the work anyway).
    constexpr GLuint64 kStepNs = 100'000'000;
    for (int step = 0; step < 50; ++step) {
        const GLenum result = glClientWaitSync(fence, 0, kStepNs);
        if (result != GL_TIMEOUT_EXPIRED) {
            return;
        }
    }
}

void GlRemove(GLsync fence) {
    glDeleteSync(fence);
}

} // namespace

const FenceCalls& GlFenceCalls() {
    static const FenceCalls calls{GlFlushWithFence, GlWait, GlRemove};
    return calls;
}

void FlushThrottle::flush() {
    if (!m_bounded) {
        glFlush();
        return;
    }
    if (GLsync fence = m_calls.flushWithFence()) {
        m_fences.push_back(fence);
    }
    while (m_fences.size() > m_ahead) {
        m_calls.wait(m_fences.front());
        m_calls.remove(m_fences.front());
        m_fences.pop_front();
    }
}

void FlushThrottle::forget() {
    for (GLsync fence : m_fences) {
        m_calls.remove(fence);
    }
    m_fences.clear();
}

} // namespace d3d8gl
