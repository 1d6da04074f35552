// Reads decoded records out of an open SceneFile for the scene loader.  A
// record that cannot be read or decoded is skipped with one log line naming it,
// and loading goes on with the rest.
//
// Data flow of a scene load:
//   OpenSceneFile (file, else resource)  ->  SceneFile
//   ReadSceneObjects                     ->  the objects by name, the environment
//   ResolveSceneLinks (SceneLinks.h)     ->  parents, light exclusions
//   SceneEnvironment                     ->  the ambient colour and who gets it
// and, on demand while objects are built, ReadMaterialRecord for a mesh's
// material and ReadImageRecord for a texture slot's images.
#pragma once

#include "Engine/GeomEngine/SceneFile.h"
#include "Engine/GeomEngine/SceneRecords.h"
#include "storage/ILog.h"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <variant>

using SceneObjectRecord = std::variant<GeomObjectRecord, CameraRecord, LightRecord>;

struct SceneObjectRecords {
    // The loader's local name map: every readable "GO", "C" and "L" record by
    // name.  Of two records with one name the later in key order wins; tags
    // sort as bytes, so "L" beats "GO", which beats "C".
    std::map<std::string, SceneObjectRecord> objects;
    // The last "Env" record in key order, if any.
    std::optional<EnvironmentRecord> environment;
};

const std::string& RecordName(const SceneObjectRecord& record);
const ObjectHeader& RecordHeader(const SceneObjectRecord& record);

// Walks the entries in key order and decodes every object and environment
// record; other types are left for on-demand reading.  Together they decode to
// at most about twice the file's size: records that aliases would decode again
// beyond that are skipped, with one log line.
SceneObjectRecords ReadSceneObjects(SceneFile& file, ILog& log);

// The "M" record of that name; none when it is absent (silently) or malformed
// (logged).
std::optional<MaterialRecord> ReadMaterialRecord(SceneFile& file, const std::string& name,
                                                 ILog& log);

// The bytes of the "BMP" record of that name, valid as long as the SceneFile;
// none when it is absent (silently) or unreadable (logged).
std::optional<std::span<const BYTE>> ReadImageRecord(SceneFile& file, const std::string& name,
                                                     ILog& log);
