// StorageSceneSource, and the SceneFile operations that open files and
// resources through it.
#include "Engine/GeomEngine/StorageSceneSource.h"

#include "Engine/GeomEngine/MalformedRecord.h"
#include "Engine/GeomEngine/SceneFile.h"

// The storage must already be open and non-null: it is dereferenced here to read its size once,
// and Size() returns that stored value afterwards.
StorageSceneSource::StorageSceneSource(std::unique_ptr<FileStorage> storage)
    : m_storage(std::move(storage)), m_size(m_storage->Size()) {}

StorageSceneSource::~StorageSceneSource() {
    m_storage->Close();
}

// Any other exception from the storage passes through unchanged; only the two read errors become
// MalformedRecord, whose text carries the requested size and offset.
void StorageSceneSource::Read(std::vector<BYTE>& buffer, uint64_t offset, DWORD size) {
    if (size == 0) {
        // FileStorage reads a length prefix when asked for 0 bytes.
        buffer.clear();
        return;
    }
    try {
        m_storage->ReadBlock(buffer, offset, size);
    } catch (const FileStorage::ErrorReadFromFile&) {
        throw MalformedRecord("the file cannot deliver " + std::to_string(size) +
                              " bytes at offset " + std::to_string(offset));
    } catch (const FileStorage::ErrorReadFromResource&) {
        throw MalformedRecord("the resource cannot deliver " + std::to_string(size) +
                              " bytes at offset " + std::to_string(offset));
    }
}

void StorageSceneSource::ReadBlock(std::vector<BYTE>& buffer, uint64_t offset) {
    try {
        // A size of 0 makes the storage read the block's own length prefix; on either read error
        // the result is dropped and the base class reads the block again.
        m_storage->ReadBlock(buffer, offset, 0);
        return;
    } catch (const FileStorage::ErrorReadFromFile&) {
    } catch (const FileStorage::ErrorReadFromResource&) {
    }
    // The step-by-step read finds out why, and raises saying so.
    SceneSource::ReadBlock(buffer, offset);
}

bool StorageSceneSource::UsesHighOffset() const {
    // Only disk files report high offsets; a storage opened on a resource returns false.
    return m_storage->GetSource() == FileStorage::Source::File;
}

bool SceneFile::OpenFile(const std::string& fileName) {
    auto storage = std::make_unique<FileStorage>();
    try {
        // An open failure clears m_lastError and returns false without calling Open; on success
        // the new source takes ownership of the storage and Open's result is returned.
        storage->OpenFile(fileName.c_str());
    } catch (const FileStorage::ErrorReadFromFile&) {
        m_lastError.clear();
        return false;
    }
    return Open(std::make_unique<StorageSceneSource>(std::move(storage)));
}

bool SceneFile::OpenResource(int id) {
    auto storage = std::make_unique<FileStorage>();
    try {
        storage->OpenResource(id, "SSSFILE");
    } catch (const FileStorage::ErrorReadFromResource&) {
        m_lastError.clear();
        return false;
    }
    return Open(std::make_unique<StorageSceneSource>(std::move(storage)));
}
