/*
 * Stores shadow-casting triangles and answers whether a segment is blocked. Build takes their
 * padded bounding box and splits it into a uniform grid. It files each triangle under every cell
 * its own bounding box overlaps, packed into one item array with per-cell start offsets. Occluded
 * clips the segment to the box, walks the cells it crosses in order and tests each listed
 * triangle, skipping one group. Build must follow the last Add: triangles added later are in no
 * cell list.
 */
#include "tools/scenegen/Occluders.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace scenegen {

void Occluders::Add(Vec3 a, Vec3 b, Vec3 c, int group) {
    m_tris.push_back({a, b - a, c - a, group});
}

void Occluders::Build(float cellSize) {
    m_cell = cellSize;
    const float inf = std::numeric_limits<float>::max();
    m_lo = {inf, inf, inf};
    m_hi = {-inf, -inf, -inf};
    for (const Tri& t : m_tris)
        for (Vec3 p : {t.a, t.a + t.e1, t.a + t.e2}) {
            m_lo = {std::min(m_lo.x, p.x), std::min(m_lo.y, p.y), std::min(m_lo.z, p.z)};
            m_hi = {std::max(m_hi.x, p.x), std::max(m_hi.y, p.y), std::max(m_hi.z, p.z)};
        }
    // With no triangles the box would stay inverted; it is set to zero here, then padded to -1..1.
    if (m_tris.empty())
        m_lo = m_hi = {};
    // The one-unit pad gives a flat set of triangles a nonzero extent on every axis.
    m_lo = m_lo - Vec3{1, 1, 1};
    m_hi = m_hi + Vec3{1, 1, 1};
    const float ext[3] = {m_hi.x - m_lo.x, m_hi.y - m_lo.y, m_hi.z - m_lo.z};
    for (int k = 0; k < 3; ++k)
        m_n[k] = std::clamp(int(std::ceil(ext[k] / m_cell)), 1, 512);
    const size_t cells = size_t(m_n[0]) * m_n[1] * m_n[2];
    std::vector<std::vector<uint32_t>> lists(cells);
    auto cellOf = [&](float v, float lo, int n) {
        return std::clamp(int((v - lo) / m_cell), 0, n - 1);
    };
    for (uint32_t i = 0; i < m_tris.size(); ++i) {
        const Tri& t = m_tris[i];
        const Vec3 p[3] = {t.a, t.a + t.e1, t.a + t.e2};
        int lo[3], hi[3];
        const float Vec3::*axis[3] = {&Vec3::x, &Vec3::y, &Vec3::z};
        const float los[3] = {m_lo.x, m_lo.y, m_lo.z};
        for (int k = 0; k < 3; ++k) {
            float mn = p[0].*axis[k], mx = mn;
            for (const Vec3& q : p)
                mn = std::min(mn, q.*axis[k]), mx = std::max(mx, q.*axis[k]);
            lo[k] = cellOf(mn, los[k], m_n[k]);
            hi[k] = cellOf(mx, los[k], m_n[k]);
        }
        // Conservative binning puts the triangle into every cell of its bounding box, touched or
        // not. Cells are laid out x fastest, then y, then z.
        for (int z = lo[2]; z <= hi[2]; ++z)
            for (int y = lo[1]; y <= hi[1]; ++y)
                for (int x = lo[0]; x <= hi[0]; ++x)
                    lists[(size_t(z) * m_n[1] + y) * m_n[0] + x].push_back(i);
    }
    // Cell c's triangles are m_items from m_start[c] up to m_start[c + 1]; the extra last entry
    // closes the final cell.
    m_start.assign(cells + 1, 0);
    m_items.clear();
    for (size_t c = 0; c < cells; ++c) {
        m_start[c] = uint32_t(m_items.size());
        m_items.insert(m_items.end(), lists[c].begin(), lists[c].end());
    }
    m_start[cells] = uint32_t(m_items.size());
}

