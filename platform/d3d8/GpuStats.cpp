/*
 * Provides the host's draw-call count and GPU work measurements on the OpenGL device.
 * CountDrawCall bumps a process-wide counter that DrawCallCount reads. GpuWorkQuery brackets work
 * between Begin and End with elapsed-time and samples-passed queries, plus fragment-shader
 * invocations when the pipeline statistics extension exists, and Result waits for the numbers.
 * Each call first makes the device's context current, and a device that is not a d3d8gl::Device
 * leaves the query inert, so Result returns a default GpuWork.
 */
#include <host/gpu_stats.h>

#include "Device.h"
#include "DrawCount.h"
#include "GlApi.h"

#include <cstring>

namespace d3d8gl {

namespace {
uint64_t g_drawCalls = 0;
} // namespace

void CountDrawCall() {
    ++g_drawCalls;
}

} // namespace d3d8gl

namespace host {

namespace {

d3d8gl::Device* GlDevice(IDirect3DDevice8* device) {
    // Gives null when the interface is implemented by another class; callers use that to skip
    // OpenGL work.
    return dynamic_cast<d3d8gl::Device*>(device);
}

bool HasExtension(const char* name) {
    GLint count = 0;
    // Walks the indexed extension list with glGetStringi, the way a core profile lists extensions.
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* extension =
            reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (extension != nullptr && std::strcmp(extension, name) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

uint64_t DrawCallCount() {
    return d3d8gl::g_drawCalls;
}

GpuWorkQuery::GpuWorkQuery(IDirect3DDevice8* device) : m_device(device) {
    d3d8gl::Device* gl = GlDevice(device);
    if (gl == nullptr) {
        return;
    }
    gl->makeCurrent();
    m_invocations = HasExtension("GL_ARB_pipeline_statistics_query");
    // All three names are made even when the invocation query goes unused, and the destructor
    // deletes all three.
    glGenQueries(3, m_ids);
    m_valid = true;
}

GpuWorkQuery::~GpuWorkQuery() {
    if (m_valid) {
        GlDevice(m_device)->makeCurrent();
        glDeleteQueries(3, m_ids);
    }
}

void GpuWorkQuery::Begin() {
    if (!m_valid) {
        return;
    }
    GlDevice(m_device)->makeCurrent();
    glBeginQuery(GL_TIME_ELAPSED, m_ids[0]);
    glBeginQuery(GL_SAMPLES_PASSED, m_ids[1]);
    if (m_invocations) {
        glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, m_ids[2]);
    }
    m_pending = true;
}

void GpuWorkQuery::End() {
    // End without a prior Begin does nothing; m_pending stays set until Result reads it.
    if (!m_valid || !m_pending) {
        return;
    }
    GlDevice(m_device)->makeCurrent();
    glEndQuery(GL_TIME_ELAPSED);
    glEndQuery(GL_SAMPLES_PASSED);
    if (m_invocations) {
        glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    }
}

GpuWork GpuWorkQuery::Result() {
    GpuWork work;
    if (!m_valid || !m_pending) {
        return work;
    }
    GlDevice(m_device)->makeCurrent();
    GLuint64 value = 0;
    // GL_QUERY_RESULT waits until the measured work is done; elapsed time comes in nanoseconds, so
    // 2,500,000 becomes 2.5 ms.
    glGetQueryObjectui64v(m_ids[0], GL_QUERY_RESULT, &value);
    work.milliseconds = double(value) * 1e-6;
    glGetQueryObjectui64v(m_ids[1], GL_QUERY_RESULT, &value);
    work.samplesPassed = value;
    if (m_invocations) {
        glGetQueryObjectui64v(m_ids[2], GL_QUERY_RESULT, &value);
        work.fragmentInvocations = value;
    }
    // After this, Result returns defaults until the next Begin.
    m_pending = false;
    return work;
}

void FinishGpuWork(IDirect3DDevice8* device) {
    if (d3d8gl::Device* gl = GlDevice(device)) {
        gl->makeCurrent();
        // glFinish returns only once all queued commands have completed.
        glFinish();
    }
}

} // namespace host
