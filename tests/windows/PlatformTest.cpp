// The Windows implementations of the host pieces, on the system's own clocks,
// GDI, Direct3D 8 and image decoder.
#include "platform/d3dx8/font/FontFace.h"
#include "platform/d3dx8/font/FontFile.h"

#include <host/clock.h>
#include <host/dialogs.h>
#include <host/paths.h>
#include <host/png.h>
#include <host/screenshot.h>

#include "ResourceIds.h"

#include <d3d8.h>
#include <mmsystem.h>
#include <wincodec.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The clock modes reach the program's own calls of timeGetTime and of the
// performance counter; the runtime's clocks keep running.
TEST(WindowsClock, FixedStepHoldsTimeGetTimeAndRealResumesWithoutGoingBack) {
    // From here on, timeGetTime and the performance counter stay put until a frame is advanced,
    // while GetTickCount keeps real time. The 30 ms floor after a 60 ms sleep leaves room for the
    // tick counter's coarse steps.
    host::Clock::SetFixedStep(40);
    const DWORD start = timeGetTime();
    const DWORD ticks = GetTickCount();
    LARGE_INTEGER heldCounter{}, stillCounter{};
    QueryPerformanceCounter(&heldCounter);
    Sleep(60);
    EXPECT_EQ(timeGetTime(), start);
    QueryPerformanceCounter(&stillCounter);
    EXPECT_EQ(stillCounter.QuadPart, heldCounter.QuadPart);
    EXPECT_GE(GetTickCount() - ticks, 30u);

    // Two 40 ms steps move both held clocks by 80 ms. At a frequency of 10,000,000, for example,
    // the counter moves by 800,000 ticks.
    host::Clock::AdvanceFrame();
    host::Clock::AdvanceFrame();
    EXPECT_EQ(timeGetTime(), start + 80);
    EXPECT_EQ(host::Clock::NowMilliseconds(), uint64_t(start) + 80);
    // The program's performance counter (its frame timer) is held too.
    LARGE_INTEGER frequency{}, counter{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    ASSERT_TRUE(QueryPerformanceCounter(&counter));
    EXPECT_EQ(counter.QuadPart - heldCounter.QuadPart, 80 * frequency.QuadPart / 1000);

    // A manual time is set outright and may move backwards, here from 5000 to 1000.
    host::Clock::SetManual(5000);
    EXPECT_EQ(timeGetTime(), 5000u);
    host::Clock::SetManual(1000);
    EXPECT_EQ(timeGetTime(), 1000u);

    // Returning to real time carries on from the last held value instead of jumping to the
    // system's time. So the first reading falls within a second of 1000 and then grows with real
    // time. Requiring only 10 ms after a 20 ms sleep allows for timer granularity.
    host::Clock::SetReal();
    const DWORD resumed = timeGetTime();
    EXPECT_GE(resumed, 1000u);
    EXPECT_LT(resumed, 1000u + 1000u);
    Sleep(20);
    EXPECT_GE(timeGetTime(), resumed + 10);
}

// Decodes a PNG file with the system's image decoder into RGBA rows.
bool DecodeWithSystem(const std::string& path, UINT& width, UINT& height,
                      std::vector<BYTE>& rgba) {
    // The caller must have initialised COM, as the PNG test does with CoInitialize.
    IWICImagingFactory* factory = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(&factory)))) {
        return false;
    }
    // Each char is widened on its own, so the path is expected to be plain ASCII.
    const std::wstring wide(path.begin(), path.end());
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    // The && chain stops at the first failing call. Any objects created up to then stay non-null
    // and are released below.
    bool ok = SUCCEEDED(factory->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                                           WICDecodeMetadataCacheOnDemand,
                                                           &decoder)) &&
              SUCCEEDED(decoder->GetFrame(0, &frame)) &&
              SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
              SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppRGBA,
                                              WICBitmapDitherTypeNone, nullptr, 0.0,
                                              WICBitmapPaletteTypeCustom)) &&
              SUCCEEDED(converter->GetSize(&width, &height));
    if (ok) {
        // Rows are tightly packed at width*4 bytes, so 300x120 needs 144,000 bytes.
        rgba.resize(size_t(width) * height * 4);
        ok = SUCCEEDED(converter->CopyPixels(nullptr, width * 4, UINT(rgba.size()), rgba.data()));
    }
    // Objects are released in the reverse order of their creation, and any that were never created
    // are skipped.
    for (IUnknown* object : std::initializer_list<IUnknown*>{converter, frame, decoder, factory}) {
        if (object != nullptr) {
            object->Release();
        }
    }
    return ok;
}

// GetTempPathA's result ends in a backslash, so the name is appended directly.
std::string TempFolder(const char* name) {
    char buffer[MAX_PATH];
    GetTempPathA(MAX_PATH, buffer);
    return std::string(buffer) + name;
}

