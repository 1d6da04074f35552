#include "Engine/GeomEngine/SceneLinks.h"

#include "storage/WriteLog.h"

#include <numeric>
#include <string_view>
#include <unordered_map>

namespace {

// Roots of the trees linked so far, with path halving: near-constant time per
// query however long the parent chains of the file are.
class Forest {
public:
    explicit Forest(size_t count) : m_up(count) { std::iota(m_up.begin(), m_up.end(), 0); }
    size_t Root(size_t node) {
        while (m_up[node] != node) {
            m_up[node] = m_up[m_up[node]];
            node = m_up[node];
        }
        return node;
    }
    // child must be a root (it gets its one parent here).
    void Link(size_t child, size_t parent) { m_up[child] = Root(parent); }

private:
    std::vector<size_t> m_up;
};

// Cuts every link that would put an object more than kMaxSceneDepth levels
// below the scene root; such an object starts a new tree under the root.  One
// breadth-first pass from the roots; returns how many links were cut.
size_t CutDeepLinks(std::vector<SceneLinks::Placement>& placements,
                    const std::vector<std::optional<size_t>>& parentOf) {
    std::vector<std::vector<size_t>> children(placements.size());
    std::vector<size_t> queue;
    for (size_t i = 0; i < placements.size(); ++i) {
        if (parentOf[i]) {
            children[*parentOf[i]].push_back(i);
        } else {
            queue.push_back(i);
        }
    }
    std::vector<size_t> depth(placements.size(), 1);
    size_t cut = 0;
    for (size_t next = 0; next < queue.size(); ++next) {
        const size_t node = queue[next];
        for (size_t child : children[node]) {
            depth[child] = depth[node] + 1;
            if (depth[child] > kMaxSceneDepth) {
                placements[child].parent.reset();
                depth[child] = 1;
                ++cut;
            }
            queue.push_back(child);
        }
    }
    return cut;
}

} // namespace

SceneLinks ResolveSceneLinks(const SceneObjectRecords& records, ILog& log) {
    SceneLinks links;

    std::unordered_map<std::string_view, size_t> indexOf;
    indexOf.reserve(records.objects.size());
    for (const auto& [name, record] : records.objects) {
        indexOf.emplace(name, indexOf.size());
    }
    // Links are only added when they keep the hierarchy acyclic: every object
    // gets at most one parent, when it is still the root of its own tree, so a
    // link closes a cycle exactly when the parent's root is the object itself.
    Forest forest(indexOf.size());
    std::vector<std::optional<size_t>> parentOf(indexOf.size());
    for (const auto& [name, record] : records.objects) {
        const size_t index = links.placements.size();
        SceneLinks::Placement placement{name, std::nullopt};
        const std::string& parentName = RecordHeader(record).parentName;
        if (auto parent = indexOf.find(parentName); parent != indexOf.end()) {
            if (forest.Root(parent->second) == index) {
                WriteLog(log,
                         "Warning: Scene object \"%s\" cannot hang under \"%s\", which hangs "
                         "under it; placed under the scene root\n",
                         name.c_str(), parentName.c_str());
            } else {
                forest.Link(index, parent->second);
                parentOf[index] = parent->second;
                placement.parent = parentName;
            }
        }
        links.placements.push_back(std::move(placement));
    }
    if (const size_t cut = CutDeepLinks(links.placements, parentOf); cut > 0) {
        WriteLog(log,
                 "Warning: %u scene objects hang more than %u levels deep; they are placed "
                 "under the scene root\n",
                 unsigned(cut), unsigned(kMaxSceneDepth));
    }

    for (const auto& [name, record] : records.objects) {
        const auto* light = std::get_if<LightRecord>(&record);
        if (!light) {
            continue;
        }
        for (const std::string& excluded : light->excludedObjects) {
            auto it = records.objects.find(excluded);
            if (it != records.objects.end() &&
                std::holds_alternative<GeomObjectRecord>(it->second)) {
                links.exclusions.push_back({excluded, name});
            }
        }
    }
    return links;
}
