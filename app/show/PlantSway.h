// One sway modifier of the show (a waterfall sheet, a branch, a bush or a
// grass tuft): the noise, configured from a tuning prefix, and its place in a
// node's modifier list.
#pragma once

#include "Engine/GeomEngine/NoiseModifier.h"
#include "Engine/GeomEngine/NoiseSceneModifier.h"

#include <string>

class ControlTable;
class SceneObject;

class PlantSway {
public:
    // Configured from prefix + "NoiseScale", "NoiseFrequency", "NoiseSeed",
    // "NoiseAmplitudeX/Y/Z" and "NoiseUseDistanceFactor"; attached to node
    // unless it is null.
    PlantSway(ControlTable& params, const std::string& prefix, SceneObject* node);
    ~PlantSway();
    PlantSway(const PlantSway&) = delete;
    PlantSway& operator=(const PlantSway&) = delete;

    // Reads the prefix's seven values again.
    void Configure(ControlTable& params);
    // Moves the modifier to another node (or none).
    void Rebind(SceneObject* node);

    const std::string& Prefix() const { return m_prefix; }
    SceneObject* Node() const { return m_node; }
    const NoiseModifier& Noise() const { return m_noise; }

private:
    std::string m_prefix;
    NoiseModifier m_noise;
    NoiseSceneModifier m_attachment{m_noise};
    SceneObject* m_node = nullptr;
};
