// Frames of the run written to files: each frame as a PNG into a folder or
// into a video, and the last one as a screenshot.  The picture is the back
// buffer as the window shows it (through the gamma ramp).
#pragma once

#include <d3d8.h>
#include <host/screenshot.h>

#include <memory>
#include <string>

namespace host {
class VideoPipe;
}

class FrameCapture {
public:
    // An empty folder writes no frame files, an empty video path no video.
    explicit FrameCapture(std::string framesOutDir, std::string videoPath = {},
                          int videoFps = 25);
    ~FrameCapture();

    // Writes the frame just presented as DIR/frame_NNNNNN.png (the number
    // with six digits) and appends it to the video; true when written or when
    // neither was asked for.
    bool SaveFrame(IDirect3DDevice8* pDevice, unsigned frameNumber);
    // Finishes the video file; true when it was written whole (or none was
    // asked for).
    bool FinishVideo();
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
    std::unique_ptr<host::VideoPipe> m_pVideo;
};
