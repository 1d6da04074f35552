// Readable form of each record type for "sss dump".
#include "tools/sss/Commands.h"

#include "Engine/GeomEngine/FvfVertexSize.h"
#include "Engine/GeomEngine/RecordDecoder.h"

#include <algorithm>

namespace {

// Gives a readable name for each texture slot; any value outside the enumerators falls through the
// switch to "?".
const char* SlotName(MapSlot slot) {
    switch (slot) {
    case MapSlot::Diffuse:
        return "diffuse";
    case MapSlot::Environment:
        return "environment";
    case MapSlot::Alpha:
        return "alpha";
    case MapSlot::Light:
        return "light";
    case MapSlot::DiffuseAlpha:
        return "diffuse-alpha";
    case MapSlot::EnvironmentAlpha:
        return "environment-alpha";
    }
    return "?";
}

const char* AddressName(DWORD mode) {
    static const char* const names[] = {"wrap", "mirror", "clamp", "border"};
    // Address modes are numbered from 1, so 1 is wrap and 4 is border; 0 or anything above 4
    // prints "?".
    return mode >= 1 && mode <= 4 ? names[mode - 1] : "?";
}

void PrintMatrix(std::FILE* out, const char* indent, const D3DMATRIX& m) {
    // Prints the four rows of m.m in order, one bracketed row per line, each prefixed by indent.
    for (const auto& row : m.m) {
        std::fprintf(out, "%s[ %g %g %g %g ]\n", indent, row[0], row[1], row[2], row[3]);
    }
}

void PrintColour(std::FILE* out, const char* label, const D3DCOLORVALUE& c) {
    std::fprintf(out, "%-9s %g %g %g %g\n", label, c.r, c.g, c.b, c.a);
}

void PrintNames(std::FILE* out, const char* label, const std::vector<std::string>& names) {
    std::fprintf(out, "%s %zu\n", label, names.size());
    for (const std::string& name : names) {
        std::fprintf(out, "  \"%s\"\n", name.c_str());
    }
}

void PrintHeader(std::FILE* out, const ObjectHeader& header) {
    std::fprintf(out, "parent \"%s\"\nanim_start %u  anim_end %u\nkeys %zu\n",
                 header.parentName.c_str(), header.animStart, header.animEnd, header.keys.size());
    // Keys are listed in stored order with their index, the time and then the matrix.
    for (size_t i = 0; i < header.keys.size(); ++i) {
        const D3DMATRIX& m = header.keys[i].matrix;
        // _41, _42 and _43 form the fourth row, where the row-vector convention keeps translation;
        // the full matrix is printed below.
        std::fprintf(out, "  key %zu  time %u  translation %g %g %g\n", i, header.keys[i].time,
                     m._41, m._42, m._43);
        PrintMatrix(out, "    ", m);
    }
}

void PrintGeomObject(std::FILE* out, const GeomObjectRecord& object) {
    PrintHeader(out, object.header);
    std::fprintf(out, "frames %zu\n", object.frames.size());
    for (size_t f = 0; f < object.frames.size(); ++f) {
        const MeshFrameRecord& frame = object.frames[f];
        std::fprintf(out, "  frame %zu  time %u  meshes %zu\n", f, frame.time, frame.meshes.size());
        for (size_t i = 0; i < frame.meshes.size(); ++i) {
            const MeshRecord& mesh = frame.meshes[i];
            // The vertex size is derived from the FVF code, while vertices.size() is the byte
            // count actually stored. This lets the reader check one against vertexCount by eye.
            std::fprintf(out,
                         "    mesh %zu  fvf 0x%X (%u bytes a vertex)  vertices %u (%zu bytes)  "
                         "indices %zu (%u triangles)  material \"%s\"\n",
                         i, mesh.fvf, FvfVertexSize(mesh.fvf), mesh.vertexCount,
                         mesh.vertices.size(), mesh.indices.size(), mesh.TriangleCount(),
                         mesh.materialName.c_str());
        }
    }
}

void PrintMaterial(std::FILE* out, const MaterialRecord& record) {
    const D3DMATERIAL8& m = record.material;
    PrintColour(out, "diffuse", m.Diffuse);
    PrintColour(out, "ambient", m.Ambient);
    PrintColour(out, "specular", m.Specular);
    PrintColour(out, "emissive", m.Emissive);
    std::fprintf(out, "power     %g\ntwo_sided %u\nslots %zu\n", m.Power, record.twoSided,
                 record.slots.size());
    for (const TextureSlotRecord& slot : record.slots) {
        // flags is printed raw, then decoded through the slot's accessors: colour keying, merging
        // of the following alpha, and the U and V address modes.
        std::fprintf(out,
                     "  slot %u (%s)  flags 0x%X (colour key %s, merge alpha %s, address %s/%s)  "
                     "texcoord %u  frames %zu\n",
                     static_cast<unsigned>(slot.slot), SlotName(slot.slot), slot.flags,
                     slot.ColorKeyed() ? "on" : "off", slot.MergesFollowingAlpha() ? "on" : "off",
                     AddressName(slot.AddressU()), AddressName(slot.AddressV()), slot.texcoordIndex,
                     slot.frames.size());
        for (const TextureFrameRecord& frame : slot.frames) {
            std::fprintf(out, "    \"%s\"  %u x %u\n", frame.imageName.c_str(), frame.width,
                         frame.height);
        }
    }
}

void PrintLight(std::FILE* out, const LightRecord& record) {
    PrintHeader(out, record.header);
    const D3DLIGHT8& l = record.light;
    static const char* const types[] = {"point", "spot", "directional"};
    // Light types are numbered from 1: 1 is point, 2 is spot and 3 is directional.
    std::fprintf(out, "type      %u (%s)\n", static_cast<unsigned>(l.Type), types[l.Type - 1]);
    PrintColour(out, "diffuse", l.Diffuse);
    PrintColour(out, "specular", l.Specular);
    PrintColour(out, "ambient", l.Ambient);
    std::fprintf(out, "position  %g %g %g\ndirection %g %g %g\n", l.Position.x, l.Position.y,
                 l.Position.z, l.Direction.x, l.Direction.y, l.Direction.z);
    std::fprintf(out, "range %g  falloff %g  attenuation %g %g %g  theta %g  phi %g\n", l.Range,
                 l.Falloff, l.Attenuation0, l.Attenuation1, l.Attenuation2, l.Theta, l.Phi);
    PrintNames(out, "excluded objects", record.excludedObjects);
}

// Opaque payloads: their size, whether they look like a JPEG, their first bytes.
void PrintBytes(std::FILE* out, const char* label, const RecordReader& reader) {
    // Only the first 16 bytes are shown. A payload starting FF D8, the JPEG start-of-image marker,
    // is flagged as JPEG.
    const auto bytes = reader.Payload();
    const bool jpeg = bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8;
    std::fprintf(out, "%s %zu bytes%s\n  first bytes:", label, bytes.size(), jpeg ? ", JPEG" : "");
    for (size_t i = 0; i < std::min<size_t>(bytes.size(), 16); ++i) {
        std::fprintf(out, " %02X", bytes[i]);
    }
    std::fprintf(out, "\n");
}

} // namespace

