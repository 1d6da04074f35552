/*
 * Resolves slash-separated paths through nested Node maps, one name at a time. SplitPath cuts off
 * the first name, the map lookup finds it, and the rest of the path goes to the child tree
 * recursively. Get creates missing entries along the way; Has only looks.
 */
#include "storage/Node.h"

namespace {

// Splits "head/rest" at the first "/"; hasRest is false when there is none.
struct PathSplit {
    std::string_view head;
    std::string_view rest;
    bool hasRest;
};

PathSplit SplitPath(std::string_view path) {
    std::size_t slash = path.find('/');
    // "a" gives head "a" and no rest. "a/" gives head "a" and an empty rest, so Get would then
    // reach an entry named "" inside the sub-tree "a".
    if (slash == std::string_view::npos) {
        return {path, {}, false};
    }
    return {path.substr(0, slash), path.substr(slash + 1), true};
}

} // namespace

Value& Node::Get(std::string_view path) {
    PathSplit split = SplitPath(path);
    // The map's std::less<> comparator lets the string_view be looked up without building a
    // temporary string.
    auto it = m_Entries.find(split.head);
    if (it == m_Entries.end()) {
        // For example, Get("video/width") on an empty tree creates a sub-tree "video" and then an
        // Unset "width" inside it.
        Value fresh = split.hasRest ? Value::NewSubtree() : Value();
        it = m_Entries.emplace(std::string(split.head), std::move(fresh)).first;
    }
    if (!split.hasRest) {
        return it->second;
    }
    Node* child = it->second.AsTree();
    if (child == nullptr) {
        // This is reached when the path runs through an existing leaf, such as a Float entry,
        // rather than through a sub-tree.
        throw KeyNotFound{};
    }
    return child->Get(split.rest);
}

bool Node::Has(std::string_view path, ValueType type) const {
    PathSplit split = SplitPath(path);
    auto it = m_Entries.find(split.head);
    if (it == m_Entries.end()) {
        return false;
    }
    if (!split.hasRest) {
        return it->second.Type() == type;
    }
    const Node* child = it->second.AsTree();
    return child != nullptr && child->Has(split.rest, type);
}
