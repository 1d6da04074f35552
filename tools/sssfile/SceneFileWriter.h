// Writes scene files: a table of contents sorted by (name, type) in byte order,
// then the records packed without gaps in entry order, as the shipped files
// are laid out.
#pragma once

#include "Engine/GeomEngine/SceneRecords.h"

#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

struct ContainerEntry {
    std::string name;
    std::string type;
    std::vector<BYTE> payload;
};

// The container of these entries in the order given (duplicates and unsorted
// orders included, for tests): the table of contents, then each payload as a
// length-prefixed block in the same order.
std::vector<BYTE> BuildSceneContainer(const std::vector<ContainerEntry>& entries);

class SceneFileWriter {
public:
    // Adds one record; raises std::invalid_argument when (name, type) is
    // already present.
    void Add(const std::string& name, const std::string& type, std::vector<BYTE> payload);

    // Encodes and adds a record under its own name.
    void Add(const GeomObjectRecord& record);
    void Add(const CameraRecord& record);
    void Add(const LightRecord& record);
    void Add(const EnvironmentRecord& record);
    void Add(const MaterialRecord& record);
    void AddImage(const std::string& name, std::span<const BYTE> bytes);

    size_t EntryCount() const { return m_records.size(); }

    std::vector<BYTE> Build() const;
    // Writes Build() to the file; raises std::runtime_error when it cannot.
    void WriteFile(const std::string& path) const;

private:
    std::map<std::pair<std::string, std::string>, std::vector<BYTE>> m_records;
};
