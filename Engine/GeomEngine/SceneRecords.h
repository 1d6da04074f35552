// The records of a scene file, decoded into plain structures that keep every
// field.  Scene objects, meshes, materials and textures are built from these.
#pragma once

#include <d3d8types.h>

#include <string>
#include <vector>

// Record type tags of the table of contents.
namespace RecordType {
inline constexpr const char* GeomObject = "GO";
inline constexpr const char* Camera = "C";
inline constexpr const char* Light = "L";
inline constexpr const char* Environment = "Env";
inline constexpr const char* Material = "M";
inline constexpr const char* Image = "BMP";
} // namespace RecordType

// The name of a parent that stands for the scene root.
inline constexpr const char* kSceneRootParentName = "Scene Root";

struct TransformKey {
    DWORD time = 0;
    D3DMATRIX matrix{};
};
// 4 bytes of time and 64 of matrix in the file, the same in memory.
inline constexpr size_t kTransformKeyBytes = 68;
static_assert(sizeof(TransformKey) == kTransformKeyBytes);

// First part of "GO", "C" and "L" payloads.
struct ObjectHeader {
    std::string parentName;
    DWORD animStart = 0;
    DWORD animEnd = 0;
    // At least one key, in ascending time.
    std::vector<TransformKey> keys;
};

struct MeshRecord {
    DWORD fvf = 0;
    WORD vertexCount = 0;
    // vertexCount vertices of FvfVertexSize(fvf) bytes each, interleaved.
    std::vector<BYTE> vertices;
    // A triangle list relative to the mesh's first vertex; every index is
    // below vertexCount.
    std::vector<WORD> indices;
    // Empty: no material.
    std::string materialName;

    WORD TriangleCount() const { return static_cast<WORD>(indices.size() / 3); }
};

struct MeshFrameRecord {
    DWORD time = 0;
    std::vector<MeshRecord> meshes;
};

// "GO": a geometry object; frames[0] holds the meshes that are shown.
struct GeomObjectRecord {
    std::string name;
    ObjectHeader header;
    std::vector<MeshFrameRecord> frames;
};

// "C"
struct CameraRecord {
    std::string name;
    ObjectHeader header;
    D3DMATRIX projection{};
};

// "L"
struct LightRecord {
    std::string name;
    ObjectHeader header;
    D3DLIGHT8 light{};
    // Objects this light does not illuminate.
    std::vector<std::string> excludedObjects;
};

// "Env" (no object header)
struct EnvironmentRecord {
    std::string name;
    D3DCOLOR ambient = 0;
    // Geometry objects that do not receive the ambient colour.
    std::vector<std::string> excludedObjects;
};

// Which map of a material a texture slot fills.
enum class MapSlot : WORD {
    Diffuse = 1,
    Environment = 3,
    Alpha = 4,
    Light = 5,
    DiffuseAlpha = 6,
    EnvironmentAlpha = 7,
};

bool IsKnownMapSlot(WORD slotId);

struct TextureFrameRecord {
    std::string imageName; // key of a "BMP" record
    DWORD width = 0;
    DWORD height = 0;
};

struct TextureSlotRecord {
    MapSlot slot = MapSlot::Diffuse;
    WORD flags = 0;
    WORD texcoordIndex = 0;
    std::vector<TextureFrameRecord> frames;

    bool ColorKeyed() const { return (flags & 0x1) != 0; }
    // On a diffuse slot: a following alpha slot merges into a diffuse-alpha map.
    bool MergesFollowingAlpha() const { return (flags & 0x2) != 0; }
    // D3DTEXTUREADDRESS values (1 wrap, 2 mirror, 3 clamp, 4 border).
    DWORD AddressU() const { return ((flags >> 2) & 0x3) + 1u; }
    DWORD AddressV() const { return ((flags >> 4) & 0x3) + 1u; }
};

// "M"
struct MaterialRecord {
    std::string name;
    D3DMATERIAL8 material{};
    WORD twoSided = 0;
    // In file order; light-map slots are kept whatever the light-map switch says.
    std::vector<TextureSlotRecord> slots;
};
