// The objects of one scene file as a tree under a root, findable by name,
// with the render lists of their meshes, the material and texture caches,
// the lights, the active camera and the ambient colour.  The hierarchy is
// updated once a frame; each pass that shows the scene then draws it: camera,
// lights, opaque meshes grouped by vertex format, then transparent meshes from
// far to near, leaving out meshes outside the pass's view.
#pragma once

#include "Engine/GeomEngine/BoundingSphere.h"
#include "Engine/GeomEngine/GeomObject.h"
#include "Engine/GeomEngine/MaterialContext.h"
#include "Engine/GeomEngine/MeshMaterial.h"
#include "Engine/GeomEngine/SceneCamera.h"
#include "Engine/GeomEngine/SceneLight.h"
#include "Engine/GeomEngine/SceneRecords.h"

#include <d3d8.h>

#include <functional>
#include <limits>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class SceneDrawObserver;
class SceneFile;
class ViewFrustum;

class Scene final : public MaterialContext {
public:
    // Builds a material from its record while a file loads; the scene owns
    // the result.  Images come from the scene's ImageRecord and texture cache.
    // Scenes start with a builder of Material.
    using MaterialBuilder =
        std::function<std::unique_ptr<MeshMaterial>(const MaterialRecord& record, Scene& scene)>;

    struct RenderEntry {
        float key = 0.0f;
        DWORD fvf = 0;
        GeomObject* object = nullptr;
        UINT mesh = 0;
        // The mesh's world bounds as of the last hierarchy update; unbounded
        // (never culled) before the first and for meshes without positions.
        BoundingSphere bounds{{0.0f, 0.0f, 0.0f}, std::numeric_limits<float>::infinity()};
    };

    static constexpr const char* kRootName = "SceneRoot";

    explicit Scene(IDirect3DDevice8* device);
    ~Scene() override;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    void SetMaterialBuilder(MaterialBuilder builder) { m_materialBuilder = std::move(builder); }

    // Loads the file, else the resource "SSSFILE" with that id; false (the
    // scene left as it was) when neither opens.
    bool Load(const std::string& fileName, int resourceId);
    // The same over a file already open; the scene consumes it.
    bool Load(std::unique_ptr<SceneFile> file);

    IDirect3DDevice8* Device() override { return m_device; }
    GeomObject& Root() { return *m_root; }

    SceneObject* FindObject(const std::string& name) const;
    // Registers the object (the scene owns it from here on), puts it under
    // the root when it has no parent, enters its meshes into the render
    // lists and sets up a light.
    SceneObject& AddObject(std::unique_ptr<SceneObject> object);
    // Links child under parent.  A link that would make an object its own
    // ancestor is refused (false); a child that already has a parent moves.
    bool AttachChild(SceneObject& parent, SceneObject& child);

    // Sets the flag on a geometry object and its geometry descendants; other
    // kinds of children stop the descent.
    static void SetVisible(SceneObject& object, bool visible);
    static void ReplaceMaterial(GeomObject& object, const MeshMaterial* oldMaterial,
                                MeshMaterial* newMaterial);

    MeshMaterial* FindMaterial(const std::string& name) const;
    // The scene owns the material; an entry of that name is replaced, and the
    // material it held lives on with the scene, since meshes may still use it.
    void AddMaterial(const std::string& name, std::unique_ptr<MeshMaterial> material);
    // The cached material of that name; built from its record while a file
    // loads and cached when absent.  Null for an empty or unknown name, and
    // for a record that could not be built (tried, and logged, only once).
    MeshMaterial* MaterialFor(const std::string& name);

    // Texture cache by (image name, texture-map kind).  AddTexture hands the
    // caller's reference to the scene, which releases it when destroyed.
    IDirect3DTexture8* FindTexture(const std::string& image, DWORD kind) override;
    void AddTexture(const std::string& image, DWORD kind, IDirect3DTexture8* texture) override;
    // The bytes of an image record of the file being loaded; none outside a
    // load or when the record is absent.
    std::optional<std::span<const BYTE>> ImageRecord(const std::string& image) override;
    // Refuses images larger than the device's largest texture and, once the
    // images of the file being loaded need more memory than its size allows
    // (SceneImageBudget.cpp), every further one.
    bool AdmitImage(const std::string& image, std::span<const BYTE> bytes, UINT width,
                    UINT height) override;

