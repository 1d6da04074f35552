// Flat water and foam meshes for the pond tests: a grid of position, normal
// and one texture set in a plane of constant height, split into triangles
// (i, i + row, i + 1) and (i + 1, i + row, i + row + 1).
#pragma once

#include "Engine/Effects/Pond.h"
#include "Engine/GeomEngine/SceneRecords.h"

#include <cstring>
#include <string>
#include <vector>

struct WaterGrid {
    static constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
    static constexpr UINT kStride = 32;

    MeshRecord record;

    // cellsX x cellsY cells over [x0, x1] x [y0, y1]; texture coordinates
    // run from 0 to 1 along x and y.
    WaterGrid(float x0, float y0, float x1, float y1, int cellsX, int cellsY, float z = 0.0f,
              const std::string& material = "") {
        const int columns = cellsX + 1, rows = cellsY + 1;
        record.fvf = kFvf;
        record.vertexCount = static_cast<WORD>(columns * rows);
        record.materialName = material;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const float s = float(c) / float(cellsX), t = float(r) / float(cellsY);
                const float v[8] = {x0 + (x1 - x0) * s, y0 + (y1 - y0) * t, z, 0, 0, 1, s, t};
                const size_t at = record.vertices.size();
                record.vertices.resize(at + sizeof v);
                std::memcpy(&record.vertices[at], v, sizeof v);
            }
        for (int r = 0; r < cellsY; ++r)
            for (int c = 0; c < cellsX; ++c) {
                const WORD i = WORD(r * columns + c), up = WORD(columns);
                const WORD quad[6] = {i,           WORD(i + up), WORD(i + 1),
                                      WORD(i + 1), WORD(i + up), WORD(i + up + 1)};
                record.indices.insert(record.indices.end(), quad, quad + 6);
            }
    }

    PondMesh mesh() const {
        return PondMesh{record.vertices.data(), record.vertexCount, kStride, record.indices.data(),
                        UINT(record.indices.size())};
    }
};

inline D3DMATRIX TranslationMatrix(float x, float y, float z) {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    m._41 = x, m._42 = y, m._43 = z;
    return m;
}

// A header that holds the object still at matrix, under the scene root.
inline ObjectHeader StillAt(const D3DMATRIX& matrix) {
    ObjectHeader header;
    header.keys.push_back({0, matrix});
    return header;
}
