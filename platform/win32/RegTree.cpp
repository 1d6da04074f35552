/*
 * Keeps a RegKey tree searchable by name, with ASCII letters compared without case. Sub-keys are
 * held sorted by NameLess, so FindSubkey and SubkeyOrCreate binary-search them with lower_bound,
 * and SubkeyOrCreate inserts at the found position to keep that order. Values stay in the order
 * they were added and are searched linearly. SetValue, DeleteValue and DeleteSubkey find their
 * target by the same case-folded name match.
 */
#include "RegTree.h"

#include <algorithm>

namespace win32 {

namespace {

// Only 'a'..'z' are folded; every other byte, including UTF-8 lead and continuation bytes,
// compares exactly as stored.
char Fold(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

bool NamesEqual(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Fold(x) == Fold(y); });
}

// Folded bytes are compared as unsigned, so bytes of 0x80 and above sort after all ASCII. "abc"
// against "ABD" folds to "ABC" < "ABD", which is true. Two names where neither is less are exactly
// the names NamesEqual accepts, and this keeps the sorted sub-key search consistent.
bool NameLess(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(Fold(x)) < static_cast<unsigned char>(Fold(y));
    });
}

RegValue* RegKey::FindValue(std::string_view valueName) {
    for (RegValue& v : values) {
        if (NamesEqual(v.name, valueName)) {
            return &v;
        }
    }
    return nullptr;
}

RegKey* RegKey::FindSubkey(std::string_view keyName) {
    // lower_bound depends on subkeys staying sorted by NameLess. It gives the first key not less
    // than keyName, and that key is the only one that can match.
    auto it =
        std::lower_bound(subkeys.begin(), subkeys.end(), keyName,
                         [](const RegKey& k, std::string_view n) { return NameLess(k.name, n); });
    if (it != subkeys.end() && NamesEqual(it->name, keyName)) {
        return &*it;
    }
    return nullptr;
}

RegKey& RegKey::SubkeyOrCreate(std::string_view keyName, bool* created) {
    auto it =
        std::lower_bound(subkeys.begin(), subkeys.end(), keyName,
                         [](const RegKey& k, std::string_view n) { return NameLess(k.name, n); });
    if (it != subkeys.end() && NamesEqual(it->name, keyName)) {
        if (created) {
            *created = false;
        }
        return *it;
    }
    RegKey key;
    key.name = std::string(keyName);
    if (created) {
        *created = true;
    }
    // Inserting at the lower_bound position keeps the order. Like any vector insert, it can
    // invalidate pointers and references to other sub-keys of this key.
    return *subkeys.insert(it, std::move(key));
}

void RegKey::SetValue(std::string_view valueName, DWORD type, std::vector<BYTE> data) {
    // An existing value keeps its stored spelling and its place in the creation order. Only its
    // type and data change.
    if (RegValue* v = FindValue(valueName)) {
        v->type = type;
        v->data = std::move(data);
        return;
    }
    values.push_back(RegValue{std::string(valueName), type, std::move(data)});
}

bool RegKey::DeleteValue(std::string_view valueName) {
    auto it = std::find_if(values.begin(), values.end(),
                           [&](const RegValue& v) { return NamesEqual(v.name, valueName); });
    if (it == values.end()) {
        return false;
    }
    values.erase(it);
    return true;
}

bool RegKey::DeleteSubkey(std::string_view keyName) {
    // A linear scan is enough here. Erasing the element drops the key's whole subtree with it,
    // because sub-keys are held by value.
    auto it = std::find_if(subkeys.begin(), subkeys.end(),
                           [&](const RegKey& k) { return NamesEqual(k.name, keyName); });
    if (it == subkeys.end()) {
        return false;
    }
    subkeys.erase(it);
    return true;
}

} // namespace win32
