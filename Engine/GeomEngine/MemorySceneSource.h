// A scene file held in memory (tests, tools, fuzzing).
#pragma once

#include "Engine/GeomEngine/SceneSource.h"

#include <span>

class MemorySceneSource : public SceneSource {
public:
    explicit MemorySceneSource(std::vector<BYTE> bytes) : m_bytes(std::move(bytes)) {}
    explicit MemorySceneSource(std::span<const BYTE> bytes) : m_bytes(bytes.begin(), bytes.end()) {}

    uint64_t Size() override { return m_bytes.size(); }
    void Read(std::vector<BYTE>& buffer, uint64_t offset, DWORD size) override;
    bool UsesHighOffset() const override { return true; }

    // How many Read calls were made (lets tests see that records are cached).
    unsigned ReadCount() const { return m_reads; }

private:
    std::vector<BYTE> m_bytes;
    unsigned m_reads = 0;
};
