// Encodes the records of SceneRecords.h into payloads, field by field as the
// reader decodes them.  Counts and byte lengths are taken from the containers
// (vertex_bytes from the vertex array, index_count from the index array), the
// vertex count from the record as given, so a test can write a mesh whose
// vertex count contradicts its data.
#pragma once

#include "Engine/GeomEngine/SceneRecords.h"
#include "tools/sssfile/ByteWriter.h"

void EncodeObjectHeader(ByteWriter& out, const ObjectHeader& header);
void EncodeMesh(ByteWriter& out, const MeshRecord& mesh);
void EncodeTextureSlot(ByteWriter& out, const TextureSlotRecord& slot);

std::vector<BYTE> EncodeGeomObject(const GeomObjectRecord& record);
std::vector<BYTE> EncodeCamera(const CameraRecord& record);
std::vector<BYTE> EncodeLight(const LightRecord& record);
std::vector<BYTE> EncodeEnvironment(const EnvironmentRecord& record);
std::vector<BYTE> EncodeMaterial(const MaterialRecord& record);
