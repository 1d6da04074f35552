// The wheel tests' common ground: a recording device, the tuning table with
// "KolesoAnimSpeed" 1 (a revolution in 4 s), the texture settings reset with
// the light-map switch as the test asks, and a frame step that sets the
// texture clock as the frame update does.
#pragma once

#include "app/wheel/WheelAnimation.h"
#include "Engine/GeomEngine/Material.h"
#include "Engine/GeomEngine/TextureFormats.h"
#include "Engine/GeomEngine/TextureSettings.h"
#include "storage/ControlTable.h"
#include "tests/app/wheel/WheelTestScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class WheelTest : public ::testing::Test {
protected:
    ~WheelTest() override {
        TextureSettings::LightmapSwitch = true;
        TextureSettings::CurrentTime = 0.0f;
    }

    WheelAnimation& Load(bool lightmaps = true, const WheelSceneOptions& options = {}) {
        ResetAdapterDisplayFormat();
        TextureSettings::LightmapSwitch = lightmaps;
        TextureSettings::CurrentTime = 0.0f;
        params = ControlTable();
        params.LoadText("KolesoAnimSpeed 1.0\nKolesoAnimRotCenterX 0.5\n"
                        "KolesoAnimRotCenterY 0.25\n");
        scene = LoadWheelScene(device, options);
        wheel = std::make_unique<WheelAnimation>(*scene, params);
        return *wheel;
    }

    void Frame(float sceneTime) {
        TextureSettings::CurrentTime = sceneTime;
        wheel->UpdateFrame(sceneTime);
    }

    Material& MaterialNamed(const std::string& name) {
        auto* material = dynamic_cast<Material*>(scene->FindMaterial(name));
        if (material == nullptr)
            throw std::runtime_error("no material " + name);
        return *material;
    }
    GeomObject& Node(const std::string& name) {
        return *static_cast<GeomObject*>(scene->FindObject(name));
    }

    testsupport::RecordingDevice device;
    ControlTable params;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<WheelAnimation> wheel;
};
