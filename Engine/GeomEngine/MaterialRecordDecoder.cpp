// Decoder of "M" records and their texture slots.
#include "Engine/GeomEngine/RecordDecoder.h"

#include "Engine/GeomEngine/MalformedRecord.h"

#include <algorithm>

// Values that match none of the six slots return false, and DecodeTextureSlot then raises
// MalformedRecord for them.
bool IsKnownMapSlot(WORD slotId) {
    switch (static_cast<MapSlot>(slotId)) {
    case MapSlot::Diffuse:
    case MapSlot::Environment:
    case MapSlot::Alpha:
    case MapSlot::Light:
    case MapSlot::DiffuseAlpha:
    case MapSlot::EnvironmentAlpha:
        return true;
    }
    return false;
}

TextureSlotRecord DecodeTextureSlot(RecordReader& reader) {
    TextureSlotRecord slot;
    const WORD slotId = reader.ReadU16();
    if (!IsKnownMapSlot(slotId)) {
        throw MalformedRecord("unknown slot_id " + std::to_string(slotId));
    }
    slot.slot = static_cast<MapSlot>(slotId);
    slot.flags = reader.ReadU16();
    slot.texcoordIndex = reader.ReadU16();
    const WORD frameCount = reader.ReadU16();
    // Each frame takes at least 10 bytes (empty name, width, height).
    slot.frames.reserve(std::min<size_t>(frameCount, reader.Remaining() / 10));
    for (WORD i = 0; i < frameCount; ++i) {
        TextureFrameRecord frame;
        frame.imageName = reader.ReadString();
        frame.width = reader.ReadU32();
        frame.height = reader.ReadU32();
        slot.frames.push_back(std::move(frame));
    }
    return slot;
}

MaterialRecord DecodeMaterial(RecordReader& reader) {
    MaterialRecord record;
    D3DMATERIAL8& material = record.material;
    material.Diffuse = reader.ReadColorValue();
    material.Ambient = reader.ReadColorValue();
    material.Specular = reader.ReadColorValue();
    material.Emissive = reader.ReadColorValue();
    material.Power = reader.ReadFloat();
    record.twoSided = reader.ReadU16();
    const WORD slotCount = reader.ReadU16();
    // Each slot takes at least 8 bytes, its four 16-bit fields, which caps the reservation the
    // same way.
    record.slots.reserve(std::min<size_t>(slotCount, reader.Remaining() / 8));
    for (WORD i = 0; i < slotCount; ++i) {
        // An error inside a slot is raised again with the slot's index in front of its text, for
        // example "slot 2: unknown slot_id 9".
        try {
            record.slots.push_back(DecodeTextureSlot(reader));
        } catch (const MalformedRecord& e) {
            throw MalformedRecord("slot " + std::to_string(i) + ": " + e.what());
        }
    }
    return record;
}
