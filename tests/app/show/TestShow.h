// The show as tests and benchmarks run it in-process: its own log, the
// embedded tuning table, a window, the fixed 40 ms clock step, and optionally
// a Direct3D object of the test's own (the recording device).
#pragma once

#include "app/show/ShowApp.h"

#include "tests/Engine/D3DApplication/MemoryLog.h"

class TestShow : public ShowApp {
public:
    // frames 0: the show runs until something ends it.
    explicit TestShow(IDirect3D8* d3d = nullptr, UINT width = 640, UINT height = 480,
                      DWORD frames = 2) {
        if (d3d != nullptr) {
            SetDirect3DFactory([d3d](UINT) -> IDirect3D8* {
                d3d->AddRef();
                return d3d;
            });
        }
        SetLog(log);
        Controls().LoadResource(ControlTable::kDefaultResourceId);
        RunOptions options;
        options.windowed = true;
        options.windowWidth = width;
        options.windowHeight = height;
        options.frames = frames;
        options.fixedStepMs = 40;
        // Frames as fast as they come, for the benchmark's figures.
        options.vsync = false;
        SetRunOptions(options);
    }

    MemoryLog log;
};
