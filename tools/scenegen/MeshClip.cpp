// Cutting a grid mesh along the zero lines of scalar fields, so that one
// terrain grid can carry several ground materials with smooth borders.
#include "tools/scenegen/MeshBuilder.h"

#include <cmath>
#include <map>
#include <stdexcept>

namespace scenegen {
namespace {

// A corner of a polygon being clipped: a vertex of the source mesh, or a
// point on an edge between two corners.
struct Corner {
    Vertex vertex;
    std::vector<float> values; // one per field
    int source = -1;           // the source vertex index, -1 for a cut point
};

Vertex Mix(const Vertex& a, const Vertex& b, float t) {
    Vertex v;
    v.position = Lerp(a.position, b.position, t);
    v.normal = Normalize(Lerp(a.normal, b.normal, t));
    v.u = a.u + (b.u - a.u) * t, v.v = a.v + (b.v - a.v) * t;
    v.lu = a.lu + (b.lu - a.lu) * t, v.lv = a.lv + (b.lv - a.lv) * t;
    return v;
}

// Sutherland-Hodgman against field f >= 0; the winding is kept.
std::vector<Corner> ClipPolygon(const std::vector<Corner>& in, size_t f) {
    std::vector<Corner> out;
    for (size_t i = 0; i < in.size(); ++i) {
        const Corner& a = in[i];
        const Corner& b = in[(i + 1) % in.size()];
        const float va = a.values[f], vb = b.values[f];
        if (va >= 0)
            out.push_back(a);
        if ((va >= 0) != (vb >= 0)) {
            const float t = va / (va - vb);
            Corner c{Mix(a.vertex, b.vertex, t), {}, -1};
            for (size_t k = 0; k < a.values.size(); ++k)
                c.values.push_back(a.values[k] + (b.values[k] - a.values[k]) * t);
            out.push_back(std::move(c));
        }
    }
    return out;
}

} // namespace

MeshBuilder MeshBuilder::Clipped(const std::vector<Field>& keep) const {
    if (!m_hasGrid || m_indices.size() != m_gridPatches.size() * 6)
        throw std::logic_error("only a whole grid mesh can be clipped");
    std::vector<std::vector<float>> values(m_vertices.size());
    for (size_t v = 0; v < m_vertices.size(); ++v)
        for (const Field& f : keep)
            values[v].push_back(f(m_vertices[v].position));

    MeshBuilder out;
    out.m_hasGrid = true;
    std::map<int, WORD> reused; // source vertex -> its copy in `out`
    std::vector<bool> cellUsed(m_gridPatches.size(), false);
    auto emit = [&](const Corner& c) {
        if (c.source < 0)
            return out.Push(c.vertex);
        const auto it = reused.find(c.source);
        if (it != reused.end())
            return it->second;
        const WORD index = out.Push(c.vertex);
        reused[c.source] = index;
        return index;
    };
    for (size_t t = 0; t + 2 < m_indices.size(); t += 3) {
        std::vector<Corner> poly;
        for (int k = 0; k < 3; ++k) {
            const WORD i = m_indices[t + k];
            poly.push_back({m_vertices[i], values[i], int(i)});
        }
        for (size_t f = 0; f < keep.size() && poly.size() >= 3; ++f)
            poly = ClipPolygon(poly, f);
        if (poly.size() < 3)
            continue;
        std::vector<WORD> idx;
        for (const Corner& c : poly)
            idx.push_back(emit(c));
        for (size_t k = 1; k + 1 < idx.size(); ++k) {
            const WORD tri[3] = {idx[0], idx[k], idx[k + 1]};
            out.m_indices.insert(out.m_indices.end(), tri, tri + 3);
        }
        // A grid holds two triangles a cell, in the order of its patches.
        cellUsed[t / 6] = true;
    }
    // The cells round the used ones are baked too: filtering near a cell's
    // edge reads its neighbours' texels.
    const int columns = m_gridColumns, rows = int(m_gridPatches.size()) / columns;
    auto used = [&](int i, int j) {
        return i >= 0 && j >= 0 && i < columns && j < rows && cellUsed[size_t(j * columns + i)];
    };
    out.m_gridColumns = columns;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            bool near = false;
            for (int dj = -1; dj <= 1; ++dj)
                for (int di = -1; di <= 1; ++di)
                    near = near || used(i + di, j + dj);
            if (near)
                out.m_gridPatches.push_back(m_gridPatches[size_t(j * columns + i)]);
        }
    return out;
}

} // namespace scenegen
