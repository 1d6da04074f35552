/*
 * Builds a noise modifier's settings from seven tuning values under a prefix, and keeps its
 * attachment in at most one node's modifier list. Construction configures and then attaches,
 * destruction detaches, and Rebind moves the attachment between nodes.
 */
#include "app/show/PlantSway.h"

#include "Engine/GeomEngine/SceneObject.h"
#include "storage/ControlTable.h"

PlantSway::PlantSway(ControlTable& params, const std::string& prefix, SceneObject* node)
    : m_prefix(prefix) {
    // Configure comes first, so the noise is set before the attachment joins a node's list.
    Configure(params);
    Rebind(node);
}

PlantSway::~PlantSway() {
    // Undoes Rebind's AddModifier, so the node's list no longer names this object's attachment.
    Rebind(nullptr);
}

void PlantSway::Configure(ControlTable& params) {
    // Each key is the prefix plus the field name, e.g. prefix "Wf" reads "WfNoiseScale".
    const auto value = [&](const char* field) { return params.Get(m_prefix + field); };
    NoiseModifier::Settings settings;
    settings.scale = value("NoiseScale");
    settings.frequency = value("NoiseFrequency");
    settings.seed = value("NoiseSeed");
    settings.amplitude[0] = value("NoiseAmplitudeX");
    settings.amplitude[1] = value("NoiseAmplitudeY");
    settings.amplitude[2] = value("NoiseAmplitudeZ");
    // Any nonzero value turns the distance factor on.
    settings.useDistanceFactor = value("NoiseUseDistanceFactor") != 0.0f;
    m_noise.Configure(settings);
}

void PlantSway::Rebind(SceneObject* node) {
    // The old node loses the attachment first, so it sits in one list at a time; rebinding to the
    // same node removes it and adds it back.
    if (m_node != nullptr) {
        m_node->RemoveModifier(&m_attachment);
    }
    m_node = node;
    if (m_node != nullptr) {
        m_node->AddModifier(&m_attachment);
    }
}
