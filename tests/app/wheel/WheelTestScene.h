// A small wheel for the wheel tests, loaded on a recording device with real
// materials: "Koleso" standing at a turned rest matrix, blades and spokes as
// its children, and the wheel's materials, each with a three-frame light map
// (the shaft's clamped, as the slot flags say).
#pragma once

#include "Engine/GeomEngine/Scene.h"
#include "tests/support/RecordingDevice.h"

#include <d3d8.h>

#include <memory>

struct WheelSceneOptions {
    int blades = 16;
    int spokesPerRing = 8;
    // Off: the blades' material has a light-map slot whose image is absent,
    // so its light map has no frames.
    bool bladeLightFrames = true;
    // Off: only "Koleso" and its blades, none of the other wheel materials.
    bool wheelMaterials = true;
    bool wheelNode = true;
};

// The wheel node's matrix as loaded: a quarter turn about z, then a move to
// (10, 20, 30).
D3DMATRIX WheelRestMatrix();
// Where each blade sits in the wheel's frame.
inline constexpr float kBladeOffset = 5.0f;

// Loads the scene; the texture settings must be set beforehand (the
// light-map switch decides whether light maps are read).
std::unique_ptr<Scene> LoadWheelScene(testsupport::RecordingDevice& device,
                                      const WheelSceneOptions& options = {});
