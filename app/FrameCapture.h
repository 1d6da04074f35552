// Frames of the run written to PNG files: each frame into a folder, and the
// last one as a screenshot.  The picture is the back buffer as the window
// shows it (through the gamma ramp).
#pragma once

#include <d3d8.h>
#include <host/screenshot.h>

#include <string>

class FrameCapture {
public:
    // An empty folder writes no frame files.
    explicit FrameCapture(std::string framesOutDir);

    // Writes the frame just presented as DIR/frame_NNNNNN.png (the number
    // with six digits); true when written or when no folder was asked for.
    bool SaveFrame(IDirect3DDevice8* pDevice, unsigned frameNumber);
    // Writes the frame just presented to path; false when it cannot.
    static bool SaveScreenshot(IDirect3DDevice8* pDevice, const std::string& path);

    // The same in two steps: the back buffer as the window will show it, read
    // before Present where the device keeps no copy of the presented frame.
    static bool Grab(IDirect3DDevice8* pDevice, host::Image& image);
    static bool Write(const host::Image& image, const std::string& path);
    bool SaveFrame(const host::Image& image, unsigned frameNumber);

    // DIR/frame_NNNNNN.png.
    static std::string FramePath(const std::string& dir, unsigned frameNumber);

private:
    std::string m_Dir;
    bool m_DirReady = false;
};