TEST(WindowsPng, TheSystemDecoderReadsBackEveryPixelInBothLayouts) {
    CoInitialize(nullptr);
    // Wide enough for more than one stored deflate block.
    const UINT width = 300, height = 120;
    for (const bool alpha : {false, true}) {
        const size_t channels = alpha ? 4 : 3;
        std::vector<uint8_t> pixels(size_t(width) * height * channels);
        for (size_t i = 0; i < pixels.size(); ++i) {
            // i*7 alone would repeat every 256 bytes. Adding i/1000 shifts the pattern every 1000
            // bytes, so i=1000 gives 7001 mod 256 = 89 where 7000 would give 88.
            pixels[i] = uint8_t(i * 7 + i / 1000);
        }
        const std::string path = TempFolder(alpha ? "velmora-rgba.png" : "velmora-rgb.png");
        ASSERT_TRUE(host::WritePng(path, width, height, pixels.data(), alpha));
        UINT w = 0, h = 0;
        std::vector<BYTE> decoded;
        ASSERT_TRUE(DecodeWithSystem(path, w, h, decoded)) << path;
        ASSERT_EQ(w, width);
        ASSERT_EQ(h, height);
        size_t mismatches = 0;
        for (size_t p = 0; p < size_t(width) * height; ++p) {
            for (size_t c = 0; c < 4; ++c) {
                // The RGB file has no alpha, so the decoder's fourth channel must read as opaque
                // 255.
                const uint8_t expected = c < channels ? pixels[p * channels + c] : 255;
                mismatches += decoded[p * 4 + c] != expected;
            }
        }
        EXPECT_EQ(mismatches, 0u) << (alpha ? "RGBA" : "RGB");
        DeleteFileA(path.c_str());
    }
    // A folder that does not exist is not created, and the write reports failure.
    EXPECT_FALSE(host::WritePng(TempFolder("no-such-folder\\x.png"), 1, 1,
                                std::vector<uint8_t>(3).data(), false));
    CoUninitialize();
}

TEST(WindowsPaths, NestedFoldersAreCreatedAndAFileIsNotAFolder) {
    const std::string root = TempFolder("velmora-paths-test");
    // The path mixes both separators, and calling again on an existing folder still succeeds.
    const std::string nested = root + "\\a\\b/c";
    ASSERT_TRUE(host::CreateDirectories(nested));
    EXPECT_NE(GetFileAttributesA(nested.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_TRUE(host::CreateDirectories(nested));
    const std::string file = root + "\\file";
    HANDLE handle = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    CloseHandle(handle);
    EXPECT_FALSE(host::CreateDirectories(file));
    EXPECT_FALSE(host::ConfigDir().empty());
    EXPECT_FALSE(host::StateDir().empty());
}

TEST(WindowsFonts, GdiFacesGiveMetricsAdvancesAndCoverage) {
    LOGFONTA description{};
    // A negative height asks GDI for a character height of 16 pixels rather than a cell height.
    description.lfHeight = -16;
    description.lfWeight = FW_NORMAL;
    std::strcpy(description.lfFaceName, "Arial");
    auto face = d3dx::FontFace::Open(d3dx::FindFontFile(description), description.lfHeight);
    ASSERT_NE(face, nullptr);
    EXPECT_GT(face->ascent(), 8);
    EXPECT_GT(face->descent(), 0);
    EXPECT_LT(face->advance(U'i'), face->advance(U'W'));

    const d3dx::GlyphBitmap glyph = face->render(U'W');
    ASSERT_GT(glyph.width, 4);
    ASSERT_GT(glyph.height, 4);
    // Coverage holds one byte per pixel, and at least one pixel of a W must be fully covered.
    ASSERT_EQ(glyph.coverage.size(), size_t(glyph.width) * glyph.height);
    int full = 0;
    for (BYTE value : glyph.coverage) {
        full += value == 255;
    }
    EXPECT_GT(full, 0);
    EXPECT_LE(glyph.top, face->ascent());
    // A space has an advance but draws nothing, so its coverage is empty.
    EXPECT_TRUE(face->render(U' ').coverage.empty());

    description.lfWeight = FW_BOLD;
    auto bold = d3dx::FontFace::Open(d3dx::FindFontFile(description), description.lfHeight);
    ASSERT_NE(bold, nullptr);
    EXPECT_GE(bold->advance(U'W'), face->advance(U'W'));
}

// Frames are read before Present: with the swap effect DISCARD the back buffer
// holds nothing after it (Wine clears it), and the front buffer of a window
// cannot be read back everywhere.
TEST(WindowsScreenshot, AFinishedFrameOfTheSystemDeviceReadsAsItWasCleared) {
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    HWND window = CreateWindowA("STATIC", "", WS_POPUP | WS_VISIBLE, 10, 20, 64, 48, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    D3DDISPLAYMODE desktop{};
    ASSERT_EQ(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop), D3D_OK);
    D3DPRESENT_PARAMETERS parameters{};
    parameters.Windowed = TRUE;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.BackBufferWidth = 64;
    parameters.BackBufferHeight = 48;
    parameters.BackBufferFormat = desktop.Format;
    parameters.hDeviceWindow = window;
    IDirect3DDevice8* device = nullptr;
    const HRESULT created =
        d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                          D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &device);
    if (FAILED(created)) {
        d3d->Release();
        DestroyWindow(window);
        // GTEST_SKIP returns from the test, which is why the objects are released first.
        GTEST_SKIP() << "no Direct3D 8 device here";
    }
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0x33, 0x66, 0x99), 1.0f, 0),
              D3D_OK);
    // What follows the presented frame in the back buffer must not be read.
    host::Image image;
    ASSERT_TRUE(host::ReadBackBuffer(device, image, false));
    EXPECT_EQ(image.width, 64u);
    EXPECT_EQ(image.height, 48u);
    // Row 24, column 32 of a 64-wide RGBA image: (24*64 + 32)*4 = 6272.
    const size_t middle = (size_t(24) * 64 + 32) * 4;
    EXPECT_EQ(image.rgba[middle + 0], 0x33);
    EXPECT_EQ(image.rgba[middle + 1], 0x66);
    EXPECT_EQ(image.rgba[middle + 2], 0x99);
    EXPECT_EQ(image.rgba[middle + 3], 0xFF);
    // RgbOf drops alpha, so byte 3*100 + 2 is the blue of pixel 100.
    const std::vector<uint8_t> rgb = host::RgbOf(image);
    ASSERT_EQ(rgb.size(), size_t(64) * 48 * 3);
    EXPECT_EQ(rgb[3 * 100 + 2], 0x99);
    device->Release();
    d3d->Release();
    DestroyWindow(window);
}

