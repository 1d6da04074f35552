// The table of resources linked into the program.  The assembler file that
// cmake/Resources.cmake generates defines velmora_resource_table with exactly
// this layout; a program that links no resources leaves it undefined.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

struct VelmoraResourceEntry {
    const char* typeName;      // null when the type is a number
    const char* name;          // null when the resource has a number
    uint32_t typeId;           // the type's number when typeName is null
    uint32_t id;               // the resource's number when name is null
    const unsigned char* data; // followed by one zero byte
    uint32_t size;
    uint32_t reserved;
};

struct VelmoraResourceTable {
    uint32_t count;
    uint32_t reserved;
    const VelmoraResourceEntry* entries;
};

extern const VelmoraResourceTable velmora_resource_table __attribute__((weak));
}

static_assert(sizeof(VelmoraResourceEntry) == 40 && offsetof(VelmoraResourceEntry, typeId) == 16 &&
              offsetof(VelmoraResourceEntry, data) == 24 &&
              offsetof(VelmoraResourceEntry, size) == 32);
static_assert(sizeof(VelmoraResourceTable) == 16 && offsetof(VelmoraResourceTable, entries) == 8);
