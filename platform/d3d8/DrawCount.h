// The count of draw calls the device has sent, read by benchmarks through
// host/gpu_stats.h.
#pragma once

namespace d3d8gl {

void CountDrawCall();

} // namespace d3d8gl
