// Encoding frames with the ffmpeg program through popen.
#include <host/video_pipe.h>

#include <csignal>
#include <sys/wait.h>
#include <utility>

namespace host {
namespace {

// The text between single quotes for the shell.
std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

} // namespace

VideoPipe::VideoPipe(std::string path, int framesPerSecond)
    : m_Path(std::move(path)), m_Fps(framesPerSecond > 0 ? framesPerSecond : 25) {}

VideoPipe::~VideoPipe() {
    Close();
}

bool VideoPipe::Write(uint32_t width, uint32_t height, const uint8_t* rgb) {
    if (m_Failed || width == 0 || height == 0) {
        return false;
    }
    if (m_Pipe == nullptr) {
        // A gone ffmpeg must show up as a failed write, not end the program.
        std::signal(SIGPIPE, SIG_IGN);
        // H.264 in 4:2:0 wants even sizes; the filter drops an odd last row
        // or column.
        const std::string command =
            "ffmpeg -hide_banner -loglevel error -nostdin -y -f rawvideo -pix_fmt rgb24 -s " +
            std::to_string(width) + "x" + std::to_string(height) + " -r " +
            std::to_string(m_Fps) +
            " -i - -vf 'crop=trunc(iw/2)*2:trunc(ih/2)*2' -pix_fmt yuv420p " +
            ShellQuoted(m_Path);
        m_Pipe = popen(command.c_str(), "w");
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

bool VideoPipe::Close() {
    if (m_Pipe == nullptr) {
        return !m_Failed;
    }
    const int status = pclose(m_Pipe);
    m_Pipe = nullptr;
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        m_Failed = true;
    }
    return !m_Failed;
}

} // namespace host
