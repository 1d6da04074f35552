// Turning a scene file into the objects of a Scene.
#include "Engine/GeomEngine/Scene.h"
#include "Engine/GeomEngine/SceneFile.h"
#include "Engine/GeomEngine/SceneEnvironment.h"
#include "Engine/GeomEngine/SceneFileOpen.h"
#include "Engine/GeomEngine/SceneLinks.h"
#include "Engine/GeomEngine/SceneRecordLoader.h"
#include "storage/ProcessLog.h"

namespace {

// The variant has exactly three alternatives, so a record that is neither geometry nor camera is a
// light. Only the geometry object is given the scene, and it is built while m_loadingFile is set,
// so MaterialFor and ImageRecord can reach the file during its construction.
std::unique_ptr<SceneObject> BuildObject(const SceneObjectRecord& record, Scene& scene) {
    if (const auto* geom = std::get_if<GeomObjectRecord>(&record)) {
        return std::make_unique<GeomObject>(*geom, scene);
    }
    if (const auto* camera = std::get_if<CameraRecord>(&record)) {
        return std::make_unique<SceneCamera>(*camera);
    }
    return std::make_unique<SceneLight>(std::get<LightRecord>(record));
}

} // namespace

// The overload below takes whatever OpenSceneFile returns and answers false when that is null.
bool Scene::Load(const std::string& fileName, int resourceId) {
    return Load(OpenSceneFile(fileName, resourceId, g_Log));
}

// Returns false only for a null file; records that fail to read are logged and skipped, and
// loading still succeeds. m_loadingFile is a raw pointer into the file owned here, so it is set
// before any object is built and cleared before the return, when the file is destroyed.
bool Scene::Load(std::unique_ptr<SceneFile> file) {
    if (file == nullptr) {
        return false;
    }
    m_loadingFile = file.get();
    StartImageBudget(file->SourceSize());
    const SceneObjectRecords records = ReadSceneObjects(*file, g_Log);
    const SceneLinks links = ResolveSceneLinks(records, g_Log);

    // The loader's name map, built in name order.
    std::map<std::string, std::unique_ptr<SceneObject>> built;
    for (const auto& [name, record] : records.objects) {
        built.emplace(name, BuildObject(record, *this));
    }
    // Raw pointers kept apart from built, because the unique_ptrs in built are moved into the
    // scene below and left null; local still reaches every object afterwards for parents,
    // exclusions and the environment.
    std::map<std::string, SceneObject*> local;
    for (const auto& [name, object] : built) {
        local.emplace(name, object.get());
    }

    // Each child is attached before it is added, as SceneLinks requires. local.at throws for a
    // parent name that is not in the map, so parents must be objects of this file, as
    // ResolveSceneLinks provides.
    for (const SceneLinks::Placement& placement : links.placements) {
        auto it = built.find(placement.name);
        if (it == built.end()) {
            continue;
        }
        if (placement.parent) {
            AttachChild(*local.at(*placement.parent), *it->second);
        }
        AddObject(std::move(it->second));
    }
    // Only a geometry object paired with a light takes effect; any other pairing of types is
    // ignored. The Type checks are what make the two static_casts valid.
    for (const SceneLinks::Exclusion& exclusion : links.exclusions) {
        SceneObject* object = local.at(exclusion.object);
        SceneObject* light = local.at(exclusion.light);
        if (object->Type() == SceneObject::kGeometry && light->Type() == SceneObject::kLight) {
            static_cast<GeomObject*>(object)->AddExcludingLight(static_cast<SceneLight*>(light));
        }
    }
    // Applied last, once every object exists and is linked, so the environment sees the complete
    // name map.
    if (records.environment) {
        SceneEnvironment(*records.environment).Apply(*this, local);
    }
    m_loadingFile = nullptr;
    return true;
}

// An empty name means the mesh has no material. A built material is found in the cache first;
// otherwise one is built only during a load, with a builder present, and for a name that has not
// already failed.
MeshMaterial* Scene::MaterialFor(const std::string& name) {
    if (name.empty()) {
        return nullptr;
    }
    if (MeshMaterial* cached = FindMaterial(name)) {
        return cached;
    }
    if (m_loadingFile == nullptr || !m_materialBuilder || m_unbuildableMaterials.count(name) != 0) {
        return nullptr;
    }
    std::optional<MaterialRecord> record = ReadMaterialRecord(*m_loadingFile, name, g_Log);
    std::unique_ptr<MeshMaterial> material = record ? m_materialBuilder(*record, *this) : nullptr;
    if (material == nullptr) {
        // Every other mesh that names it goes without, unlogged.
        m_unbuildableMaterials.insert(name);
        return nullptr;
    }
    // Its images are final (alpha, merges, chains, cube faces): the device
    // takes them now and need not keep copies of its own while the rest of
    // the scene loads.
    material->Preload();
    // The raw pointer is taken before ownership moves to the scene through AddMaterial.
    MeshMaterial* result = material.get();
    AddMaterial(name, std::move(material));
    return result;
}

// Only answers during Load. The span points into the SceneFile that Load owns, so it must not be
// kept past the end of the load.
std::optional<std::span<const BYTE>> Scene::ImageRecord(const std::string& image) {
    if (m_loadingFile == nullptr) {
        return std::nullopt;
    }
    return ReadImageRecord(*m_loadingFile, image, g_Log);
}
