// Collects the vertices and triangles of one mesh (position, normal, base
// texture coordinates and light-map coordinates) together with the bilinear
// patches the light baker fills.  Every quad added on its own gets a cell of
// the mesh's light-map atlas; a grid spans the light map once.
#pragma once

#include "Engine/GeomEngine/SceneRecords.h"
#include "tools/scenegen/Vec3.h"

#include <functional>
#include <string>
#include <vector>

namespace scenegen {

struct Vertex {
    Vec3 position;
    Vec3 normal;
    float u = 0, v = 0;   // base map
    float lu = 0, lv = 0; // light map
};

// A bilinear piece of surface and the light-map rectangle it covers:
// corners in the order (u0, v0), (u1, v0), (u1, v1), (u0, v1).
struct LightPatch {
    Vec3 corner[4];
    Vec3 normal[4];
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

struct Uv {
    float u = 0, v = 0;
};

class MeshBuilder {
public:
    // A quad p0 p1 p2 p3 (counter-clockwise seen from its front) with the
    // base coordinates of its corners; its normal is the face normal unless
    // given per corner.
    void AddQuad(const Vec3 (&p)[4], const Uv (&uv)[4]);
    void AddQuad(const Vec3 (&p)[4], const Vec3 (&n)[4], const Uv (&uv)[4]);
    // A triangle; it shares a light-map cell with nothing.
    void AddTriangle(Vec3 a, Vec3 b, Vec3 c, Uv ua, Uv ub, Uv uc);
    // An axis-aligned box from min to max; base coordinates in world units
    // times uvScale.  The bottom face is left out when openBottom.
    void AddBox(Vec3 min, Vec3 max, float uvScale, bool openBottom = false);
    // A quad-strip grid of (nx + 1) × (ny + 1) shared vertices at
    // point(s, t) for s, t in [0, 1]; the light map spans the grid.
    void AddGrid(int nx, int ny, const std::function<Vec3(float s, float t)>& point,
                 const std::function<Uv(float s, float t)>& uv);
    // A tube around the segment a → b, radius ra at a and rb at b, segs
    // sides, u wrapping round it uRepeat times and v along it per vScale.
    void AddTube(Vec3 a, Vec3 b, float ra, float rb, int segs, float uRepeat, float vScale,
                 bool capEnds = false);

    // The part of this grid mesh where every field is at least 0: each
    // field is evaluated at the grid's vertices and taken as linear along
    // the triangles' edges, where the triangles are cut.  The result keeps
    // the grid's light-map coordinates and bakes only the cells it touches,
    // so meshes clipped from one grid line up in their light maps too.
    // Raises std::logic_error on a mesh that is not a grid.
    using Field = std::function<float(const Vec3& position)>;
    MeshBuilder Clipped(const std::vector<Field>& keep) const;

    size_t VertexCount() const { return m_vertices.size(); }
    size_t TriangleCount() const { return m_indices.size() / 3; }
    bool Empty() const { return m_indices.empty(); }

    // Lays out the light-map atlas for a map of `lightMapSize` texels; call
    // once, after the last Add, before Patches or Record.
    void LayoutLightMap(int lightMapSize);
    const std::vector<LightPatch>& Patches() const { return m_patches; }
    const std::vector<Vertex>& Vertices() const { return m_vertices; }
    const std::vector<WORD>& Indices() const { return m_indices; }

    // The mesh record: FVF 0x212 with light-map coordinates, else 0x112.
    // Raises std::length_error past 65,535 vertices.
    MeshRecord Record(const std::string& material, bool withLightMap) const;

private:
    struct Cell {
        size_t firstVertex;
        int vertexCount; // 4 for a quad, 3 for a triangle
        LightPatch patch;
    };
    std::vector<Vertex> m_vertices;
    std::vector<WORD> m_indices;
    std::vector<Cell> m_cells;
    std::vector<LightPatch> m_gridPatches; // in grid light-map units
    std::vector<LightPatch> m_patches;
    bool m_hasGrid = false;
    int m_gridColumns = 0; // cells a row, for a grid
    WORD Push(const Vertex& v);
};

} // namespace scenegen
