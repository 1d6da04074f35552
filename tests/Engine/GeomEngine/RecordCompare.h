// Field-by-field equality of decoded scene records, for round-trip checks.
// Plain Direct3D structures compare by their bytes, so every float counts.
#pragma once

#include "Engine/GeomEngine/SceneRecords.h"

#include <cstring>

// Compares every byte of the object, padding included, so two floats with the same bits match even
// when both are NaN, while 0.0 and -0.0 differ.
template <class Plain> bool SameBytes(const Plain& a, const Plain& b) {
    return std::memcmp(&a, &b, sizeof(Plain)) == 0;
}

// The key time uses ordinary ==, but the matrix goes through SameBytes, so a NaN entry matches
// itself.
inline bool operator==(const TransformKey& a, const TransformKey& b) {
    return a.time == b.time && SameBytes(a.matrix, b.matrix);
}

inline bool operator==(const ObjectHeader& a, const ObjectHeader& b) {
    return a.parentName == b.parentName && a.animStart == b.animStart && a.animEnd == b.animEnd &&
           a.keys == b.keys;
}

// The vertex bytes and indices compare element by element through their containers' own ==, and
// vertexCount is checked on its own beside them.
inline bool operator==(const MeshRecord& a, const MeshRecord& b) {
    return a.fvf == b.fvf && a.vertexCount == b.vertexCount && a.vertices == b.vertices &&
           a.indices == b.indices && a.materialName == b.materialName;
}

inline bool operator==(const MeshFrameRecord& a, const MeshFrameRecord& b) {
    return a.time == b.time && a.meshes == b.meshes;
}

// The header and frame comparisons resolve to the ObjectHeader and MeshFrameRecord operators
// above, so those must be declared before this one.
inline bool operator==(const GeomObjectRecord& a, const GeomObjectRecord& b) {
    return a.name == b.name && a.header == b.header && a.frames == b.frames;
}

inline bool operator==(const CameraRecord& a, const CameraRecord& b) {
    return a.name == b.name && a.header == b.header && SameBytes(a.projection, b.projection);
}

inline bool operator==(const LightRecord& a, const LightRecord& b) {
    return a.name == b.name && a.header == b.header && SameBytes(a.light, b.light) &&
           a.excludedObjects == b.excludedObjects;
}

// The ambient value compares with plain == rather than by bytes.
inline bool operator==(const EnvironmentRecord& a, const EnvironmentRecord& b) {
    return a.name == b.name && a.ambient == b.ambient && a.excludedObjects == b.excludedObjects;
}

inline bool operator==(const TextureFrameRecord& a, const TextureFrameRecord& b) {
    return a.imageName == b.imageName && a.width == b.width && a.height == b.height;
}

inline bool operator==(const TextureSlotRecord& a, const TextureSlotRecord& b) {
    return a.slot == b.slot && a.flags == b.flags && a.texcoordIndex == b.texcoordIndex &&
           a.frames == b.frames;
}

// The material's bytes go through SameBytes, and each slot goes through the TextureSlotRecord
// operator above.
inline bool operator==(const MaterialRecord& a, const MaterialRecord& b) {
    return a.name == b.name && SameBytes(a.material, b.material) && a.twoSided == b.twoSided &&
           a.slots == b.slots;
}
