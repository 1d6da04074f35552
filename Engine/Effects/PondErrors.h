// The pond's "Error in <source>, line <n>" log lines.  Every failure of the
// water surface and its reflection pass is reported under one source name,
// with a line number per site so that a log tells the sites apart.
#pragma once

enum class PondErrorLine : unsigned {
    kEnvironmentTexture = 63,
    kDepthSurface = 79,
    kVertexBuffer = 96,
    kIndexBuffer = 104,
    kCopy = 121,
    kNoMesh = 140,
    kUnusedVertex = 212,
    kSetRenderTarget = 388,
    kSetViewport = 398,
    kRestoreRenderTarget = 441,
    kRestoreViewport = 447,
};

inline constexpr const char kPondLogSource[] = ".\\Engine\\Effects\\Pond";

void LogPondError(PondErrorLine line);
