/*
 * Lays out a scene file as a 32-bit table length, then the table itself, then one length-prefixed
 * block per record. BuildSceneContainer does the layout for any entry list. SceneFileWriter
 * gathers encoded records in a map keyed by name and type and hands them to it in key order. Each
 * table entry holds the name, the type and the 64-bit absolute offset of its record's block.
 */
#include "tools/sssfile/SceneFileWriter.h"

#include "tools/sssfile/ByteWriter.h"
#include "tools/sssfile/RecordEncoder.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

std::vector<BYTE> BuildSceneContainer(const std::vector<ContainerEntry>& entries) {
    // The table's length does not depend on the offsets (8 bytes per entry),
    // so the first record's offset is known before any offset is written.
    uint64_t tocLength = 2;
    for (const ContainerEntry& entry : entries) {
        tocLength += 2 + entry.name.size() + 2 + entry.type.size() + 8;
    }
    if (tocLength > 0xFFFFFFFFu) {
        throw std::length_error("table of contents does not fit 32 bits");
    }

    ByteWriter out;
    out.U32(static_cast<DWORD>(tocLength));
    out.Count(entries.size());
    // Offsets are absolute, so the first one skips the length field and the table. For example,
    // one entry named a of type cam with a 10-byte payload gives tocLength 18, offset 22 and a
    // 36-byte file.
    uint64_t offset = 4 + tocLength;
    for (const ContainerEntry& entry : entries) {
        out.String(entry.name);
        out.String(entry.type);
        out.U32(static_cast<DWORD>(offset));
        // The low word goes first, which makes the offset a little-endian u64.
        out.U32(static_cast<DWORD>(offset >> 32));
        // Each block is its 4-byte length followed by the payload.
        offset += 4 + entry.payload.size();
    }
    for (const ContainerEntry& entry : entries) {
        if (entry.payload.size() > 0xFFFFFFFFu) {
            throw std::length_error("record " + entry.name + " does not fit 32 bits");
        }
        out.U32(static_cast<DWORD>(entry.payload.size()));
        out.Bytes(entry.payload);
    }
    return out.Take();
}

void SceneFileWriter::Add(const std::string& name, const std::string& type,
                          std::vector<BYTE> payload) {
    // try_emplace leaves payload unmoved when the key already exists. Keys order by name first,
    // then by type.
    auto [it, inserted] = m_records.try_emplace({name, type}, std::move(payload));
    if (!inserted) {
        throw std::invalid_argument("scene file already holds " + name + " (" + type + ")");
    }
}

void SceneFileWriter::Add(const GeomObjectRecord& record) {
    Add(record.name, RecordType::GeomObject, EncodeGeomObject(record));
}

void SceneFileWriter::Add(const CameraRecord& record) {
    Add(record.name, RecordType::Camera, EncodeCamera(record));
}

void SceneFileWriter::Add(const LightRecord& record) {
    Add(record.name, RecordType::Light, EncodeLight(record));
}

void SceneFileWriter::Add(const EnvironmentRecord& record) {
    Add(record.name, RecordType::Environment, EncodeEnvironment(record));
}

void SceneFileWriter::Add(const MaterialRecord& record) {
    Add(record.name, RecordType::Material, EncodeMaterial(record));
}

void SceneFileWriter::AddImage(const std::string& name, std::span<const BYTE> bytes) {
    Add(name, RecordType::Image, std::vector<BYTE>(bytes.begin(), bytes.end()));
}

std::vector<BYTE> SceneFileWriter::Build() const {
    // The map already holds the keys in byte order.
    std::vector<ContainerEntry> entries;
    entries.reserve(m_records.size());
    for (const auto& [key, payload] : m_records) {
        entries.push_back({key.first, key.second, payload});
    }
    return BuildSceneContainer(entries);
}

void SceneFileWriter::WriteFile(const std::string& path) const {
    const std::vector<BYTE> bytes = Build();
    // The unique_ptr closes the file on every path, including the throws below.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                         &std::fclose);
    if (!file) {
        throw std::runtime_error("cannot create " + path);
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
        std::fflush(file.get()) != 0) {
        throw std::runtime_error("cannot write " + path);
    }
}
