// How the objects of one scene file hang together, worked out from their
// records alone: parents and the lights that exclude objects.  The scene graph
// applies these while it builds the scene; the ambient colour is the
// environment's business (SceneEnvironment.h).
#pragma once

#include "Engine/GeomEngine/SceneRecordLoader.h"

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

// A parent link that would close a cycle (an object that is its own ancestor)
// is dropped with a log line, and that object goes under the scene root.
SceneLinks ResolveSceneLinks(const SceneObjectRecords& records, ILog& log);
