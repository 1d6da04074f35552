// Decoders of the object records: the common header, "GO" with its mesh frames,
// "C", "L" and "Env".
#include "Engine/GeomEngine/RecordDecoder.h"

#include "Engine/GeomEngine/FvfVertexSize.h"
#include "Engine/GeomEngine/MalformedRecord.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Formats a value as 0x followed by upper-case hex digits, for error messages; e.g. 0x142 gives
// "0x142".
std::string Hex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

// A u16 count followed by that many strings. Each string needs at least its two-byte length
// prefix, so the reservation is capped at Remaining()/2. A corrupt count therefore cannot reserve
// more than the payload could hold, and a short payload raises from ReadString.
std::vector<std::string> DecodeNameList(RecordReader& reader) {
    const WORD count = reader.ReadU16();
    std::vector<std::string> names;
    names.reserve(std::min<size_t>(count, reader.Remaining() / 2));
    for (WORD i = 0; i < count; ++i) {
        names.push_back(reader.ReadString());
    }
    return names;
}

} // namespace

// Reads the parent name, the animation start and end, and then at least one transform key, each
// key being a u32 time followed by a matrix.
ObjectHeader DecodeObjectHeader(RecordReader& reader) {
    ObjectHeader header;
    header.parentName = reader.ReadString();
    header.animStart = reader.ReadU32();
    header.animEnd = reader.ReadU32();
    const WORD count = reader.ReadU16();
    if (count == 0) {
        throw MalformedRecord("key_count is 0");
    }
    // Division is used here rather than multiplication, so the test cannot overflow, and it
    // rejects a corrupt count before resize allocates keys the payload could not fill.
    if (reader.Remaining() / kTransformKeyBytes < count) {
        throw MalformedRecord(std::to_string(count) + " transform keys need " +
                              std::to_string(count * kTransformKeyBytes) + " bytes, " +
                              std::to_string(reader.Remaining()) + " remain");
    }
    header.keys.resize(count);
    for (WORD i = 0; i < count; ++i) {
        TransformKey& key = header.keys[i];
        key.time = reader.ReadU32();
        reader.ReadMatrix(key.matrix);
        // Keys with equal times pass; only a key strictly earlier than the one before it fails.
        if (i > 0 && key.time < header.keys[i - 1].time) {
            throw MalformedRecord("transform key " + std::to_string(i) + " at time " +
                                  std::to_string(key.time) + " comes before key " +
                                  std::to_string(i - 1) + " at time " +
                                  std::to_string(header.keys[i - 1].time));
        }
    }
    return header;
}

// Layout: FVF, a u16 vertex count, a u32 vertex byte length, the raw vertices, a u16 index count,
// a u32 index byte length, 16-bit indices, and then the material name.
MeshRecord DecodeMesh(RecordReader& reader) {
    MeshRecord mesh;
    mesh.fvf = reader.ReadU32();
    const UINT vertexSize = FvfVertexSize(mesh.fvf);
    // Rejects a format with no position bits, and one that FvfVertexSize sizes as 0, before that
    // size is used in the length check.
    if ((mesh.fvf & D3DFVF_POSITION_MASK) == 0 || vertexSize == 0) {
        throw MalformedRecord("unsupported vertex format " + Hex(mesh.fvf));
    }
    mesh.vertexCount = reader.ReadU16();
    const DWORD vertexBytes = reader.ReadU32();
    // The declared length must match exactly; e.g. 3 vertices of 32 bytes need vertex_bytes to be
    // 96.
    if (vertexBytes != static_cast<DWORD>(mesh.vertexCount) * vertexSize) {
        throw MalformedRecord("vertex_bytes " + std::to_string(vertexBytes) + " is not " +
                              std::to_string(mesh.vertexCount) + " vertices of " +
                              std::to_string(vertexSize) + " bytes");
    }
    const auto vertices = reader.ReadSpan(vertexBytes);
    // Copies the vertex bytes out of the payload span into the mesh.
    mesh.vertices.assign(vertices.begin(), vertices.end());

    const WORD indexCount = reader.ReadU16();
    const DWORD indexBytes = reader.ReadU32();
    // For example, 6 indices need index_bytes to be 12.
    if (indexBytes != 2u * indexCount) {
        throw MalformedRecord("index_bytes " + std::to_string(indexBytes) + " is not 2 x " +
                              std::to_string(indexCount) + " indices");
    }
    mesh.indices.resize(indexCount);
    for (WORD i = 0; i < indexCount; ++i) {
        const WORD index = reader.ReadU16();
        // Every index must name an existing vertex; with a vertex count of 0, any index fails.
        if (index >= mesh.vertexCount) {
            throw MalformedRecord("index " + std::to_string(i) + " is " + std::to_string(index) +
                                  ", not below the vertex count " +
                                  std::to_string(mesh.vertexCount));
        }
        mesh.indices[i] = index;
    }
    mesh.materialName = reader.ReadString();
    return mesh;
}

