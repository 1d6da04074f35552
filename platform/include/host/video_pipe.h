// Frames encoded into a video file by the ffmpeg program, fed through a pipe.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace host {

class VideoPipe {
public:
    // Nothing starts until the first frame; framesPerSecond is the video's rate.
    VideoPipe(std::string path, int framesPerSecond);
    ~VideoPipe();
    VideoPipe(const VideoPipe&) = delete;
    VideoPipe& operator=(const VideoPipe&) = delete;

    // Appends one frame of width x height pixels, 3 bytes (R, G, B) each, rows
    // top first.  The first frame starts ffmpeg and fixes the size; false when
    // ffmpeg cannot be started, has gone, or the size changed.
    bool Write(uint32_t width, uint32_t height, const uint8_t* rgb);

    // Ends the stream and waits for ffmpeg to finish the file; true when it
    // did so without error (or no frame was ever written).
    bool Close();

private:
    std::string m_Path;
    int m_Fps;
    std::FILE* m_Pipe = nullptr;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    bool m_Failed = false;
};

} // namespace host
