// Load-time and per-frame costs of the D3DX pieces the show leans on: a
// scene texture decoded from JPEG (at full and at quarter size, the
// "TextureQuality" settings 2 and 0) and one line of overlay text.
#include <d3dx8.h>

#include <benchmark/benchmark.h>

#include "tests/support/JpegWriter.h"
#include "tests/support/RecordingDevice.h"

namespace {

std::vector<uint8_t> noiseJpeg(unsigned size) {
    std::vector<uint8_t> pixels(size_t(size) * size * 3);
    uint32_t state = 12345;
    for (uint8_t& p : pixels) {
        state = state * 214013u + 2531011u;
        p = uint8_t(state >> 16);
    }
    return testsupport::EncodeJpeg(pixels, size, size, 3, 90);
}

void textureFromJpeg(benchmark::State& state) {
    const unsigned size = 512;
    const UINT target = size >> state.range(0);
    const auto jpeg = noiseJpeg(size);
    testsupport::RecordingDevice device;
    for (auto _ : state) {
        IDirect3DTexture8* texture = nullptr;
        D3DXCreateTextureFromFileInMemoryEx(
            &device, jpeg.data(), UINT(jpeg.size()), target, target, 1, 0, D3DFMT_X8R8G8B8,
            D3DPOOL_MANAGED, D3DX_FILTER_TRIANGLE, D3DX_DEFAULT, 0, nullptr, nullptr, &texture);
        benchmark::DoNotOptimize(texture);
        texture->Release();
        device.clearCalls();
    }
}
BENCHMARK(textureFromJpeg)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

void overlayLine(benchmark::State& state) {
    testsupport::RecordingDevice device;
    LOGFONTA lf{};
    lf.lfHeight = 26;
    lf.lfWeight = FW_BOLD;
    ID3DXFont* font = nullptr;
    D3DXCreateFontIndirect(&device, &lf, &font);
    RECT rect{10, 30, 500, 300};
    for (auto _ : state) {
        benchmark::DoNotOptimize(font->DrawText("FPS: 59.9", -1, &rect, 0, 0xFFFFFF00));
        device.clearCalls();
    }
    font->Release();
}
BENCHMARK(overlayLine)->Unit(benchmark::kMicrosecond);

} // namespace