    void SetActiveCamera(SceneCamera* camera) { m_activeCamera = camera; }
    SceneCamera* ActiveCamera() const { return m_activeCamera; }
    D3DCOLOR AmbientColor() const { return m_ambient; }
    void SetAmbientColor(D3DCOLOR colour) { m_ambient = colour; }

    // Playback, world matrices and modifiers, from the root down, then the
    // render entries' bounds that the frame's passes cull with.
    void UpdateHierarchy();
    // One pass: applies the active camera (as it stands, mirrored or not) and
    // the lights and draws the render lists against the device's view.  With
    // a plane, meshes wholly on its negative side are left out as well (the
    // reflection pass drops what lies below the water).
    void Draw(IDirect3DDevice8* device, const D3DXPLANE* plane = nullptr);
    // UpdateHierarchy then Draw, for a scene drawn once a frame.
    void Render(IDirect3DDevice8* device);

    // Process-wide, initially on: meshes whose bounds lie outside the view
    // and projection of the pass are not drawn.
    static void SetCulling(bool enabled);
    static bool Culling();
    // Process-wide, initially none: told of every mesh any scene draws.
    static void SetDrawObserver(SceneDrawObserver* observer);

    struct DrawCounts {
        UINT drawn = 0;  // entries handed to their object's Draw
        UINT culled = 0; // visible entries left out by the view
    };
    // Of the last Draw.
    const DrawCounts& LastDrawCounts() const { return m_lastCounts; }

    const std::vector<RenderEntry>& OpaqueList() const { return m_opaque; }
    const std::vector<RenderEntry>& TransparentList() const { return m_transparent; }
    const std::vector<SceneLight*>& Lights() const { return m_lights; }
    const std::map<std::string, SceneObject*>& Objects() const { return m_objects; }

private:
    void StartImageBudget(uint64_t fileSize);
    void UpdateNode(SceneObject& node);
    void UpdateBounds(std::vector<RenderEntry>& list);
    void RenumberLights();
    void SetUpLights(IDirect3DDevice8* device);
    void SortTransparent(const D3DVECTOR& eye);
    // One step of a pass: draw an entry, or (entry null) set the ambient
    // colour a culled object would have left for the entries after it.
    struct PassItem {
        const RenderEntry* entry;
        D3DCOLOR ambient;
    };
    // Fills m_drawList with the steps for the entries of list in this pass.
    void CollectEntries(const std::vector<RenderEntry>& list, const ViewFrustum* frustum);
    void DrawEntries(IDirect3DDevice8* device) const;

    IDirect3DDevice8* m_device;
    std::unique_ptr<GeomObject> m_root;
    std::vector<std::unique_ptr<SceneObject>> m_owned;
    std::map<std::string, SceneObject*> m_objects;
    std::map<std::string, std::unique_ptr<MeshMaterial>> m_materials;
    // Materials replaced under their name while meshes may still draw them.
    std::vector<std::unique_ptr<MeshMaterial>> m_replacedMaterials;
    // Material names whose records could not be built.
    std::set<std::string> m_unbuildableMaterials;
    std::map<std::pair<std::string, DWORD>, IDirect3DTexture8*> m_textures;
    std::vector<RenderEntry> m_opaque;
    std::vector<RenderEntry> m_transparent;
    std::vector<PassItem> m_drawList;
    DrawCounts m_lastCounts;
    std::vector<SceneLight*> m_lights;
    std::vector<SceneLight*> m_allLights;
    SceneCamera* m_activeCamera = nullptr;
    D3DCOLOR m_ambient = 0;
    MaterialBuilder m_materialBuilder;
    SceneFile* m_loadingFile = nullptr;
    // Bytes the images of the file being loaded may still take, decoded and
    // as textures.
    uint64_t m_imageBudget = 0;
    bool m_imageBudgetLogged = false;
};
