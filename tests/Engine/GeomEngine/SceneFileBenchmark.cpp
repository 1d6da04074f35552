// Reading a scene of the main scene's size: about 1,570 entries (298 objects,
// 4 cameras, 322 materials, 947 JPEG-sized images, an environment), 2.3 MB.
// Record parsing only: images are fetched as bytes, never decoded.
#include "Engine/GeomEngine/MemorySceneSource.h"
#include "Engine/GeomEngine/SceneLinks.h"
#include "tests/Engine/GeomEngine/CaptureLog.h"
#include "tests/Engine/GeomEngine/TestScene.h"
#include "tools/sssfile/SceneFileWriter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

// Built once, on the first call, as a function-local static, and shared by both benchmarks, so
// writing the scene never falls inside a timed loop; the reference it returns stays valid for the
// rest of the process.
const std::vector<BYTE>& MainSizedScene() {
    static const std::vector<BYTE> bytes = [] {
        SceneFileWriter writer;
        // Image sizes cycle through seven values, from 1900 to 2020 bytes in steps of 20: for i =
        // 9, 9 % 7 = 2, which gives 1940 bytes.
        for (int i = 0; i < 947; ++i) {
            writer.AddImage(Numbered("Image%04d_L_1ID0000.jpg", i),
                            FakeJpeg(1900 + (i % 7) * 20, i));
        }
        // Material i takes image i as its diffuse map and image 322 + i as its light map, so
        // materials reference images 0 to 643; images 644 to 946 are reached only through the
        // entry walk.
        for (int i = 0; i < 322; ++i) {
            MaterialRecord material{Numbered("Material%03d_1", i), {}, 0, {}};
            material.slots.push_back(
                {MapSlot::Diffuse, 0, 0, {{Numbered("Image%04d_L_1ID0000.jpg", i), 256, 256}}});
            material.slots.push_back({MapSlot::Light,
                                      0x28,
                                      1,
                                      {{Numbered("Image%04d_L_1ID0000.jpg", 322 + i), 128, 128}}});
            writer.Add(material);
        }
        for (int i = 0; i < 298; ++i) {
            // Objects come in groups of five. Each multiple of five hangs under the scene root and
            // the next four hang under it: Object007 has 7 % 5 = 2, so its parent is Object005.
            GeomObjectRecord object{
                Numbered("Object%03d", i),
                StillHeader(i % 5 ? Numbered("Object%03d", i - i % 5) : std::string("Scene Root"),
                            Translation(i, 0, 0)),
                {}};
            object.frames.push_back(
                {0, {MakeMesh(0x212, 20, 30, Numbered("Material%03d_1", i % 322), i)}});
            writer.Add(object);
        }
        AddMainSceneCamerasAndEnvironment(writer);
        return writer.Build();
    }();
    return bytes;
}

// Decodes the scene object records and resolves their links, then walks the entry table to decode
// each material and image by name; DoNotOptimize keeps every result from being discarded.
void ReadEverything(SceneFile& file, ILog& log) {
    const SceneLinks links = ResolveSceneLinks(ReadSceneObjects(file, log), log);
    benchmark::DoNotOptimize(links.placements.data());
    for (const auto& entry : file.Entries()) {
        if (entry.type == RecordType::Material) {
            benchmark::DoNotOptimize(ReadMaterialRecord(file, entry.name, log));
        } else if (entry.type == RecordType::Image) {
            benchmark::DoNotOptimize(ReadImageRecord(file, entry.name, log));
        }
    }
}

void BM_ReadMainSizedSceneFromMemory(benchmark::State& state) {
    const auto& bytes = MainSizedScene();
    CaptureLog log;
    for (auto _ : state) {
        // Each iteration makes a fresh SceneFile, so opening the file and parsing its table of
        // contents are timed along with the records.
        SceneFile file;
        file.Open(std::make_unique<MemorySceneSource>(bytes));
        ReadEverything(file, log);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    // This count is fixed to match the scene built above: 947 images + 322 materials + 298 objects
    // + 4 cameras + 1 environment = 1572.
    state.counters["entries"] = 1572;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadMainSizedSceneFromMemory)->Unit(benchmark::kMillisecond);

void BM_ReadMainSizedSceneFromFile(benchmark::State& state) {
    const auto& bytes = MainSizedScene();
    // The process id in the name keeps parallel runs from sharing one temporary file. The inner
    // scope closes the stream, which flushes the bytes before the first OpenFile.
    const auto path = std::filesystem::temp_directory_path() /
                      ("scenefile-bench-" + std::to_string(::getpid()) + ".sss");
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    CaptureLog log;
    for (auto _ : state) {
        SceneFile file;
        if (!file.OpenFile(path.string())) {
            state.SkipWithError("cannot open the scene file");
            break;
        }
        ReadEverything(file, log);
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadMainSizedSceneFromFile)->Unit(benchmark::kMillisecond);

} // namespace
