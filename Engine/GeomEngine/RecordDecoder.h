// Decoders from record payloads to the structures of SceneRecords.h.  Each
// reads from the reader's current position and raises MalformedRecord when the
// bytes do not fit the layout: a read past the payload, inconsistent lengths,
// an index outside its mesh, no transform keys, keys out of time order, an
// unknown texture slot or light type.  Bytes left over after the layout are
// not an error here; RecordConsumedExactly tells inspection tools about them.
#pragma once

#include "Engine/GeomEngine/RecordReader.h"
#include "Engine/GeomEngine/SceneRecords.h"

ObjectHeader DecodeObjectHeader(RecordReader& reader);
MeshRecord DecodeMesh(RecordReader& reader);
GeomObjectRecord DecodeGeomObject(RecordReader& reader);
CameraRecord DecodeCamera(RecordReader& reader);
LightRecord DecodeLight(RecordReader& reader);
EnvironmentRecord DecodeEnvironment(RecordReader& reader);
MaterialRecord DecodeMaterial(RecordReader& reader);
TextureSlotRecord DecodeTextureSlot(RecordReader& reader);

// Decodes the payload by its type tag from the start and raises
// MalformedRecord unless the layout consumes it exactly.  "BMP" and unknown
// tags are opaque bytes and always fit; returns false for unknown tags.
bool CheckRecordLayout(RecordReader& reader, const std::string& type);
