// A stand-in for the display settings' preview: runs "velmora.scr /p HWND" in
// a 152x112 child window, captures what it draws, checks that input leaves it
// running, closes it the way the settings do and reports how the program ended.
//
// Usage: velmora_preview_host SCR OUT.bmp [--seconds N] [--wait-for FILE] [--close]
//                             [-- SCR OPTIONS...]
//   --seconds N     the longest wait for the show to draw (default 120)
//   --wait-for FILE the show counts as drawing once FILE exists (such as a
//                   frame it writes), as well as when the preview area on the
//                   screen stops being one colour; it then runs 3 s more
//   --close         end the preview with WM_CLOSE to the program's window
//                   instead of destroying the settings window
//   -- ...          options passed on to the program
// Prints "key: value" lines for the calling script to judge; the exit status
// is 0 only when the run got as far as closing the preview.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kPreviewWidth = 152;
constexpr int kPreviewHeight = 112;
constexpr DWORD kWindowTimeoutMs = 120000;
constexpr DWORD kExitTimeoutMs = 20000;

LRESULT CALLBACK HostProcedure(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

// Dispatches this thread's messages for the given time, returning early (true)
// when the process ends.
bool PumpFor(DWORD milliseconds, HANDLE process) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= milliseconds) {
            return false;
        }
        const DWORD wait = MsgWaitForMultipleObjects(1, &process, FALSE,
                                                     std::min<DWORD>(milliseconds - elapsed, 50),
                                                     QS_ALLINPUT);
        if (wait == WAIT_OBJECT_0) {
            return true;
        }
    }
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<BYTE> bgr; // bottom-up rows of 3 bytes per pixel, 4-byte aligned
};

// What the screen shows over the window's client area: the other program's
// Direct3D output lives in its own child window, which only the screen holds.
Picture Capture(HWND window) {
    Picture picture;
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    picture.width = client.right;
    picture.height = client.bottom;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, picture.width, picture.height);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, picture.width, picture.height, screen, origin.x, origin.y, SRCCOPY);
    SelectObject(memory, previous);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = picture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    const int stride = (picture.width * 3 + 3) & ~3;
    picture.bgr.resize(size_t(stride) * size_t(picture.height));
    GetDIBits(memory, bitmap, 0, UINT(picture.height), picture.bgr.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return picture;
}

bool OneColour(const Picture& picture) {
    const int stride = (picture.width * 3 + 3) & ~3;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const BYTE* pixel = &picture.bgr[size_t(y * stride + x * 3)];
            if (pixel[0] != picture.bgr[0] || pixel[1] != picture.bgr[1] ||
                pixel[2] != picture.bgr[2]) {
                return false;
            }
        }
    }
    return true;
}

bool WriteBmp(const Picture& picture, const char* path) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = picture.width;
    header.biHeight = picture.height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = DWORD(picture.bgr.size());
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42; // "BM"
    file.bfOffBits = sizeof(file) + sizeof(header);
    file.bfSize = file.bfOffBits + header.biSizeImage;
    FILE* out = std::fopen(path, "wb");
    if (out == nullptr) {
        return false;
    }
    bool ok = std::fwrite(&file, sizeof(file), 1, out) == 1 &&
              std::fwrite(&header, sizeof(header), 1, out) == 1 &&
              std::fwrite(picture.bgr.data(), 1, picture.bgr.size(), out) == picture.bgr.size();
    ok = std::fclose(out) == 0 && ok;
    return ok;
}

