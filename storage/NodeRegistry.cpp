// Node::Save and Node::Load: a tree as a registry key, sub-trees as sub-keys,
// leaves as REG_SZ texts "<tag digit>: <value>" without terminator.
#include "storage/Node.h"

#include "storage/RegKey.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Longest sub-key or value name, and longest stored text, in characters.
constexpr std::size_t kMaxName = 199;
constexpr std::size_t kMaxSavedText = 191;
constexpr std::size_t kMaxLoadedText = 199;

// The stored text of a leaf, cut to kMaxSavedText; false for values that are
// not stored (Unset, empty strings).
bool FormatLeaf(const Value& value, std::string& text) {
    char buffer[kMaxSavedText + 1];
    switch (value.Type()) {
    case ValueType::Float:
        std::snprintf(buffer, sizeof(buffer), "%u: %f", 1u, double(value.AsFloat()));
        break;
    case ValueType::Int:
        std::snprintf(buffer, sizeof(buffer), "%u: %i", 2u, int(value.AsInt()));
        break;
    case ValueType::String:
        if (value.AsString().empty()) {
            return false;
        }
        std::snprintf(buffer, sizeof(buffer), "%u: %s", 3u, value.AsString().c_str());
        break;
    default:
        return false;
    }
    text = buffer;
    return true;
}

// "%i" rules (decimal, 0x hex, 0 octal, optional sign), saturated to 32 bits.
bool ParseInt(const char* text, int32_t& out) {
    char* end = nullptr;
    long long parsed = std::strtoll(text, &end, 0);
    if (end == text) {
        return false;
    }
    if (parsed > INT32_MAX) {
        parsed = INT32_MAX;
    } else if (parsed < INT32_MIN) {
        parsed = INT32_MIN;
    }
    out = int32_t(parsed);
    return true;
}

// Parses "%u: %[^\t]" and the rest by the tag; false for texts to skip.
bool ParseLeaf(const char* data, Value& out) {
    unsigned tag = 0;
    char rest[kMaxLoadedText + 1];
    if (std::sscanf(data, "%u: %199[^\t]", &tag, rest) != 2) {
        return false;
    }
    switch (tag) {
    case 1: {
        float value = 0.0f;
        if (std::sscanf(rest, "%f", &value) != 1) {
            return false;
        }
        out = Value(value);
        return true;
    }
    case 2: {
        int32_t value = 0;
        if (!ParseInt(rest, value)) {
            return false;
        }
        out = Value(value);
        return true;
    }
    case 3:
        out = Value(std::string(rest));
        return true;
    default:
        return false;
    }
}

} // namespace

bool Node::Save(HKEY root, const char* subKey) const {
    RegKey key;
    // Creating the sub-keys of nested trees needs KEY_CREATE_SUB_KEY as well.
    if (key.Create(root, subKey, KEY_SET_VALUE | KEY_CREATE_SUB_KEY) != ERROR_SUCCESS) {
        return false;
    }
    bool allWritten = true;
    for (const auto& [name, value] : m_Entries) {
        // A longer name could not be loaded back; a cut one would be another entry.
        if (name.size() > kMaxName) {
            continue;
        }
        if (const Node* child = value.AsTree()) {
            if (!child->Save(key.Get(), name.c_str())) {
                return false;
            }
            continue;
        }
        std::string text;
        if (!FormatLeaf(value, text)) {
            continue;
        }
        if (RegSetValueExA(key.Get(), name.c_str(), 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(text.data()),
                           DWORD(text.size())) != ERROR_SUCCESS) {
            allWritten = false;
        }
    }
    RegFlushKey(key.Get());
    return allWritten;
}

bool Node::Load(HKEY root, const char* subKey) {
    RegKey key;
    if (key.Open(root, subKey, KEY_READ) != ERROR_SUCCESS) {
        return false;
    }
    DWORD valueCount = 0;
    if (RegQueryInfoKeyA(key.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         &valueCount, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
        valueCount = 0;
    }

    char name[kMaxName + 1];
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = sizeof(name);
        LSTATUS status =
            RegEnumKeyExA(key.Get(), index, name, &nameLength, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_MORE_DATA) {
            continue; // a name too long for us: skip it, keep the others
        }
        if (status != ERROR_SUCCESS) {
            break;
        }
        Value& entry = m_Entries[name];
        if (entry.Type() != ValueType::Subtree) {
            entry = Value::NewSubtree();
        }
        if (!entry.AsTree()->Load(key.Get(), name)) {
            return false;
        }
    }

    for (DWORD index = 0; index < valueCount; ++index) {
        DWORD nameLength = sizeof(name);
        BYTE data[kMaxLoadedText + 1];
        DWORD dataSize = sizeof(data);
        if (RegEnumValueA(key.Get(), index, name, &nameLength, nullptr, nullptr, data, &dataSize) !=
            ERROR_SUCCESS) {
            continue;
        }
        // The text is stored without terminator: a full buffer would leave no
        // room for one, so only texts up to kMaxLoadedText characters count.
        if (dataSize >= sizeof(data) && std::memchr(data, 0, sizeof(data)) == nullptr) {
            continue;
        }
        data[dataSize < sizeof(data) ? dataSize : sizeof(data) - 1] = 0;
        Value parsed;
        if (ParseLeaf(reinterpret_cast<const char*>(data), parsed)) {
            m_Entries[name] = std::move(parsed);
        }
    }
    return true;
}
