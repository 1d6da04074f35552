/*
 * Keeps a process-wide map from a flat texture to a cube texture, and holds one reference on each
 * key and each value while the entry exists. Find hands the caller an extra reference on the cube,
 * which the caller must release. Remove and Clear drop the references the map holds.
 */
#include "Engine/GeomEngine/CubeMapCache.h"

#include <map>

namespace {

std::map<IDirect3DTexture8*, IDirect3DCubeTexture8*>& Entries() {
    static std::map<IDirect3DTexture8*, IDirect3DCubeTexture8*> entries;
    return entries;
}

} // namespace

namespace CubeMapCache {

IDirect3DCubeTexture8* Find(IDirect3DTexture8* frame1) {
    const auto found = Entries().find(frame1);
    if (found == Entries().end())
        return nullptr;
    // The caller receives its own reference and must release it.
    found->second->AddRef();
    return found->second;
}

// The key texture is held too, so that its address cannot be reused by
// another texture while the entry exists.
void Add(IDirect3DTexture8* frame1, IDirect3DCubeTexture8* cube) {
    // The new cube's reference is taken before the old value is released, so re-adding the same
    // cube never lets its count reach zero in between.
    cube->AddRef();
    auto [slot, inserted] = Entries().try_emplace(frame1, cube);
    if (inserted) {
        frame1->AddRef();
    } else {
        slot->second->Release();
        slot->second = cube;
    }
}

void Remove(IDirect3DTexture8* frame1) {
    const auto found = Entries().find(frame1);
    if (found == Entries().end())
        return;
    found->second->Release();
    // Balances the AddRef taken on the key when the entry was first inserted.
    found->first->Release();
    Entries().erase(found);
}

std::size_t Size() {
    return Entries().size();
}

void Clear() {
    for (auto& [frame1, cube] : Entries()) {
        cube->Release();
        // The map stores raw pointers, so both references are released before the entries are
        // erased.
        frame1->Release();
    }
    Entries().clear();
}

} // namespace CubeMapCache
