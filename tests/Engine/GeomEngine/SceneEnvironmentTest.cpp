// The environment record's ambient colour on a loaded scene: who receives it,
// which record wins when a file has several, and a file without one.
#include "Engine/GeomEngine/MemorySceneSource.h"
#include "Engine/GeomEngine/Scene.h"
#include "Engine/GeomEngine/SceneFile.h"
#include "tests/Engine/GeomEngine/TestScene.h"
#include "tests/support/RecordingDevice.h"
#include "tools/sssfile/SceneFileWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

class SceneEnvironmentTest : public ::testing::Test {
protected:
    void AddGeom(const std::string& name) {
        writer.Add(GeomObjectRecord{name, StillHeader("Scene Root", Translation(0, 0, 0)), {}});
    }
    void Load() {
        auto file = std::make_unique<SceneFile>();
        ASSERT_TRUE(file->Open(std::make_unique<MemorySceneSource>(writer.Build())));
        ASSERT_TRUE(scene.Load(std::move(file)));
    }
    // Every geometry object of the scene with the ambient colour it was given.
    std::map<std::string, D3DCOLOR> OwnAmbients() const {
        std::map<std::string, D3DCOLOR> given;
        for (const auto& [name, object] : scene.Objects()) {
            if (object->Type() == SceneObject::kGeometry) {
                const auto* geom = static_cast<const GeomObject*>(object);
                if (geom->HasAmbient()) {
                    given.emplace(name, geom->Ambient());
                }
            }
        }
        return given;
    }

    testsupport::RecordingDevice device;
    SceneFileWriter writer;
    Scene scene{&device};
};

TEST_F(SceneEnvironmentTest, EveryGeometryObjectNotExcludedByExactNameTakesTheColour) {
    AddGeom("Rock");
    AddGeom("Sky");
    AddGeom("Sky 02");
    writer.Add(CameraRecord{"Cam", StillHeader("Scene Root", Translation(0, 0, 0)), {}});
    // "rock" differs from "Rock" in case, "Ghost" is no object, "Cam" no geometry.
    writer.Add(EnvironmentRecord{"Environment", 0x00FFD8A6, {"Sky", "Cam", "Ghost", "rock"}});
    Load();
    EXPECT_EQ(scene.AmbientColor(), 0x00FFD8A6u);
    EXPECT_EQ(OwnAmbients(),
              (std::map<std::string, D3DCOLOR>{{"Rock", 0x00FFD8A6}, {"Sky 02", 0x00FFD8A6}}));
    EXPECT_FALSE(scene.Root().HasAmbient());
}

TEST_F(SceneEnvironmentTest, OfSeveralRecordsTheLastInKeyOrderIsUsedWhole) {
    AddGeom("Rock");
    AddGeom("Sky");
    // Added in reverse: the file's key order, not the writing order, decides.
    writer.Add(EnvironmentRecord{"Env B", 0x00222222, {"Sky"}});
    writer.Add(EnvironmentRecord{"Env A", 0x00111111, {"Rock"}});
    Load();
    EXPECT_EQ(scene.AmbientColor(), 0x00222222u);
    EXPECT_EQ(OwnAmbients(), (std::map<std::string, D3DCOLOR>{{"Rock", 0x00222222}}));
}

TEST_F(SceneEnvironmentTest, WithoutARecordTheSceneAndItsObjectsKeepTheirAmbient) {
    AddGeom("Rock");
    scene.SetAmbientColor(0x00445566);
    Load();
    EXPECT_EQ(scene.AmbientColor(), 0x00445566u);
    EXPECT_TRUE(OwnAmbients().empty());
}

} // namespace
