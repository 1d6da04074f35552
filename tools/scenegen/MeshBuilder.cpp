/*
 * Builds one mesh either from free quads and triangles, each kept as a Cell with its own light
 * patch, or from a single grid whose vertices are shared; mixing the two throws std::logic_error.
 * LayoutLightMap must run before a Record with a light map: for a grid it reuses the grid's
 * parameter-space patches, otherwise it packs every cell into its own square of the light map and
 * writes the vertices' second texture coordinates. Record then serialises the vertices into a
 * Direct3D vertex buffer with 16-bit indices.
 */
#include "tools/scenegen/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace scenegen {

WORD MeshBuilder::Push(const Vertex& v) {
    // Indices are WORDs, so at most 65535 vertices (indices 0 to 65534); the 65536th push throws.
    if (m_vertices.size() >= 65535)
        throw std::length_error("mesh has more than 65535 vertices");
    m_vertices.push_back(v);
    return static_cast<WORD>(m_vertices.size() - 1);
}

void MeshBuilder::AddQuad(const Vec3 (&p)[4], const Uv (&uv)[4]) {
    // Adds the normals of the corners at p[0] and p[2], so a quad that is not flat gets the
    // average of both triangles' directions.
    const Vec3 n = Normalize(Cross(p[1] - p[0], p[3] - p[0]) + Cross(p[3] - p[2], p[1] - p[2]));
    const Vec3 ns[4] = {n, n, n, n};
    AddQuad(p, ns, uv);
}

void MeshBuilder::AddQuad(const Vec3 (&p)[4], const Vec3 (&n)[4], const Uv (&uv)[4]) {
    if (m_hasGrid)
        throw std::logic_error("a grid mesh holds nothing else");
    // A cell remembers where its vertices start, so LayoutLightMap can later write their light-map
    // coordinates.
    Cell cell{m_vertices.size(), 4, {}};
    WORD idx[4];
    for (int i = 0; i < 4; ++i) {
        idx[i] = Push({p[i], n[i], uv[i].u, uv[i].v, 0, 0});
        cell.patch.corner[i] = p[i];
        cell.patch.normal[i] = n[i];
    }
    // Counter-clockwise from the front; Direct3D culls counter-clockwise
    // faces, so the triangles are wound clockwise.
    const WORD tri[6] = {idx[0], idx[2], idx[1], idx[0], idx[3], idx[2]};
    m_indices.insert(m_indices.end(), tri, tri + 6);
    m_cells.push_back(cell);
}

void MeshBuilder::AddTriangle(Vec3 a, Vec3 b, Vec3 c, Uv ua, Uv ub, Uv uc) {
    if (m_hasGrid)
        throw std::logic_error("a grid mesh holds nothing else");
    const Vec3 n = Normalize(Cross(b - a, c - a));
    Cell cell{m_vertices.size(), 3, {}};
    const WORD i0 = Push({a, n, ua.u, ua.v, 0, 0});
    const WORD i1 = Push({b, n, ub.u, ub.v, 0, 0});
    const WORD i2 = Push({c, n, uc.u, uc.v, 0, 0});
    // Same clockwise order as AddQuad's first triangle.
    const WORD tri[3] = {i0, i2, i1};
    m_indices.insert(m_indices.end(), tri, tri + 3);
    // A degenerate quad with c twice: the bilinear patch covers the triangle.
    cell.patch.corner[0] = a, cell.patch.corner[1] = b, cell.patch.corner[2] = c,
    cell.patch.corner[3] = c;
    for (auto& nn : cell.patch.normal)
        nn = n;
    m_cells.push_back(cell);
}

