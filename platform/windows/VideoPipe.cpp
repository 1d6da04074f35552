// Encoding frames with the ffmpeg program through a pipe (the C runtime's
// _popen runs it through the command interpreter).
#include <host/video_pipe.h>

#include <cstdio>
#include <utility>

namespace host {

// A rate of zero or less falls back to 25 frames per second.
VideoPipe::VideoPipe(std::string path, int framesPerSecond)
    : m_Path(std::move(path)), m_Fps(framesPerSecond > 0 ? framesPerSecond : 25) {}

VideoPipe::~VideoPipe() {
    Close();
}

bool VideoPipe::Write(uint32_t width, uint32_t height, const uint8_t* rgb) {
    // m_Failed persists: after any failure every later Write returns false.
    if (m_Failed || width == 0 || height == 0) {
        return false;
    }
    // ffmpeg starts on the first frame because the frame size goes on its command line, and that
    // size then holds for the whole pipe.
    if (m_Pipe == nullptr) {
        // The path is quoted in the command, so a path containing a quote is refused.
        if (m_Path.find('"') != std::string::npos) {
            m_Failed = true;
            return false;
        }
        // The crop trims an odd width or height by one, since yuv420p needs even sizes.
        const std::string command =
            "ffmpeg -hide_banner -loglevel error -nostdin -y -f rawvideo -pix_fmt rgb24 -s " +
            std::to_string(width) + "x" + std::to_string(height) + " -r " +
            std::to_string(m_Fps) +
            " -i - -vf crop=trunc(iw/2)*2:trunc(ih/2)*2 -pix_fmt yuv420p \"" + m_Path + "\"";
        m_Pipe = _popen(command.c_str(), "wb");
        if (m_Pipe == nullptr) {
            m_Failed = true;
            return false;
        }
        m_Width = width;
        m_Height = height;
    }
    if (width != m_Width || height != m_Height) {
        m_Failed = true;
        return false;
    }
    const size_t bytes = size_t(width) * height * 3;
    if (std::fwrite(rgb, 1, bytes, m_Pipe) != bytes) {
        m_Failed = true;
        return false;
    }
    return true;
}

// _pclose waits for ffmpeg and returns its exit status, where nonzero marks failure; a second
// call, as from the destructor, only reports the result.
bool VideoPipe::Close() {
    if (m_Pipe == nullptr) {
        return !m_Failed;
    }
    const int status = _pclose(m_Pipe);
    m_Pipe = nullptr;
    if (status != 0) {
        m_Failed = true;
    }
    return !m_Failed;
}

} // namespace host
