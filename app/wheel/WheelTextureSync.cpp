/*
 * Restarts the wheel's light-map animations from the ControlTable speed. Restart turns the speed
 * into a revolution period and a frame rate, starts the rotating and scrolling texture transforms,
 * then two named materials' frame sequences, then the cloned blade and spoke materials with
 * staggered start times. A material the scene lacks is reported to the MissingNameLog and skipped,
 * so the other materials still restart.
 */
#include "app/wheel/WheelTextureSync.h"

#include "app/wheel/MissingNameLog.h"
#include "app/wheel/WheelMaterials.h"
#include "Engine/GeomEngine/Material.h"
#include "Engine/GeomEngine/Scene.h"
#include "storage/ControlTable.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

} // namespace

DWORD WheelTextureSync::FrameRate(float period) {
    // Example: a 4 s period gives trunc(121 / 4) = 30 frames per second, and a 0.5 s period gives
    // 242.
    const double rate = std::trunc(static_cast<double>(kFramesPerRevolution) / period);
    // A speed of 0 or less gives an infinite or negative period; converting
    // such a rate to an unsigned count would be undefined.
    if (!(rate > 0.0) || rate > std::numeric_limits<DWORD>::max())
        return 0;
    return static_cast<DWORD>(rate);
}

void WheelTextureSync::Restart(float sceneTime) {
    // Speed 1 gives a 4 s revolution and speed 2 a 2 s one; speed 0 makes the period infinite,
    // which FrameRate turns into 0.
    const float period = 4.0f / m_Params.Get("KolesoAnimSpeed");
    const DWORD frameRate = FrameRate(period);
    StartTransforms(period);
    for (const char* name : {"wood01_Val01_1", "wood06_Obod01_1"}) {
        if (auto* material = dynamic_cast<Material*>(m_Scene.FindMaterial(name)))
            material->Light().StartFrameAnimation(frameRate);
        else
            m_Missing.Report(name);
    }
    StartBlades(frameRate, period, sceneTime);
    StartSpokes(frameRate, period, sceneTime);
}

void WheelTextureSync::StartTransforms(float period) {
    const float centreU = m_Params.Get("KolesoAnimRotCenterX");
    const float centreV = m_Params.Get("KolesoAnimRotCenterY");
    // Radians per second for one full turn per period: a 4 s period gives about 1.571 rad/s.
    const float turn = kTwoPi / period;
    struct Row {
        const char* material;
        TextureTransformParameters parameters;
    };
    // The hub plates turn against the shaft cap; the shaft's map scrolls
    // once round per revolution.
    const Row rows[] = {
        {"Koleso_Koleso01_1", {-turn, centreU, centreV, 0, 0, 1, 1}},
        {"Metal old 03_Val02_2", {turn, centreU, centreV, 0, 0, 1, 1}},
        {"Koleso_Koleso02_1", {-turn, centreU, centreV, 0, 0, 1, 1}},
        {"wood02_Val02_1", {0, 0, 0, -1.0f / period, 0, 1, 1}},
    };
    for (const Row& row : rows) {
        if (auto* material = dynamic_cast<Material*>(m_Scene.FindMaterial(row.material)))
            material->Light().StartTextureTransform(row.parameters);
        else
            m_Missing.Report(row.material);
    }
}

void WheelTextureSync::StartBlades(DWORD frameRate, float period, float sceneTime) {
    for (int k = 0; k < kWheelBladeCount; ++k) {
        Material* blade = m_Materials.Blade(k);
        // A blade without light-map frames keeps whatever it was running.
        if (blade == nullptr || blade->Light().FrameCount() == 0)
            continue;
        blade->Light().StartFrameAnimation(frameRate);
        // Blade k starts k sixteenths of a period earlier: with a 4 s period, blade 3 starts at
        // sceneTime - 0.75 s.
        blade->Light().SetFrameStart(sceneTime + static_cast<float>(k) * (-period / 16.0f));
    }
}

void WheelTextureSync::StartSpokes(DWORD frameRate, float period, float sceneTime) {
    for (int ring = 0; ring < kWheelSpokeRings; ++ring) {
        for (int k = 0; k < kWheelSpokesPerRing; ++k) {
            Material* spoke = m_Materials.Spoke(ring, k);
            if (spoke == nullptr)
                continue;
            spoke->StartFrameAnimation(frameRate, 5);
            // Spoke k of either ring starts k eighths of a period earlier, 0.5 s per spoke at a 4
            // s period; both rings use the same offsets.
            spoke->Light().SetFrameStart(sceneTime + static_cast<float>(k) * (-period / 8.0f));
        }
    }
}