void PrintRecord(std::FILE* out, RecordReader& reader, const std::string& type) {
    // Rewinds so that decoding starts at the beginning of the payload, even if the reader was read
    // before.
    reader.Rewind();
    // The type string picks the decoder. A record that does not decode raises MalformedRecord out
    // to the caller, after any lines already printed.
    if (type == RecordType::GeomObject) {
        PrintGeomObject(out, DecodeGeomObject(reader));
    } else if (type == RecordType::Camera) {
        const CameraRecord camera = DecodeCamera(reader);
        PrintHeader(out, camera.header);
        std::fprintf(out, "projection\n");
        PrintMatrix(out, "  ", camera.projection);
    } else if (type == RecordType::Light) {
        PrintLight(out, DecodeLight(reader));
    } else if (type == RecordType::Environment) {
        const EnvironmentRecord environment = DecodeEnvironment(reader);
        // ambient is packed A, R, G, B from the top byte down. For example, 0xFF404040 prints a
        // 255 r 64 g 64 b 64.
        std::fprintf(out, "ambient 0x%08X (a %u r %u g %u b %u)\n", environment.ambient,
                     environment.ambient >> 24, (environment.ambient >> 16) & 0xFF,
                     (environment.ambient >> 8) & 0xFF, environment.ambient & 0xFF);
        PrintNames(out, "excluded objects", environment.excludedObjects);
    } else if (type == RecordType::Material) {
        PrintMaterial(out, DecodeMaterial(reader));
    } else if (type == RecordType::Image) {
        PrintBytes(out, "image", reader);
        // Image and unknown payloads are not decoded, so the trailing-bytes check below has
        // nothing to compare against and is skipped.
        return;
    } else {
        PrintBytes(out, "unknown record type,", reader);
        return;
    }
    // Bytes left after a successful decode are reported as a note, not treated as an error, so
    // extra data shows without failing the dump.
    if (reader.Remaining() != 0) {
        std::fprintf(out, "(%zu bytes after the layout)\n", reader.Remaining());
    }
}