// The common header, then a u16 frame count; each frame holds a u32 time, a u16 mesh count and
// that many meshes. Frame times are not checked for order.
GeomObjectRecord DecodeGeomObject(RecordReader& reader) {
    GeomObjectRecord object;
    object.header = DecodeObjectHeader(reader);
    const WORD frameCount = reader.ReadU16();
    object.frames.resize(frameCount);
    for (WORD f = 0; f < frameCount; ++f) {
        MeshFrameRecord& frame = object.frames[f];
        frame.time = reader.ReadU32();
        const WORD meshCount = reader.ReadU16();
        // Every mesh consumes bytes, so the reservation is capped at Remaining().
        frame.meshes.reserve(std::min<size_t>(meshCount, reader.Remaining()));
        for (WORD m = 0; m < meshCount; ++m) {
            try {
                frame.meshes.push_back(DecodeMesh(reader));
            } catch (const MalformedRecord& e) {
                // Prefixes where the failure happened, e.g. "mesh 2 of frame 0: index 5 is 9, not
                // below the vertex count 8".
                throw MalformedRecord("mesh " + std::to_string(m) + " of frame " +
                                      std::to_string(f) + ": " + e.what());
            }
        }
    }
    return object;
}

// The common header followed by a 16-float projection matrix.
CameraRecord DecodeCamera(RecordReader& reader) {
    CameraRecord camera;
    camera.header = DecodeObjectHeader(reader);
    reader.ReadMatrix(camera.projection);
    return camera;
}

LightRecord DecodeLight(RecordReader& reader) {
    LightRecord record;
    record.header = DecodeObjectHeader(reader);
    D3DLIGHT8& light = record.light;
    const DWORD type = reader.ReadU32();
    // The raw DWORD is tested before the cast, so only point, spot and directional lights reach
    // the D3DLIGHTTYPE field.
    if (type < D3DLIGHT_POINT || type > D3DLIGHT_DIRECTIONAL) {
        throw MalformedRecord("unknown light type " + std::to_string(type));
    }
    light.Type = static_cast<D3DLIGHTTYPE>(type);
    light.Diffuse = reader.ReadColorValue();
    light.Specular = reader.ReadColorValue();
    light.Ambient = reader.ReadColorValue();
    light.Position.x = reader.ReadFloat();
    light.Position.y = reader.ReadFloat();
    light.Position.z = reader.ReadFloat();
    light.Direction.x = reader.ReadFloat();
    light.Direction.y = reader.ReadFloat();
    light.Direction.z = reader.ReadFloat();
    light.Range = reader.ReadFloat();
    light.Falloff = reader.ReadFloat();
    light.Attenuation0 = reader.ReadFloat();
    light.Attenuation1 = reader.ReadFloat();
    light.Attenuation2 = reader.ReadFloat();
    light.Theta = reader.ReadFloat();
    light.Phi = reader.ReadFloat();
    // The light record ends with a name list, stored as excludedObjects.
    record.excludedObjects = DecodeNameList(reader);
    return record;
}

EnvironmentRecord DecodeEnvironment(RecordReader& reader) {
    EnvironmentRecord environment;
    // The ambient value is kept as the u32 it was read as.
    environment.ambient = reader.ReadU32();
    environment.excludedObjects = DecodeNameList(reader);
    return environment;
}
