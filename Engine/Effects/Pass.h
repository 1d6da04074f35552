// One pass of a technique: the render states, texture-stage states and
// textures it sends to the device, each list in the order written.
#pragma once

#include <d3d8.h>

#include <vector>

struct RenderStateEntry {
    DWORD state; // a D3DRENDERSTATETYPE number
    DWORD value;
    bool operator==(const RenderStateEntry&) const = default;
};

struct StageStateEntry {
    DWORD stage;
    DWORD state; // a D3DTEXTURESTAGESTATETYPE number
    DWORD value;
    bool operator==(const StageStateEntry&) const = default;
};

struct TextureEntry {
    DWORD stage;
    IDirect3DBaseTexture8* texture; // not owned; null until a variable sets it
    bool operator==(const TextureEntry&) const = default;
};

// An ordered list of entries addressed by index. Adding an entry identical to
// one already present reuses that one, so a repeated statement is sent once.
template <class Entry> class EntryList {
public:
    size_t add(const Entry& entry) {
        for (size_t i = 0; i < m_Entries.size(); ++i) {
            if (m_Entries[i] == entry)
                return i;
        }
        m_Entries.push_back(entry);
        return m_Entries.size() - 1;
    }

    // Overwrites the entry at an index that add returned.
    void set(size_t index, const Entry& entry) { m_Entries.at(index) = entry; }

    size_t size() const { return m_Entries.size(); }
    const Entry& operator[](size_t index) const { return m_Entries[index]; }
    auto begin() const { return m_Entries.begin(); }
    auto end() const { return m_Entries.end(); }

private:
    std::vector<Entry> m_Entries;
};

class Pass {
public:
    EntryList<RenderStateEntry>& renderStates() { return m_RenderStates; }
    EntryList<StageStateEntry>& stageStates() { return m_StageStates; }
    EntryList<TextureEntry>& textures() { return m_Textures; }
    const EntryList<RenderStateEntry>& renderStates() const { return m_RenderStates; }
    const EntryList<StageStateEntry>& stageStates() const { return m_StageStates; }
    const EntryList<TextureEntry>& textures() const { return m_Textures; }

    // Sends every render state, then every stage state, then every texture,
    // each in list order. The results of the calls are not examined.
    void apply(IDirect3DDevice8* pDevice) const;

private:
    EntryList<RenderStateEntry> m_RenderStates;
    EntryList<StageStateEntry> m_StageStates;
    EntryList<TextureEntry> m_Textures;
};
