#include "Engine/GeomEngine/SceneLinks.h"

#include "storage/WriteLog.h"

#include <map>

namespace {

// True when candidate is child or one of the ancestors already assigned to it.
bool IsSelfOrAncestor(const std::map<std::string, std::string>& parents, const std::string& child,
                      const std::string& candidate) {
    const std::string* node = &candidate;
    while (true) {
        if (*node == child) {
            return true;
        }
        auto it = parents.find(*node);
        if (it == parents.end()) {
            return false;
        }
        node = &it->second;
    }
}

} // namespace

SceneLinks ResolveSceneLinks(const SceneObjectRecords& records, ILog& log) {
    SceneLinks links;

    // Parents assigned so far; links are only added when they keep this acyclic.
    std::map<std::string, std::string> parents;
    for (const auto& [name, record] : records.objects) {
        SceneLinks::Placement placement{name, std::nullopt};
        const std::string& parentName = RecordHeader(record).parentName;
        if (records.objects.contains(parentName)) {
            if (IsSelfOrAncestor(parents, name, parentName)) {
                WriteLog(log,
                         "Warning: Scene object \"%s\" cannot hang under \"%s\", which hangs "
                         "under it; placed under the scene root\n",
                         name.c_str(), parentName.c_str());
            } else {
                parents.emplace(name, parentName);
                placement.parent = parentName;
            }
        }
        links.placements.push_back(std::move(placement));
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
