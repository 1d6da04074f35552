/*
 * Serves the Win32 resource calls from the resource table linked into the program. FindResourceA
 * matches type, then name, and returns the matching table entry's address as the HRSRC.
 * LoadResource, SizeofResource and LockResource accept a handle only when it is the address of one
 * of the entries, found by a linear scan. Only a null module or SelfModule() is searched. Because
 * the table is a weak symbol, a program without it finds nothing.
 */
#include "ResourceTable.h"

#include "Module.h"
#include "RegTree.h"

#include <winbase.h>

#include <cstdlib>
#include <string_view>

namespace {

// A resource name or type: a number (MAKEINTRESOURCE or "#123") or a name.
struct ResourceKey {
    bool isNumber = false;
    uint32_t number = 0;
    std::string_view name;
};

// A key is a MAKEINTRESOURCE number, a "#" followed by 1 to 5 digits, or a non-empty name. "#101"
// gives 101. "#0", "#70000" and "#1a" fail.
bool ParseKey(LPCSTR text, ResourceKey& key) {
    if (!text) {
        return false;
    }
    if (IS_INTRESOURCE(text)) {
        key.isNumber = true;
        key.number = static_cast<uint32_t>(reinterpret_cast<ULONG_PTR>(text));
        return key.number != 0;
    }
    std::string_view s(text);
    if (!s.empty() && s.front() == '#') {
        s.remove_prefix(1);
        if (s.empty() || s.size() > 5) {
            return false;
        }
        uint32_t number = 0;
        for (char c : s) {
            if (c < '0' || c > '9') {
                return false;
            }
            number = number * 10 + static_cast<uint32_t>(c - '0');
        }
        key.isNumber = true;
        key.number = number;
        return number != 0 && number <= 0xFFFF;
    }
    key.name = s;
    return !s.empty();
}

bool Matches(const ResourceKey& key, const char* name, uint32_t number) {
    if (key.isNumber) {
        // A numbered key matches only an entry that has no name, and a named key only an entry
        // that has one.
        return name == nullptr && number == key.number;
    }
    return name != nullptr && win32::NamesEqual(name, key.name);
}

const VelmoraResourceTable* Table() {
    // An undefined weak symbol has a null address.
    return &velmora_resource_table != nullptr ? &velmora_resource_table : nullptr;
}

const VelmoraResourceEntry* EntryOf(const void* handle) {
    const VelmoraResourceTable* table = Table();
    if (!table || !handle) {
        return nullptr;
    }
    for (uint32_t i = 0; i < table->count; ++i) {
        if (&table->entries[i] == handle) {
            return &table->entries[i];
        }
    }
    return nullptr;
}

} // namespace

HRSRC WINAPI FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType) {
    if (hModule && hModule != win32::SelfModule()) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    ResourceKey name, type;
    if (!ParseKey(lpType, type)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    if (!ParseKey(lpName, name)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    bool typeSeen = false;
    if (const VelmoraResourceTable* table = Table()) {
        for (uint32_t i = 0; i < table->count; ++i) {
            const VelmoraResourceEntry& e = table->entries[i];
            // Matching the type first lets typeSeen tell an unknown type apart from an unknown
            // name in that type.
            if (!Matches(type, e.typeName, e.typeId)) {
                continue;
            }
            typeSeen = true;
            if (Matches(name, e.name, e.id)) {
                return reinterpret_cast<HRSRC>(const_cast<VelmoraResourceEntry*>(&e));
            }
        }
    }
    SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

HGLOBAL WINAPI LoadResource(HMODULE, HRSRC hResInfo) {
    const VelmoraResourceEntry* e = EntryOf(hResInfo);
    if (!e) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return const_cast<VelmoraResourceEntry*>(e);
}

DWORD WINAPI SizeofResource(HMODULE, HRSRC hResInfo) {
    const VelmoraResourceEntry* e = EntryOf(hResInfo);
    if (!e) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return e->size;
}

LPVOID WINAPI LockResource(HGLOBAL hResData) {
    const VelmoraResourceEntry* e = EntryOf(hResData);
    return e ? const_cast<unsigned char*>(e->data) : nullptr;
}

BOOL WINAPI FreeResource(HGLOBAL) {
    // Nothing is allocated per resource, so there is nothing to free.
    return FALSE;
}