// The error-report dialog on the system's dialog manager, its buttons pressed
// by a hook as soon as it is shown.
struct Press {
    UINT message;
    WPARAM wParam;
};
// These globals are shared between AnswerReportDialog and the hook, which can take no arguments of
// its own.
std::vector<Press> g_Presses;
HHOOK g_DialogHook = nullptr;
// -1 means the dialog has not been seen yet, 1 that its send button was enabled and 0 that it was
// disabled.
int g_SendEnabled = -1;

// Acts only on the first activation after a reset, recording whether send is enabled and posting
// the queued presses once. Later activations pass straight on down the hook chain.
LRESULT CALLBACK PressWhenShown(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && g_SendEnabled < 0) {
        HWND dialog = reinterpret_cast<HWND>(wParam);
        g_SendEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_ERROR_REPORT_SEND)) ? 1 : 0;
        for (const Press& press : g_Presses) {
            PostMessageA(dialog, press.message, press.wParam, 0);
        }
    }
    return CallNextHookEx(g_DialogHook, code, wParam, lParam);
}

int AnswerReportDialog(bool sendAllowed, std::vector<Press> presses) {
    g_Presses = std::move(presses);
    g_SendEnabled = -1;
    // The hook is bound to this thread, where the modal dialog runs, and it is removed as soon as
    // the dialog returns.
    g_DialogHook = SetWindowsHookExA(WH_CBT, PressWhenShown, nullptr, GetCurrentThreadId());
    const int answer = host::ShowErrorReportDialog(sendAllowed);
    UnhookWindowsHookEx(g_DialogHook);
    return answer;
}

TEST(WindowsErrorReportDialog, ButtonsAndCloseEndItAndSendingNeedsPermission) {
    // With no preset answer in the environment, the dialog is really shown.
    SetEnvironmentVariableA("VELMORA_DIALOG_ANSWER", nullptr);
    const Press send{WM_COMMAND, IDC_ERROR_REPORT_SEND};
    const Press dontSend{WM_COMMAND, IDC_ERROR_REPORT_DONT_SEND};
    const Press close{WM_CLOSE, 0};

    EXPECT_EQ(AnswerReportDialog(true, {send}), IDC_ERROR_REPORT_SEND);
    EXPECT_EQ(g_SendEnabled, 1);
    EXPECT_EQ(AnswerReportDialog(true, {dontSend}), IDC_ERROR_REPORT_DONT_SEND);
    // Closing the window counts as declining to send.
    EXPECT_EQ(AnswerReportDialog(true, {close}), IDC_ERROR_REPORT_DONT_SEND);
    // Not allowed today: the send button is greyed and a click on it does nothing.
    EXPECT_EQ(AnswerReportDialog(false, {send, close}), IDC_ERROR_REPORT_DONT_SEND);
    EXPECT_EQ(g_SendEnabled, 0);

    // A preset answer shows nothing; sending still needs permission.
    SetEnvironmentVariableA("VELMORA_DIALOG_ANSWER", "202");
    EXPECT_EQ(host::ShowErrorReportDialog(true), IDC_ERROR_REPORT_SEND);
    EXPECT_EQ(host::ShowErrorReportDialog(false), IDC_ERROR_REPORT_DONT_SEND);
    SetEnvironmentVariableA("VELMORA_DIALOG_ANSWER", nullptr);
}

} // namespace
