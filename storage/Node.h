// A small hierarchical property store: names (compared byte-wise) mapped to
// typed values, where a value can be a sub-tree.  Paths with "/" reach into
// nested trees.  Trees are saved to and merged from registry keys.
#pragma once

#include "storage/Value.h"

#include <windows.h>

#include <map>
#include <string>
#include <string_view>

// Raised by Node::Get when a path runs through an entry that is not a sub-tree.
struct KeyNotFound {};

class Node {
public:
    using Entries = std::map<std::string, Value, std::less<>>;

    // The entry at path ("name" or "name/rest"), created when missing: a missing
    // last name becomes an Unset entry, a missing inner name an empty sub-tree.
    // Raises KeyNotFound when an inner entry exists but is not a sub-tree.
    Value& Get(std::string_view path);
    // True when path leads to an entry with that tag; never creates entries.
    bool Has(std::string_view path, ValueType type) const;

    // Writes every entry under (root, subKey): sub-trees as sub-keys, leaves as
    // REG_SZ texts "1: %f", "2: %i", "3: %s".  Empty strings and Unset values
    // are not stored, nor is anything the registry already holds deleted.
    bool Save(HKEY root, const char* subKey) const;
    // Merges (root, subKey) into the tree: entries the key does not mention keep
    // their values.
    bool Load(HKEY root, const char* subKey);

    const Entries& GetEntries() const { return m_Entries; }

private:
    Entries m_Entries;
};