// Möller-Trumbore: u and v are barycentric coordinates of the crossing, rejected outside the
// triangle. A det near zero means the ray runs parallel to the plane. Both faces count, as only
// det's size is checked.
bool Occluders::Hit(const Tri& t, Vec3 o, Vec3 d, float maxDist) const {
    const Vec3 p = Cross(d, t.e2);
    const float det = Dot(t.e1, p);
    if (std::fabs(det) < 1e-8f)
        return false;
    const float inv = 1.0f / det;
    const Vec3 s = o - t.a;
    const float u = Dot(s, p) * inv;
    if (u < 0 || u > 1)
        return false;
    const Vec3 q = Cross(s, t.e1);
    const float v = Dot(d, q) * inv;
    if (v < 0 || u + v > 1)
        return false;
    const float dist = Dot(t.e2, q) * inv;
    // dist is measured along d, a length when d is unit. Hits within 0.01 of the origin are
    // ignored, so a ray leaving a surface does not hit that surface.
    return dist > 0.01f && dist < maxDist;
}

bool Occluders::Occluded(Vec3 o, Vec3 d, float maxDist, int ignore) const {
    if (m_tris.empty())
        return false;
    // Clip the segment to the grid's box.
    float t0 = 0, t1 = maxDist;
    // Slab test: t0..t1 shrinks to the part of the segment inside the box on each axis; an axis
    // the ray runs along only needs the origin within its slab.
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
    const float lo[3] = {m_lo.x, m_lo.y, m_lo.z}, hi[3] = {m_hi.x, m_hi.y, m_hi.z};
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(ds[k]) < 1e-12f) {
            if (os[k] < lo[k] || os[k] > hi[k])
                return false;
            continue;
        }
        float a = (lo[k] - os[k]) / ds[k], b = (hi[k] - os[k]) / ds[k];
        if (a > b)
            std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1)
            return false;
    }
    int cell[3], step[3];
    float tMax[3], tDelta[3];
    for (int k = 0; k < 3; ++k) {
        const float p = os[k] + ds[k] * t0;
        cell[k] = std::clamp(int((p - lo[k]) / m_cell), 0, m_n[k] - 1);
        if (ds[k] > 0) {
            step[k] = 1;
            // tMax is the t where the ray crosses the next cell boundary on axis k, and tDelta is
            // the t one whole cell takes. With m_cell 120 and a direction component of 0.5, tDelta
            // is 240.
            tMax[k] = t0 + ((lo[k] + (cell[k] + 1) * m_cell) - p) / ds[k];
            tDelta[k] = m_cell / ds[k];
        } else if (ds[k] < 0) {
            step[k] = -1;
            tMax[k] = t0 + ((lo[k] + cell[k] * m_cell) - p) / ds[k];
            tDelta[k] = -m_cell / ds[k];
        } else {
            step[k] = 0;
            tMax[k] = std::numeric_limits<float>::max();
            tDelta[k] = 0;
        }
    }
    for (;;) {
        const size_t c = (size_t(cell[2]) * m_n[1] + cell[1]) * m_n[0] + cell[0];
        for (uint32_t i = m_start[c]; i < m_start[c + 1]; ++i) {
            const Tri& t = m_tris[m_items[i]];
            // Any hit within maxDist ends the walk, even one lying in a later cell, since only
            // whether something blocks is asked.
            if (t.group != ignore && Hit(t, o, d, maxDist))
                return true;
        }
        // Step along the axis whose boundary comes first; on a tie the later axis wins.
        const int k = tMax[0] < tMax[1] ? (tMax[0] < tMax[2] ? 0 : 2) : (tMax[1] < tMax[2] ? 1 : 2);
        // The next boundary lies past the segment's end inside the box, so no cell is left to
        // test.
        if (tMax[k] > t1)
            return false;
        cell[k] += step[k];
        if (cell[k] < 0 || cell[k] >= m_n[k])
            return false;
        tMax[k] += tDelta[k];
    }
}

} // namespace scenegen
