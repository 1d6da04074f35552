// The triangles that cast baked shadows, in a uniform grid for ray queries.
#pragma once

#include "tools/scenegen/Vec3.h"

#include <cstdint>
#include <vector>

namespace scenegen {

class Occluders {
public:
    // Triangles carry a group so that a bake can leave a moving part out.
    void Add(Vec3 a, Vec3 b, Vec3 c, int group);
    // Builds the grid; call after the last Add.
    void Build(float cellSize);
    // True when the segment from origin along dir (unit) for up to maxDist
    // hits a triangle not of group `ignoreGroup`.
    bool Occluded(Vec3 origin, Vec3 dir, float maxDist, int ignoreGroup = -1) const;
    size_t TriangleCount() const { return m_tris.size(); }

private:
    struct Tri {
        Vec3 a, e1, e2;
        int group;
    };
    std::vector<Tri> m_tris;
    Vec3 m_lo{}, m_hi{};
    float m_cell = 100;
    int m_n[3] = {1, 1, 1};
    std::vector<uint32_t> m_start; // per cell, into m_items; one more than cells
    std::vector<uint32_t> m_items;
    bool Hit(const Tri& t, Vec3 o, Vec3 d, float maxDist) const;
};

} // namespace scenegen
