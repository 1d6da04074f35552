// Reader of the scene file container: a length-prefixed table of contents that
// maps (name, type) keys to the offsets of length-prefixed record blocks.
// Records are fetched from the source on first request and kept for the
// lifetime of the SceneFile.  SceneFile itself never logs: failures come back
// as false, as a null reader, or as MalformedRecord from LoadRecord.
#pragma once

#include "Engine/GeomEngine/RecordReader.h"
#include "Engine/GeomEngine/SceneSource.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class SceneFile {
public:
    // (name, type); std::string compares bytes as unsigned characters, so the
    // map's order is the byte-wise order of the shipped files.
    using Key = std::pair<std::string, std::string>;

    struct Entry {
        std::string name;
        std::string type;
        DWORD offsetLow = 0;
        DWORD offsetHigh = 0;
    };

    SceneFile();
    ~SceneFile();
    SceneFile(const SceneFile&) = delete;
    SceneFile& operator=(const SceneFile&) = delete;

    // Opens the file for reading as raw bytes and reads the table of contents.
    // False when the name is empty, the file cannot be opened or the table of
    // contents cannot be read.
    bool OpenFile(const std::string& fileName);
    // The same for resource type "SSSFILE" with the given id.
    bool OpenResource(int id);
    // The same over any source; the SceneFile owns it from here on.
    bool Open(std::unique_ptr<SceneSource> source);

    // Why the last Open failed (empty after a success).
    const std::string& LastError() const { return m_lastError; }

    // Every entry in key order.
    std::vector<Entry> Entries() const;
    bool Contains(const std::string& name, const std::string& type) const;

    // The record's reader rewound to 0; null when no entry has that key or its
    // block does not lie inside the source.  The payload is read from the
    // source once; later requests reuse it.
    RecordReader* GetRecord(const std::string& name, const std::string& type);
    // As GetRecord, but raises MalformedRecord saying why no reader came back.
    RecordReader& LoadRecord(const std::string& name, const std::string& type);

    // Facts about the container, for inspection tools.
    uint64_t SourceSize() const { return m_sourceSize; }
    DWORD TocLength() const { return m_tocLength; }
    // Bytes of the table-of-contents payload after its last entry.
    size_t TocUnusedBytes() const { return m_tocUnused; }
    // Keys that appeared more than once in the table (the later entry won).
    const std::vector<Key>& DuplicateKeys() const { return m_duplicates; }

private:
    struct Record {
        Entry entry;
        bool loaded = false;
        // Shared by every entry that points at the same block.
        std::shared_ptr<const std::vector<BYTE>> buffer;
        RecordReader reader;
    };

    void Reset();
    void ReadToc();
    void Fetch(Record& record);

    std::unique_ptr<SceneSource> m_source;
    std::map<Key, Record> m_records;
    std::string m_lastError;
    uint64_t m_sourceSize = 0;
    DWORD m_tocLength = 0;
    size_t m_tocUnused = 0;
    std::vector<Key> m_duplicates;
    // Blocks read so far by offset, and their total size: entries that alias a
    // block share it, and blocks that overlap can't add up to more than a few
    // times the source.
    std::map<uint64_t, std::shared_ptr<const std::vector<BYTE>>> m_blocks;
    uint64_t m_fetchedBytes = 0;
};
