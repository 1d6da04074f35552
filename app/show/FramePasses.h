// The steps of a frame's drawing, in their order, and an observer told where
// each begins and ends (benchmarks measure the passes through it).
#pragma once

#include <cstddef>

enum class FramePass : size_t {
    SceneUpdate, // hierarchy, animation and modifiers of both scenes
    Reflection,
    MainScene,
    Pond,
    Foam,
    Background,
    WaterGroup,
    Flares,
    Sun,
    Particles,
    Count
};

constexpr const char* FramePassName(FramePass pass) {
    constexpr const char* kNames[] = {"update",     "reflection", "main",   "pond", "foam",
                                      "background", "water",      "flares", "sun",  "particles"};
    return pass < FramePass::Count ? kNames[size_t(pass)] : "?";
}

class FramePassObserver {
public:
    virtual ~FramePassObserver() = default;
    virtual void PassBegins(FramePass pass) = 0;
    virtual void PassEnds(FramePass pass) = 0;
};