void Report(const char* key, const std::string& value) {
    std::printf("%s: %s\n", key, value.c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SCR OUT.bmp [--seconds N] [--wait-for FILE] [--close] [-- ...]\n",
                     argv[0]);
        return 2;
    }
    const std::string scr = argv[1];
    const char* outPath = argv[2];
    DWORD waitMs = 120000;
    std::string waitFor;
    bool closeChild = false;
    std::string extraOptions;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc) {
            waitMs = DWORD(std::atoi(argv[++i])) * 1000;
        } else if (arg == "--wait-for" && i + 1 < argc) {
            waitFor = argv[++i];
        } else if (arg == "--close") {
            closeChild = true;
        } else if (arg == "--") {
            for (++i; i < argc; ++i) {
                extraOptions += std::string(" \"") + argv[i] + "\"";
            }
        } else {
            std::fprintf(stderr, "unknown option %s\n", arg.c_str());
            return 2;
        }
    }

    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = HostProcedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    windowClass.lpszClassName = "Velmora Preview Host";
    RegisterClassA(&windowClass);
    HWND settings = CreateWindowExA(0, windowClass.lpszClassName, "Display Settings",
                                    WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 320,
                                    260, nullptr, nullptr, windowClass.hInstance, nullptr);
    // The preview area starts black: a program that never draws leaves it one colour.
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = "Velmora Preview Area";
    RegisterClassA(&windowClass);
    HWND preview = CreateWindowExA(0, windowClass.lpszClassName, "",
                                   WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 40, 40, kPreviewWidth,
                                   kPreviewHeight, settings, nullptr, windowClass.hInstance, nullptr);
    if (settings == nullptr || preview == nullptr) {
        Report("error", "could not create the preview window");
        return 1;
    }
    UpdateWindow(settings);

    std::string commandLine =
        "\"" + scr + "\" /p " + std::to_string(reinterpret_cast<UINT_PTR>(preview)) +
        extraOptions;
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        Report("error", "could not start " + commandLine);
        return 1;
    }
    CloseHandle(process.hThread);
    Report("command", commandLine);

    auto exitCode = [&process]() {
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        return code;
    };
    auto endedEarly = [&](const char* stage) {
        Report("error", std::string("the program ended ") + stage + " with exit code " +
                            std::to_string(exitCode()));
        return 1;
    };

    // The program's window appears in the preview area.
    const DWORD runStart = GetTickCount();
    HWND show = nullptr;
    while (show == nullptr) {
        if (PumpFor(250, process.hProcess)) {
            return endedEarly("before showing a window");
        }
        show = GetWindow(preview, GW_CHILD);
        if (show == nullptr && GetTickCount() - runStart > kWindowTimeoutMs) {
            Report("error", "no window in the preview area");
            TerminateProcess(process.hProcess, 1);
            return 1;
        }
    }
    Report("window_ms", std::to_string(GetTickCount() - runStart));
    RECT showRect{};
    GetClientRect(show, &showRect);
    Report("show_window", std::to_string(showRect.right) + "x" + std::to_string(showRect.bottom));
    Report("show_parent", GetParent(show) == preview ? "preview" : "other");

    // The show loads, then draws.
    Picture picture;
    bool drawn = false;
    while (!drawn && GetTickCount() - runStart < waitMs) {
        if (PumpFor(500, process.hProcess)) {
            return endedEarly("while loading");
        }
        picture = Capture(preview);
        drawn = !OneColour(picture) ||
                (!waitFor.empty() && GetFileAttributesA(waitFor.c_str()) != INVALID_FILE_ATTRIBUTES);
    }
    Report("drawing", drawn ? "after " + std::to_string(GetTickCount() - runStart) + " ms"
                            : "not within " + std::to_string(waitMs / 1000) + " s");
    if (PumpFor(3000, process.hProcess)) {
        return endedEarly("while running");
    }
    picture = Capture(preview);
    Report("picture", std::string(OneColour(picture) ? "one colour" : "varied") + " " +
                          std::to_string(picture.width) + "x" + std::to_string(picture.height));
    Report("picture_written", WriteBmp(picture, outPath) ? "yes" : "no");
    if (PumpFor(1000, process.hProcess)) {
        return endedEarly("while running");
    }
    Report("animating", Capture(preview).bgr != picture.bgr ? "yes" : "no");

    // Input in the preview belongs to the settings dialog, not to the show.
    PostMessageA(show, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    PostMessageA(show, WM_MOUSEMOVE, 0, MAKELPARAM(60, 50));
    PostMessageA(show, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 50));
    PostMessageA(show, WM_LBUTTONUP, 0, MAKELPARAM(60, 50));
    PostMessageA(show, WM_KEYDOWN, VK_SPACE, 0);
    PostMessageA(show, WM_KEYUP, VK_SPACE, 0);
    Report("running_after_input", PumpFor(1500, process.hProcess) ? "no" : "yes");

    const DWORD closeStart = GetTickCount();
    if (closeChild) {
        PostMessageA(show, WM_CLOSE, 0, 0);
    } else {
        DestroyWindow(settings);
    }
    Report("closed_by", closeChild ? "WM_CLOSE to the show" : "destroying the settings window");
    if (!PumpFor(kExitTimeoutMs, process.hProcess)) {
        Report("ended", "no");
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, 5000);
    } else {
        Report("ended", "yes");
        Report("exit_ms", std::to_string(GetTickCount() - closeStart));
        Report("exit_code", std::to_string(exitCode()));
    }
    CloseHandle(process.hProcess);
    if (closeChild && IsWindow(settings)) {
        DestroyWindow(settings);
    }
    return 0;
}