void MeshBuilder::AddBox(Vec3 lo, Vec3 hi, float k, bool openBottom) {
    const Vec3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z},
                       {lo.x, hi.y, lo.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z},
                       {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    // Texture coordinates are length times k, so density does not depend on box size: a 200-unit
    // edge with k = 0.01 spans u 0 to 2.
    const float dx = (hi.x - lo.x) * k, dy = (hi.y - lo.y) * k, dz = (hi.z - lo.z) * k;
    // Side faces: v runs down from the top edge.
    AddQuad({c[0], c[1], c[5], c[4]}, {{0, dz}, {dx, dz}, {dx, 0}, {0, 0}}); // -y
    AddQuad({c[1], c[2], c[6], c[5]}, {{0, dz}, {dy, dz}, {dy, 0}, {0, 0}}); // +x
    AddQuad({c[2], c[3], c[7], c[6]}, {{0, dz}, {dx, dz}, {dx, 0}, {0, 0}}); // +y
    AddQuad({c[3], c[0], c[4], c[7]}, {{0, dz}, {dy, dz}, {dy, 0}, {0, 0}}); // -x
    AddQuad({c[4], c[5], c[6], c[7]}, {{0, 0}, {dx, 0}, {dx, dy}, {0, dy}}); // top
    if (!openBottom)
        AddQuad({c[3], c[2], c[1], c[0]}, {{0, 0}, {dx, 0}, {dx, dy}, {0, dy}});
}

void MeshBuilder::AddGrid(int nx, int ny, const std::function<Vec3(float, float)>& point,
                          const std::function<Uv(float, float)>& uv) {
    // Only an empty builder takes a grid, and after it AddQuad and AddTriangle throw, so a second
    // grid is also refused.
    if (!m_vertices.empty())
        throw std::logic_error("a grid mesh holds nothing else");
    m_hasGrid = true;
    m_gridColumns = nx;
    std::vector<Vec3> pos(size_t(nx + 1) * (ny + 1));
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i)
            pos[size_t(j) * (nx + 1) + i] = point(float(i) / nx, float(j) / ny);
    // Clamping turns the central difference into a one-sided one along the edges, so border
    // vertices still get a normal.
    auto at = [&](int i, int j) {
        return pos[size_t(std::clamp(j, 0, ny)) * (nx + 1) + std::clamp(i, 0, nx)];
    };
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
            const Vec3 n =
                Normalize(Cross(at(i + 1, j) - at(i - 1, j), at(i, j + 1) - at(i, j - 1)));
            const Uv t = uv(float(i) / nx, float(j) / ny);
            // The second coordinate pair is the grid parameter itself, so a grid's light map needs
            // no packing; (nx + 1) * (ny + 1) vertices must stay under Push's limit, e.g. 111 *
            // 111 = 12321 for the terrain.
            Push({at(i, j), n, t.u, t.v, float(i) / nx, float(j) / ny});
        }
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            // Row-major: b is right of a, d one row up, c diagonal; a,b,c,d matches AddQuad's
            // corner order, so the same winding applies.
            const WORD a = WORD(j * (nx + 1) + i), b = WORD(a + 1), d = WORD(a + nx + 1),
                       c = WORD(d + 1);
            const WORD tri[6] = {a, c, b, a, d, c};
            m_indices.insert(m_indices.end(), tri, tri + 6);
            LightPatch patch;
            const WORD corners[4] = {a, b, c, d};
            for (int k = 0; k < 4; ++k) {
                patch.corner[k] = m_vertices[corners[k]].position;
                patch.normal[k] = m_vertices[corners[k]].normal;
            }
            // Each patch covers exactly its cell's parameter rectangle, the area its texels are
            // baked in.
            patch.u0 = float(i) / nx, patch.u1 = float(i + 1) / nx;
            patch.v0 = float(j) / ny, patch.v1 = float(j + 1) / ny;
            m_gridPatches.push_back(patch);
        }
}

void MeshBuilder::AddTube(Vec3 a, Vec3 b, float ra, float rb, int segs, float uRepeat, float vScale,
                          bool capEnds) {
    const Vec3 axis = Normalize(b - a);
    const Vec3 helper = std::fabs(axis.z) < 0.9f ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
    const Vec3 e1 = Normalize(Cross(helper, axis)), e2 = Cross(axis, e1);
    const float len = Length(b - a) * vScale;
    for (int s = 0; s < segs; ++s) {
        const float t0 = 2 * kPi * s / segs, t1 = 2 * kPi * (s + 1) / segs;
        const Vec3 d0 = e1 * std::cos(t0) + e2 * std::sin(t0);
        const Vec3 d1 = e1 * std::cos(t1) + e2 * std::sin(t1);
        const float u0 = uRepeat * s / segs, u1 = uRepeat * (s + 1) / segs;
        AddQuad({a + d0 * ra, a + d1 * ra, b + d1 * rb, b + d0 * rb}, {d0, d1, d1, d0},
                {{u0, len}, {u1, len}, {u1, 0}, {u0, 0}});
        if (capEnds) {
            AddTriangle(a, a + d1 * ra, a + d0 * ra, {0.5f, 0.5f},
                        {0.5f + 0.5f * std::cos(t1), 0.5f + 0.5f * std::sin(t1)},
                        {0.5f + 0.5f * std::cos(t0), 0.5f + 0.5f * std::sin(t0)});
            AddTriangle(b, b + d0 * rb, b + d1 * rb, {0.5f, 0.5f},
                        {0.5f + 0.5f * std::cos(t0), 0.5f + 0.5f * std::sin(t0)},
                        {0.5f + 0.5f * std::cos(t1), 0.5f + 0.5f * std::sin(t1)});
        }
    }
}

