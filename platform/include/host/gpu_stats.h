// What the OpenGL device did for a stretch of a frame, for benchmarks: draw
// calls sent, and from the driver's queries the time the work took, the
// fragment-shader invocations and the samples that passed the depth test.
#pragma once

#include <d3d8.h>

#include <cstdint>

namespace host {

// Draw calls the OpenGL device has sent since the process started.
uint64_t DrawCallCount();

struct GpuWork {
    double milliseconds = 0.0;        // time elapsed on the device
    uint64_t fragmentInvocations = 0; // 0 without pipeline statistics
    uint64_t samplesPassed = 0;
};

// Queries around one stretch of work of the device's context.  Stretches of
// one query never overlap; queries of different stretches must not overlap
// either (one query of each kind runs at a time).
class GpuWorkQuery {
public:
    explicit GpuWorkQuery(IDirect3DDevice8* device);
    ~GpuWorkQuery();
    GpuWorkQuery(const GpuWorkQuery&) = delete;
    GpuWorkQuery& operator=(const GpuWorkQuery&) = delete;

    // False for devices other than the OpenGL one; Begin and End then do
    // nothing and Result gives zeros.
    bool Valid() const { return m_valid; }
    // Whether the driver counts fragment-shader invocations.
    bool CountsInvocations() const { return m_invocations; }

    void Begin();
    void End();
    // Waits for the device to finish the stretch.
    GpuWork Result();

private:
    IDirect3DDevice8* m_device;
    bool m_valid = false;
    bool m_invocations = false;
    bool m_pending = false;
    unsigned m_ids[3] = {};
};

// Blocks until the device has finished everything sent so far.
void FinishGpuWork(IDirect3DDevice8* device);

} // namespace host
