// How the objects of one scene file hang together, worked out from their
// records alone: parents and the lights that exclude objects.  The scene graph
// applies these while it builds the scene; the ambient colour is the
// environment's business (SceneEnvironment.h).
#pragma once

#include "Engine/GeomEngine/SceneRecordLoader.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct SceneLinks {
    struct Placement {
        std::string name;
        // An object of the file; none: the object goes under the scene root.
        std::optional<std::string> parent;
    };
    // Every object in name order.  Applying them in this order (attach to the
    // parent when there is one, then add the object to the scene) gives every
    // child list its name order.
    std::vector<Placement> placements;

    struct Exclusion {
        std::string object; // a geometry object
        std::string light;
    };
    // Lights in name order, each with its exclusion list in file order.
    std::vector<Exclusion> exclusions;
};

// Most levels of objects below the scene root; deeper links are cut.
inline constexpr size_t kMaxSceneDepth = 64;

// A parent link that would close a cycle (an object that is its own ancestor)
// is dropped with a log line, and that object goes under the scene root; so
// are links that would hang an object more than kMaxSceneDepth levels deep
// (one log line for all of them).  Linear in the number of objects.
SceneLinks ResolveSceneLinks(const SceneObjectRecords& records, ILog& log);