void MeshBuilder::LayoutLightMap(int size) {
    m_patches.clear();
    if (m_hasGrid) {
        m_patches = m_gridPatches;
        return;
    }
    const int n = int(m_cells.size());
    if (n == 0)
        return;
    // Cells go into a square atlas: for 6 cells perRow is 3, each cell is 1/3 wide and two rows
    // are used.
    const int perRow = int(std::ceil(std::sqrt(double(n))));
    const float cell = 1.0f / perRow;
    // Half a texel, but at most a quarter of a cell: at size 256 with 6 cells that is 0.00195, far
    // below 1/12.
    const float inset = std::min(0.5f / size, cell * 0.25f);
    for (int i = 0; i < n; ++i) {
        Cell& c = m_cells[i];
        const float cu = (i % perRow) * cell, cv = (i / perRow) * cell;
        // Texture coordinates keep half a texel inside the cell so filtering
        // stays in it; the baked rectangle is the whole cell.
        const float a0 = cu + inset, a1 = cu + cell - inset, b0 = cv + inset,
                    b1 = cv + cell - inset;
        const Uv corner[4] = {{a0, b0}, {a1, b0}, {a1, b1}, {a0, b1}};
        // A triangle has 3 vertices, so only the first three corners apply; its c lies at (a1,
        // b1).
        for (int k = 0; k < c.vertexCount; ++k) {
            m_vertices[c.firstVertex + k].lu = corner[k].u;
            m_vertices[c.firstVertex + k].lv = corner[k].v;
        }
        LightPatch p = c.patch;
        // The patch's parameters run over the inset rectangle; stretch the
        // corners so the whole cell is covered.
        const float ext = inset / (cell - 2 * inset);
        Vec3 q[4], qn[4];
        for (int k = 0; k < 4; ++k) {
            const float s = (k == 1 || k == 2) ? 1 + ext : -ext;
            const float t = (k >= 2) ? 1 + ext : -ext;
            const Vec3 top = Lerp(p.corner[0], p.corner[1], s),
                       bottom = Lerp(p.corner[3], p.corner[2], s);
            q[k] = Lerp(top, bottom, t);
            qn[k] = Normalize(
                Lerp(Lerp(p.normal[0], p.normal[1], s), Lerp(p.normal[3], p.normal[2], s), t));
        }
        for (int k = 0; k < 4; ++k)
            p.corner[k] = q[k], p.normal[k] = qn[k];
        p.u0 = cu, p.u1 = cu + cell, p.v0 = cv, p.v1 = cv + cell;
        m_patches.push_back(p);
    }
}

MeshRecord MeshBuilder::Record(const std::string& material, bool withLightMap) const {
    MeshRecord r;
    // Direct3D vertex formats: position, normal and two texture sets (0x212) or one (0x112), i.e.
    // 10 or 8 floats of 4 bytes each.
    r.fvf = withLightMap ? 0x212 : 0x112;
    // Fits a WORD because Push stops at 65535 vertices.
    r.vertexCount = static_cast<WORD>(m_vertices.size());
    const size_t floats = withLightMap ? 10 : 8;
    r.vertices.resize(m_vertices.size() * floats * 4);
    BYTE* out = r.vertices.data();
    for (const Vertex& v : m_vertices) {
        const float f[10] = {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y,
                             v.normal.z,   v.u,          v.v,          v.lu,       v.lv};
        // Without a light map only the first 8 floats are copied, dropping lu and lv.
        std::memcpy(out, f, floats * 4);
        out += floats * 4;
    }
    r.indices = m_indices;
    r.materialName = material;
    return r;
}

} // namespace scenegen
