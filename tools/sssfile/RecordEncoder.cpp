/*
 * Serialises each record kind into a payload by writing its fields through a ByteWriter in a fixed
 * order that the reader must match field for field. Object kinds share a header of parent name,
 * animation range and transform keys. Meshes, texture slots and name lists are nested blocks, each
 * preceded by its element count. A length_error from ByteWriter or from the vertex size check here
 * aborts the encode, and the partly filled writer is discarded.
 */
#include "tools/sssfile/RecordEncoder.h"

#include <stdexcept>

namespace {

void EncodeNames(ByteWriter& out, const std::vector<std::string>& names) {
    out.Count(names.size());
    for (const std::string& name : names) {
        out.String(name);
    }
}

} // namespace

void EncodeObjectHeader(ByteWriter& out, const ObjectHeader& header) {
    out.String(header.parentName);
    out.U32(header.animStart);
    out.U32(header.animEnd);
    out.Count(header.keys.size());
    for (const TransformKey& key : header.keys) {
        // Each key takes 68 bytes: a 4-byte time and a 64-byte matrix.
        out.U32(key.time);
        out.Matrix(key.matrix);
    }
}

void EncodeMesh(ByteWriter& out, const MeshRecord& mesh) {
    out.U32(mesh.fvf);
    out.U16(mesh.vertexCount);
    if (mesh.vertices.size() > 0xFFFFFFFFu) {
        throw std::length_error("vertex data does not fit 32 bits");
    }
    out.U32(static_cast<DWORD>(mesh.vertices.size()));
    out.Bytes(mesh.vertices);
    // Count limits the index count to 65535, so the byte length 2 * count, at most 131070, always
    // fits the u32. Three indices give count 3, length 6, then six bytes.
    out.Count(mesh.indices.size());
    out.U32(static_cast<DWORD>(2 * mesh.indices.size()));
    for (WORD index : mesh.indices) {
        out.U16(index);
    }
    out.String(mesh.materialName);
}

void EncodeTextureSlot(ByteWriter& out, const TextureSlotRecord& slot) {
    out.U16(static_cast<WORD>(slot.slot));
    out.U16(slot.flags);
    out.U16(slot.texcoordIndex);
    out.Count(slot.frames.size());
    for (const TextureFrameRecord& frame : slot.frames) {
        out.String(frame.imageName);
        out.U32(frame.width);
        out.U32(frame.height);
    }
}

std::vector<BYTE> EncodeGeomObject(const GeomObjectRecord& record) {
    ByteWriter out;
    EncodeObjectHeader(out, record.header);
    out.Count(record.frames.size());
    for (const MeshFrameRecord& frame : record.frames) {
        out.U32(frame.time);
        out.Count(frame.meshes.size());
        for (const MeshRecord& mesh : frame.meshes) {
            EncodeMesh(out, mesh);
        }
    }
    return out.Take();
}

std::vector<BYTE> EncodeCamera(const CameraRecord& record) {
    ByteWriter out;
    EncodeObjectHeader(out, record.header);
    out.Matrix(record.projection);
    return out.Take();
}

std::vector<BYTE> EncodeLight(const LightRecord& record) {
    ByteWriter out;
    EncodeObjectHeader(out, record.header);
    const D3DLIGHT8& light = record.light;
    // The order is type, then the three colours as diffuse, specular, ambient, then the thirteen
    // floats in the list's order (position, direction, range, falloff, three attenuations, theta,
    // phi). Changing it changes the payload layout.
    out.U32(static_cast<DWORD>(light.Type));
    out.ColorValue(light.Diffuse);
    out.ColorValue(light.Specular);
    out.ColorValue(light.Ambient);
    for (float v :
         {light.Position.x, light.Position.y, light.Position.z, light.Direction.x,
          light.Direction.y, light.Direction.z, light.Range, light.Falloff, light.Attenuation0,
          light.Attenuation1, light.Attenuation2, light.Theta, light.Phi}) {
        out.Float(v);
    }
    EncodeNames(out, record.excludedObjects);
    return out.Take();
}

std::vector<BYTE> EncodeEnvironment(const EnvironmentRecord& record) {
    ByteWriter out;
    // Environment records carry no object header, so the ambient value comes first.
    out.U32(record.ambient);
    EncodeNames(out, record.excludedObjects);
    return out.Take();
}

std::vector<BYTE> EncodeMaterial(const MaterialRecord& record) {
    ByteWriter out;
    const D3DMATERIAL8& material = record.material;
    out.ColorValue(material.Diffuse);
    out.ColorValue(material.Ambient);
    out.ColorValue(material.Specular);
    out.ColorValue(material.Emissive);
    out.Float(material.Power);
    out.U16(record.twoSided);
    out.Count(record.slots.size());
    for (const TextureSlotRecord& slot : record.slots) {
        EncodeTextureSlot(out, slot);
    }
    return out.Take();
}
