/*
 * Gives each wheel blade and spoke its own material: in each set the first keeps the scene's
 * material, and each later one gets a named copy that replaces the source on its node. Names the
 * scene lacks are reported through MissingNameLog and skipped.
 */
#include "app/wheel/WheelMaterials.h"

#include "app/wheel/MissingNameLog.h"
#include "Engine/GeomEngine/Material.h"
#include "Engine/GeomEngine/Scene.h"

#include <span>

namespace {

Material* FindWheelMaterial(Scene& scene, const std::string& name, MissingNameLog& missing) {
    auto* material = dynamic_cast<Material*>(scene.FindMaterial(name));
    if (material == nullptr)
        missing.Report(name);
    return material;
}

// The copy of source under name, owned by the scene; the scene's own entry
// when it already has one of that name.
Material* AddCopy(Scene& scene, const Material& source, const std::string& name) {
    // Returning an entry already present means a repeated Clone adds no duplicates.
    if (auto* existing = dynamic_cast<Material*>(scene.FindMaterial(name)))
        return existing;
    std::unique_ptr<Material> copy = Material::Clone(source, name);
    Material* added = copy.get();
    scene.AddMaterial(name, std::move(copy));
    return added;
}

void AssignToNode(Scene& scene, const std::string& node, const Material& source, Material& copy,
                  MissingNameLog& missing) {
    SceneObject* object = scene.FindObject(node);
    // A missing node, or one that is not geometry, is reported and keeps the source material.
    if (object == nullptr || object->Type() != SceneObject::kGeometry) {
        missing.Report(node);
        return;
    }
    Scene::ReplaceMaterial(static_cast<GeomObject&>(*object), &source, &copy);
}

// Slot 0 takes the source; slot i (numbered i + 1 in names) a copy of it.
template <typename NodeName, typename MaterialName>
void CloneSet(Scene& scene, std::span<Material*> slots, NodeName nodeName,
              MaterialName materialName, MissingNameLog& missing) {
    Material* source = FindWheelMaterial(scene, materialName(1), missing);
    // Without the first material the whole set is skipped, and its slots are left as they were.
    if (source == nullptr)
        return;
    slots[0] = source;
    for (size_t i = 1; i < slots.size(); ++i) {
        // Slot 1 takes the names numbered 2, and so on.
        const int number = static_cast<int>(i) + 1;
        slots[i] = AddCopy(scene, *source, materialName(number));
        AssignToNode(scene, nodeName(number), *source, *slots[i], missing);
    }
}

} // namespace

void WheelMaterials::Clone(Scene& scene, MissingNameLog& missing) {
    CloneSet(scene, m_Blades, WheelBladeNode, WheelBladeMaterial, missing);
    for (int ring = 0; ring < kWheelSpokeRings; ++ring) {
        // Rings are numbered from 1 in names, like the spokes.
        const int number = ring + 1;
        CloneSet(
            scene, m_Spokes[ring], [number](int spoke) { return WheelSpokeNode(number, spoke); },
            [number](int spoke) { return WheelSpokeMaterial(number, spoke); }, missing);
    }
}
