// What the images of one scene file may cost: none larger than the device's
// largest texture, and no more memory in all than the file's size allows.
#include "Engine/GeomEngine/MemorySceneSource.h"
#include "Engine/GeomEngine/Scene.h"
#include "Engine/GeomEngine/SceneFile.h"
#include "storage/ProcessLog.h"
#include "tests/Engine/GeomEngine/FakeMaterial.h"
#include "tests/Engine/GeomEngine/TestScene.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/RecordingDevice.h"
#include "tools/sssfile/SceneFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

namespace {

struct Admission {
    std::string image;
    bool admitted;
};

// Loads a file whose materials each name one image at the size given, and
// asks the scene about each image the way texture maps do.
std::vector<Admission> LoadAndAdmit(const std::vector<std::pair<std::string, DWORD>>& materials,
                                    const std::map<std::string, std::vector<uint8_t>>& images) {
    SceneFileWriter writer;
    std::vector<MeshRecord> meshes;
    for (const auto& [image, side] : materials) {
        MaterialRecord material;
        material.name = "M_" + image;
        TextureSlotRecord slot;
        slot.slot = MapSlot::Diffuse;
        slot.frames.push_back({image, side, side});
        material.slots.push_back(slot);
        writer.Add(material);
        meshes.push_back(
            MeshRecord{0x112, 3, std::vector<BYTE>(3 * 32, 0), {0, 1, 2}, material.name});
    }
    for (const auto& [name, bytes] : images) {
        writer.AddImage(name, bytes);
    }
    GeomObjectRecord object{
        "Object", StillHeader("Scene Root", Translation(0, 0, 0)), {MeshFrameRecord{0, meshes}}};
    writer.Add(object);

    std::vector<Admission> seen;
    testsupport::RecordingDevice device;
    auto file = std::make_unique<SceneFile>();
    EXPECT_TRUE(file->Open(std::make_unique<MemorySceneSource>(writer.Build())));
    Scene scene(&device);
    scene.SetMaterialBuilder([&](const MaterialRecord& record, Scene& owner) {
        for (const auto& frame : record.slots.front().frames) {
            auto bytes = owner.ImageRecord(frame.imageName);
            seen.push_back({frame.imageName, bytes && owner.AdmitImage(frame.imageName, *bytes,
                                                                       frame.width, frame.height)});
        }
        return std::make_unique<FakeMaterial>();
    });
    EXPECT_TRUE(scene.Load(std::move(file)));
    return seen;
}

UINT DeviceMaxTexture() {
    testsupport::RecordingDevice device;
    D3DCAPS8 caps{};
    device.GetDeviceCaps(&caps);
    return caps.MaxTextureWidth;
}

class SceneImageBudget : public ::testing::Test {
protected:
    void SetUp() override {
        logPath_ = std::filesystem::temp_directory_path() /
                   ("velmora-image-budget-" + std::to_string(::getpid()) + ".log");
        g_Log.Open(logPath_.string());
    }
    void TearDown() override {
        g_Log.Close();
        std::filesystem::remove(logPath_);
    }
    std::string LogText() const {
        std::ifstream in(logPath_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static size_t Count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++n;
        }
        return n;
    }
    std::filesystem::path logPath_;
};

TEST_F(SceneImageBudget, AnImageLargerThanTheDeviceTakesIsLeftOut) {
    const UINT largest = DeviceMaxTexture();
    const auto seen =
        LoadAndAdmit({{"wide.jpg", 8}, {"fits.jpg", 8}},
                     {{"wide.jpg", testsupport::SolidJpeg(largest + 8, 8, 1, 2, 3)},
                      {"fits.jpg", testsupport::SolidJpeg(largest, 8, 1, 2, 3)}});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].image, "wide.jpg");
    EXPECT_FALSE(seen[0].admitted);
    EXPECT_TRUE(seen[1].admitted);
    const std::string line = "Image \"wide.jpg\" is " + std::to_string(largest + 8) +
                             " x 8 pixels, larger than the device's largest texture (" +
                             std::to_string(largest) + " x " + std::to_string(largest) +
                             "); left out";
    EXPECT_EQ(Count(LogText(), line), 1u) << LogText();
}

// Slots that ask for 8000-pixel textures (made at the device's largest size)
// from a tiny image: the first ones fit the file's allowance, the rest are
// left out with one log line.
TEST_F(SceneImageBudget, ImagesBeyondWhatTheFileMayCostAreLeftOutWithOneLogLine) {
    std::vector<std::pair<std::string, DWORD>> materials;
    std::map<std::string, std::vector<uint8_t>> images;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "i" + std::to_string(100 + i) + ".jpg";
        materials.push_back({name, 8000});
        images[name] = testsupport::SolidJpeg(8, 8, 1, 2, 3);
    }
    const auto seen = LoadAndAdmit(materials, images);
    ASSERT_EQ(seen.size(), 40u);
    size_t admitted = 0;
    for (const Admission& a : seen) {
        admitted += a.admitted ? 1 : 0;
    }
    // Textures of the device's largest size, four bytes a texel, against 64 MiB
    // and 64 bytes per byte of a file of a few tens of kilobytes.
    const uint64_t each = 4ull * DeviceMaxTexture() * DeviceMaxTexture();
    EXPECT_EQ(admitted, ((64ull << 20) + (4ull << 20)) / each) << "each " << each;
    EXPECT_TRUE(seen.front().admitted);
    EXPECT_FALSE(seen.back().admitted);
    EXPECT_EQ(Count(LogText(), "Images of the scene file need more memory"), 1u) << LogText();
}

} // namespace
