// Loading a whole scene into a Scene on the recording device: records, meshes
// in their buffers, materials and their effects, and every image decoded from
// JPEG into a texture.  One scene is built to the main scene's size (about
// 1,570 entries, 947 real JPEG images, 2.3 MB); the other is the generated
// main scene itself, read from VELMORA_SCENE_FILE or, when that is unset,
// from this build's content folder, with and without mip chains.
#include "Engine/GeomEngine/MemorySceneSource.h"
#include "Engine/GeomEngine/Scene.h"
#include "Engine/GeomEngine/SceneFile.h"
#include "Engine/GeomEngine/TextureSettings.h"
#include "tests/Engine/GeomEngine/TestScene.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/RecordingDevice.h"
#include "tools/sssfile/SceneFileWriter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kDiffuseImages = 125;
constexpr int kMaterials = 322;
// Materials below this number carry an animated light map.
constexpr int kAnimatedLightMaps = 20;
constexpr int kLightMapFrames = 26;
constexpr int kObjects = 298;

std::string DiffuseName(int i) {
    return Numbered("Stone%03d.jpg", i);
}
std::string LightMapName(int material, int frame) {
    char name[64];
    std::snprintf(name, sizeof name, "Part%03d_L_1ID%04d.jpg", material, frame);
    return name;
}

// A soft gradient under fine seeded grain, so that the JPEG is of a size that
// real textures and baked light maps have.
std::vector<BYTE> Image(unsigned size, int seed) {
    std::vector<uint8_t> pixels(size * size * 3);
    unsigned state = 2654435761u * static_cast<unsigned>(seed + 1);
    for (unsigned y = 0; y < size; ++y) {
        for (unsigned x = 0; x < size; ++x) {
            state = state * 1664525u + 1013904223u;
            const unsigned grain = state >> 28;
            uint8_t* p = &pixels[(y * size + x) * 3];
            p[0] = static_cast<uint8_t>((x * 255 / size + grain + seed) & 0xFF);
            p[1] = static_cast<uint8_t>((y * 255 / size + grain) & 0xFF);
            p[2] = static_cast<uint8_t>(((x + y) * 127 / size + seed * 7) & 0xFF);
        }
    }
    return testsupport::EncodeJpeg(pixels, size, size, 3, 26);
}

void AddImage(SceneFileWriter& writer, const std::string& name, unsigned size, int seed,
              size_t& imageBytes) {
    std::vector<BYTE> jpeg = Image(size, seed);
    imageBytes += jpeg.size();
    writer.AddImage(name, std::move(jpeg));
}

struct BuiltScene {
    std::vector<BYTE> bytes;
    size_t imageBytes = 0;
    size_t images = 0;
};

const BuiltScene& MainSizedScene() {
    static const BuiltScene scene = [] {
        BuiltScene built;
        SceneFileWriter writer;
        for (int i = 0; i < kDiffuseImages; ++i) {
            AddImage(writer, DiffuseName(i), i % 3 ? 128 : 256, i, built.imageBytes);
            ++built.images;
        }
        for (int m = 0; m < kMaterials; ++m) {
            const int frames = m < kAnimatedLightMaps ? kLightMapFrames : 1;
            const unsigned size = m % 2 ? 64 : 128;
            MaterialRecord material{Numbered("Material%03d_1", m), {}, 0, {}};
            material.material.Diffuse = material.material.Ambient = {1, 1, 1, 0};
            const unsigned diffuseSize = m % kDiffuseImages % 3 ? 128 : 256;
            material.slots.push_back(
                {MapSlot::Diffuse,
                 0,
                 0,
                 {{DiffuseName(m % kDiffuseImages), diffuseSize, diffuseSize}}});
            TextureSlotRecord light{MapSlot::Light, 0x28, 1, {}};
            for (int f = 0; f < frames; ++f) {
                AddImage(writer, LightMapName(m, f), size, m * 31 + f, built.imageBytes);
                ++built.images;
                light.frames.push_back({LightMapName(m, f), size, size});
            }
            material.slots.push_back(std::move(light));
            writer.Add(material);
        }
        for (int i = 0; i < kObjects; ++i) {
            GeomObjectRecord object{
                Numbered("Object%03d", i),
                StillHeader(i % 5 ? Numbered("Object%03d", i - i % 5) : std::string("Scene Root"),
                            Translation(static_cast<float>(i), 0, 0)),
                {}};
            // Every material is used: the first objects carry a second mesh
            // with one of the materials the others leave over.
            std::vector<MeshRecord> meshes{
                MakeMesh(0x212, 17, 8, Numbered("Material%03d_1", i), i)};
            if (i < kMaterials - kObjects) {
                meshes.push_back(
                    MakeMesh(0x112, 12, 10, Numbered("Material%03d_1", kObjects + i), i + 1000));
            }
            object.frames.push_back({0, std::move(meshes)});
            writer.Add(object);
        }
        AddMainSceneCamerasAndEnvironment(writer);
        built.bytes = writer.Build();
        return built;
    }();
    return scene;
}

// Loads once per iteration into a new scene on a new device; making and
// releasing them is left out of the time.
template <class LoadFunction> void TimeLoads(benchmark::State& state, LoadFunction load) {
    for (auto _ : state) {
        state.PauseTiming();
        auto device = std::make_unique<testsupport::RecordingDevice>();
        auto scene = std::make_unique<Scene>(device.get());
        state.ResumeTiming();
        if (!load(*scene)) {
            state.SkipWithError("the scene did not load");
            break;
        }
        state.PauseTiming();
        state.counters["objects"] = static_cast<double>(scene->Objects().size());
        state.counters["device_objects"] = static_cast<double>(device->liveObjectCount());
        scene.reset();
        device.reset();
        state.ResumeTiming();
    }
}

void BM_LoadMainSizedScene(benchmark::State& state) {
    const BuiltScene& built = MainSizedScene();
    TimeLoads(state, [&](Scene& scene) {
        auto file = std::make_unique<SceneFile>();
        return file->Open(std::make_unique<MemorySceneSource>(built.bytes)) &&
               scene.Load(std::move(file));
    });
    state.counters["bytes"] = static_cast<double>(built.bytes.size());
    state.counters["image_bytes"] = static_cast<double>(built.imageBytes);
    state.counters["images"] = static_cast<double>(built.images);
}
BENCHMARK(BM_LoadMainSizedScene)->Unit(benchmark::kMillisecond);

std::filesystem::path GeneratedMainScene() {
    if (const char* path = std::getenv("VELMORA_SCENE_FILE")) {
        return path;
    }
    return VELMORA_CONTENT_DIR "/velmora1.sss";
}

void BM_LoadGeneratedMainScene(benchmark::State& state) {
    const std::filesystem::path path = GeneratedMainScene();
    if (!std::filesystem::exists(path)) {
        state.SkipWithError(("no scene file at " + path.string()).c_str());
        return;
    }
    // Argument: scene textures with mip chains (1) or one level (0).
    TextureSettings::MipMaps = state.range(0) != 0;
    // Resource 0 does not exist: only the file can load.
    TimeLoads(state, [&](Scene& scene) { return scene.Load(path.string(), 0); });
    TextureSettings::MipMaps = true;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_LoadGeneratedMainScene)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
