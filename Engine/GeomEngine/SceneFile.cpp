/*
 * Opens a source, reads its table of contents into one Record per (name, type) key, and fetches
 * record blocks lazily by offset. Open resets all state, then ReadToc fills m_records; LoadRecord
 * and GetRecord then go through Fetch, which reads each block once into m_blocks and shares it
 * between entries at the same offset. A running byte total caps what can be fetched, so that
 * overlapping or aliased offsets cannot make the file read far more than the source holds.
 */
#include "Engine/GeomEngine/SceneFile.h"

#include "Engine/GeomEngine/MalformedRecord.h"

namespace {

// How many times the source's size the records read from it may add up to.
constexpr uint64_t kMaxFetchFactor = 2;
// A fixed 1 MiB on top of twice the source size; for a 1000-byte source the fetched blocks may
// total 2000 + 1048576 bytes.
constexpr uint64_t kFetchSlack = 1 << 20;

} // namespace

SceneFile::SceneFile() = default;
SceneFile::~SceneFile() = default;

void SceneFile::Reset() {
    m_source.reset();
    m_records.clear();
    m_duplicates.clear();
    m_blocks.clear();
    m_fetchedBytes = 0;
    m_sourceSize = 0;
    m_tocLength = 0;
    m_tocUnused = 0;
}

bool SceneFile::Open(std::unique_ptr<SceneSource> source) {
    // Records, blocks and counters from an earlier open are dropped before the new source is
    // taken.
    Reset();
    m_lastError.clear();
    m_source = std::move(source);
    try {
        ReadToc();
    } catch (const MalformedRecord& e) {
        // A failed table leaves no partial entries behind; only the error text survives.
        Reset();
        m_lastError = std::string("table of contents: ") + e.what();
        return false;
    }
    return true;
}

void SceneFile::ReadToc() {
    m_sourceSize = m_source->Size();
    std::vector<BYTE> toc;
    m_source->ReadBlock(toc, 0);
    m_tocLength = static_cast<DWORD>(toc.size());

    RecordReader reader(toc);
    const WORD count = reader.ReadU16();
    for (WORD i = 0; i < count; ++i) {
        Entry entry;
        entry.name = reader.ReadString();
        entry.type = reader.ReadString();
        entry.offsetLow = reader.ReadU32();
        entry.offsetHigh = reader.ReadU32();
        Key key(entry.name, entry.type);
        // try_emplace keeps one Record per key; on a duplicate the Record is reset, so loaded,
        // buffer and reader start over for the later entry.
        auto [it, inserted] = m_records.try_emplace(key);
        if (!inserted) {
            // The later entry wins; its record has not been fetched yet.
            m_duplicates.push_back(key);
            it->second = Record{};
        }
        it->second.entry = std::move(entry);
    }
    // Reading past the end of the table raises MalformedRecord, which Open turns into false.
    m_tocUnused = reader.Remaining();
}

std::vector<SceneFile::Entry> SceneFile::Entries() const {
    std::vector<Entry> entries;
    entries.reserve(m_records.size());
    for (const auto& [key, record] : m_records) {
        entries.push_back(record.entry);
    }
    return entries;
}

bool SceneFile::Contains(const std::string& name, const std::string& type) const {
    return m_records.contains(Key(name, type));
}

void SceneFile::Fetch(Record& record) {
    uint64_t offset = record.entry.offsetLow;
    // The high word counts only when the source says so; otherwise offsetLow 0x10 with offsetHigh
    // 1 still reads at 0x10.
    if (m_source->UsesHighOffset()) {
        offset |= static_cast<uint64_t>(record.entry.offsetHigh) << 32;
    }
    // operator[] inserts an empty slot; it stays empty until a block is read, so a later Fetch at
    // that offset reads again.
    auto& block = m_blocks[offset];
    if (!block) {
        auto buffer = std::make_shared<std::vector<BYTE>>();
        m_source->ReadBlock(*buffer, offset);
        // Records of a well-formed file do not overlap, so their blocks add up
        // to less than the source.
        if (m_fetchedBytes + buffer->size() > kMaxFetchFactor * m_sourceSize + kFetchSlack) {
            // The empty slot is removed, so a refused block is neither kept nor counted in
            // m_fetchedBytes.
            m_blocks.erase(offset);
            throw MalformedRecord("records overlap: more bytes read than the file holds");
        }
        m_fetchedBytes += buffer->size();
        block = std::move(buffer);
    }
    record.buffer = block;
    // The reader walks the shared buffer, which stays alive as long as any Record or m_blocks
    // holds it.
    record.reader = RecordReader(*record.buffer);
    record.loaded = true;
}

RecordReader& SceneFile::LoadRecord(const std::string& name, const std::string& type) {
    auto it = m_records.find(Key(name, type));
    if (it == m_records.end()) {
        throw MalformedRecord("no entry in the table of contents");
    }
    Record& record = it->second;
    if (!record.loaded) {
        Fetch(record);
    }
    // Every caller gets the same reader object back at position 0, so a second request for the key
    // moves the first caller's position too.
    record.reader.Rewind();
    return record.reader;
}

RecordReader* SceneFile::GetRecord(const std::string& name, const std::string& type) {
    try {
        return &LoadRecord(name, type);
    } catch (const MalformedRecord&) {
        return nullptr;
    }
}
