// A scene file read through FileStorage, from disk or from the program's
// resources.
#pragma once

#include "Engine/GeomEngine/SceneSource.h"
#include "storage/FileStorage.h"

#include <memory>

class StorageSceneSource : public SceneSource {
public:
    // Takes an opened storage; closes it when destroyed.
    explicit StorageSceneSource(std::unique_ptr<FileStorage> storage);
    ~StorageSceneSource() override;

    uint64_t Size() override { return m_size; }
    // Both raise MalformedRecord if the storage cannot deliver the block.
    void Read(std::vector<BYTE>& buffer, uint64_t offset, DWORD size) override;
    // One length-prefixed storage read, which checks the length against the
    // source before allocating.
    void ReadBlock(std::vector<BYTE>& buffer, uint64_t offset) override;
    bool UsesHighOffset() const override;

private:
    std::unique_ptr<FileStorage> m_storage;
    uint64_t m_size;
};
