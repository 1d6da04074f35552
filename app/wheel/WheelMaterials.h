// The wheel's per-blade and per-spoke materials.  The scene file models one
// material for all blades and one per spoke ring; each blade and spoke needs
// its own light-map phase, so every blade and spoke past the first gets its
// own copy of that material, assigned to its node.
#pragma once

#include "app/wheel/WheelNames.h"

#include <array>

class Material;
class MissingNameLog;
class Scene;

class WheelMaterials {
public:
    // Blade 1 keeps "wood01_Lopatka01_1"; blades 2 to 16 get copies named
    // after them, entered in the scene's materials and put on their nodes in
    // place of the shared one.  Spokes likewise per ring.  A copy whose name
    // the scene already holds is taken as it is, so running this twice does
    // not destroy materials that meshes draw with.  Absent sources leave their
    // blades or ring empty; an absent node only goes without its copy.
    void Clone(Scene& scene, MissingNameLog& missing);

    // blade 0 to 15; null when not cloned.
    Material* Blade(int blade) const { return m_Blades.at(blade); }
    // ring 0 or 1, spoke 0 to 7; null when not cloned.
    Material* Spoke(int ring, int spoke) const { return m_Spokes.at(ring).at(spoke); }

private:
    std::array<Material*, kWheelBladeCount> m_Blades{};
    std::array<std::array<Material*, kWheelSpokesPerRing>, kWheelSpokeRings> m_Spokes{};
};
