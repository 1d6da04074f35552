/*
 * Owns a scene's objects, materials and textures, a name index of the objects, and a root node
 * that every parentless object is hung under. It also keeps two render lists of one entry per
 * mesh: opaque entries kept ordered by vertex format, and transparent ones ordered far to near.
 * Render runs UpdateHierarchy, which propagates transforms, runs modifiers and recomputes entry
 * bounds, and then Draw. Draw sets the camera, builds a frustum, sets up the lights, then collects
 * and draws the opaque entries before sorting and blending the transparent ones. The culling
 * switch and the draw observer are process-wide and shared by every scene.
 */
#include "Engine/GeomEngine/Scene.h"

#include "Engine/GeomEngine/CubeMapCache.h"

#include "Engine/GeomEngine/Material.h"
#include "Engine/GeomEngine/SceneDrawObserver.h"
#include "Engine/GeomEngine/ViewFrustum.h"

#include <algorithm>
#include <cmath>

namespace {

bool g_culling = true;
SceneDrawObserver* g_drawObserver = nullptr;

// The default builder that m_materialBuilder starts with.
std::unique_ptr<MeshMaterial> BuildMaterial(const MaterialRecord& record, Scene& scene) {
    return std::make_unique<Material>(record, scene);
}

float Distance(const D3DVECTOR& a, const D3DVECTOR& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

// The root is a GeomObject named kRootName with an empty header.
Scene::Scene(IDirect3DDevice8* device)
    : m_device(device), m_root(std::make_unique<GeomObject>(kRootName, ObjectHeader{})),
      m_materialBuilder(&BuildMaterial) {}

Scene::~Scene() {
    // Meshes refer to materials and materials to textures: objects go first.
    m_objects.clear();
    m_owned.clear();
    m_root.reset();
    m_materials.clear();
    // Materials that AddMaterial displaced were kept until now, so pointers to them that meshes
    // still hold stay valid for the scene's whole life.
    m_replacedMaterials.clear();
    // The scene holds one reference for each non-null stored texture and releases it here.
    for (auto& [key, texture] : m_textures) {
        if (texture != nullptr) {
            // A cube map built from this scene's images goes with them.
            CubeMapCache::Remove(texture);
            texture->Release();
        }
    }
}

SceneObject* Scene::FindObject(const std::string& name) const {
    auto it = m_objects.find(name);
    return it == m_objects.end() ? nullptr : it->second;
}

bool Scene::AttachChild(SceneObject& parent, SceneObject& child) {
    // Refuses a link that would make the child an ancestor of its own parent; such a cycle would
    // make UpdateNode recurse forever.
    if (parent.HasAncestor(&child)) {
        return false;
    }
    // The child is unlinked from its old parent first, so it never sits in two Children lists.
    if (SceneObject* previous = child.Parent()) {
        previous->UnlinkChild(child);
    }
    parent.LinkChild(child);
    return true;
}

SceneObject& Scene::AddObject(std::unique_ptr<SceneObject> owned) {
    SceneObject& object = *owned;
    m_owned.push_back(std::move(owned));
    // A later object with the same name takes over the lookup; the earlier object stays owned and
    // stays in the hierarchy.
    m_objects.insert_or_assign(object.Name(), &object);
    if (object.Parent() == nullptr) {
        AttachChild(*m_root, object);
    }
    if (object.Type() == SceneObject::kGeometry) {
        auto& geom = static_cast<GeomObject&>(object);
        const auto& meshes = geom.CurrentMeshes();
        for (UINT i = 0; i < meshes.size(); ++i) {
            // The entry records the mesh by index. UpdateBounds and CollectEntries check that
            // index against the object's current mesh count each time.
            const RenderEntry entry{0.0f, meshes[i]->Fvf(), &geom, i};
            if (meshes[i]->IsTransparent()) {
                m_transparent.push_back(entry);
                // A new transparent entry starts with key 0, so the descending stable sort places
                // it after every other key-0 entry until SortTransparent recomputes the keys at
                // the next Draw.
                std::stable_sort(
                    m_transparent.begin(), m_transparent.end(),
                    [](const RenderEntry& a, const RenderEntry& b) { return a.key > b.key; });
            } else {
                // Stable by format: one object's entries of a format stay
                // together, objects in the order they were added.
                m_opaque.push_back(entry);
                std::stable_sort(
                    m_opaque.begin(), m_opaque.end(),
                    [](const RenderEntry& a, const RenderEntry& b) { return a.fvf < b.fvf; });
            }
        }
    } else if (object.Type() == SceneObject::kLight) {
        auto& light = static_cast<SceneLight&>(object);
        light.Enable(m_device);
        m_lights.push_back(&light);
        RenumberLights();
        m_allLights.push_back(&light);
    }
    return object;
}

// Enabled lights get consecutive indices in the order they were added, and disabled lights get -1;
// e.g. enabled, disabled, enabled gives 0, -1, 1.
void Scene::RenumberLights() {
    LONG next = 0;
    for (SceneLight* light : m_lights) {
        light->SetHardwareIndex(light->IsEnabled() ? next++ : -1);
    }
}

void Scene::SetVisible(SceneObject& object, bool visible) {
    // Recursion stops at an object that is not geometry, so that object's children keep their
    // visibility.
    if (object.Type() != SceneObject::kGeometry) {
        return;
    }
    static_cast<GeomObject&>(object).SetVisibleFlag(visible);
    for (SceneObject* child : object.Children()) {
        SetVisible(*child, visible);
    }
}

void Scene::ReplaceMaterial(GeomObject& object, const MeshMaterial* oldMaterial,
                            MeshMaterial* newMaterial) {
    // Every mesh frame is walked, not only the current one, so the swap holds whichever frame
    // plays; a null oldMaterial matches meshes that have no material.
    for (auto& frame : object.MeshFrames()) {
        for (auto& mesh : frame.meshes) {
            if (mesh->Material() == oldMaterial) {
                mesh->SetMaterial(newMaterial);
            }
        }
    }
}

MeshMaterial* Scene::FindMaterial(const std::string& name) const {
    auto it = m_materials.find(name);
    return it == m_materials.end() ? nullptr : it->second.get();
}

void Scene::AddMaterial(const std::string& name, std::unique_ptr<MeshMaterial> material) {
    std::unique_ptr<MeshMaterial>& slot = m_materials[name];
    // A different material already stored under the name is set aside in m_replacedMaterials
    // rather than destroyed.
    if (slot != nullptr && slot != material) {
        m_replacedMaterials.push_back(std::move(slot));
    }
    slot = std::move(material);
}

IDirect3DTexture8* Scene::FindTexture(const std::string& image, DWORD kind) {
    auto it = m_textures.find({image, kind});
    return it == m_textures.end() ? nullptr : it->second;
}

void Scene::AddTexture(const std::string& image, DWORD kind, IDirect3DTexture8* texture) {
    // The key is the image name plus the kind. An existing entry holding another texture has that
    // texture released before the new pointer replaces it; storing the same pointer again changes
    // nothing.
    auto [it, inserted] = m_textures.try_emplace({image, kind}, texture);
    if (!inserted && it->second != texture) {
        if (it->second != nullptr) {
            it->second->Release();
        }
        it->second = texture;
    }
}

void Scene::UpdateHierarchy() {
    // Transforms come first, because the bounds computed next depend on the world matrices just
    // updated.
    UpdateNode(*m_root);
    UpdateBounds(m_opaque);
    UpdateBounds(m_transparent);
}

void Scene::UpdateBounds(std::vector<RenderEntry>& list) {
    // Once a frame here rather than in each pass that culls.
    for (RenderEntry& entry : list) {
        const GeomObject& object = *entry.object;
        // An entry whose mesh index is past the current mesh count, or whose mesh has no scene
        // positions, gets a default-constructed entry's bounds.
        if (entry.mesh < object.CurrentMeshes().size() &&
            object.CurrentMeshes()[entry.mesh]->HasScenePositions()) {
            entry.bounds = object.WorldBounds(entry.mesh);
        } else {
            entry.bounds = RenderEntry{}.bounds;
        }
    }
}

void Scene::UpdateNode(SceneObject& node) {
    // Each child updates and takes its parent's world matrix before its own children are visited,
    // so a grandchild sees its parent's new world. A node's modifiers run after all of its
    // descendants.
    for (SceneObject* child : node.Children()) {
        child->FrameUpdate();
        child->UpdateTransform(node.World());
        UpdateNode(*child);
    }
    if (SceneModifier::Enabled()) {
        for (SceneModifier* modifier : node.Modifiers()) {
            modifier->Apply(node);
        }
    }
}

void Scene::SetUpLights(IDirect3DDevice8* device) {
    // All eight slots are switched off first, so a light disabled since the last frame does not
    // stay lit; the enabled lights then fill slots from 0 upwards in list order.
    for (DWORD i = 0; i < 8; ++i) {
        device->LightEnable(i, FALSE);
    }
    DWORD n = 0;
    for (SceneLight* light : m_lights) {
        if (light->IsEnabled()) {
            device->SetLight(n, &light->Light());
            device->LightEnable(n, TRUE);
            ++n;
        }
    }
}

void Scene::SortTransparent(const D3DVECTOR& eye) {
    for (RenderEntry& entry : m_transparent) {
        // The key is the distance from the eye to the object's position, so all of that object's
        // meshes share one key.
        entry.key = Distance(eye, entry.object->WorldPosition());
    }
    std::stable_sort(m_transparent.begin(), m_transparent.end(),
                     [](const RenderEntry& a, const RenderEntry& b) { return a.key > b.key; });
}

void Scene::SetCulling(bool enabled) {
    g_culling = enabled;
}

bool Scene::Culling() {
    return g_culling;
}

void Scene::SetDrawObserver(SceneDrawObserver* observer) {
    g_drawObserver = observer;
}

void Scene::CollectEntries(const std::vector<RenderEntry>& list, const ViewFrustum* frustum) {
    // Rebuilt for each pass. Drawn items point into list, so list must not change before
    // DrawEntries replays it.
    m_drawList.clear();
    UINT drawn = 0;
    for (const RenderEntry& entry : list) {
        GeomObject& object = *entry.object;
        if (!object.IsVisible() || entry.mesh >= object.CurrentMeshes().size()) {
            continue; // its Draw would do nothing
        }
        if (frustum != nullptr && !frustum->Intersects(entry.bounds)) {
            ++m_lastCounts.culled;
            // An object's own ambient colour stays set after it draws and
            // the next objects draw with it; a culled object leaves it too,
            // at its place in the order.
            if (object.HasAmbient()) {
                // Consecutive culled objects collapse into one ambient item that holds the last of
                // their colours; e.g. culled A with ambient a, then culled B with ambient b,
                // leaves one item holding b.
                if (!m_drawList.empty() && m_drawList.back().entry == nullptr) {
                    m_drawList.back().ambient = object.Ambient();
                } else {
                    m_drawList.push_back({nullptr, object.Ambient()});
                }
            }
            continue;
        }
        m_drawList.push_back({&entry, 0});
        ++drawn;
    }
    // The drawn count is added rather than assigned, so the opaque and transparent passes add up
    // in m_lastCounts, which Draw resets.
    m_lastCounts.drawn += drawn;
}

void Scene::DrawEntries(IDirect3DDevice8* device) const {
    for (const PassItem& item : m_drawList) {
        if (item.entry == nullptr) {
            device->SetRenderState(D3DRS_AMBIENT, item.ambient);
            continue;
        }
        if (g_drawObserver != nullptr) {
            g_drawObserver->MeshBegins(*item.entry->object, item.entry->mesh);
        }
        item.entry->object->Draw(device, item.entry->mesh);
        if (g_drawObserver != nullptr) {
            g_drawObserver->MeshEnds(*item.entry->object, item.entry->mesh);
        }
    }
}

// Without an active camera, the eye is the origin and the view already set on the device is used;
// plane, when given, is added to the frustum's tests.
void Scene::Draw(IDirect3DDevice8* device, const D3DXPLANE* plane) {
    D3DVECTOR eye{0.0f, 0.0f, 0.0f};
    if (m_activeCamera != nullptr) {
        m_activeCamera->ApplyViewAndProjection(device);
        eye = m_activeCamera->WorldPosition();
    }
    // The view the meshes will be drawn with, whoever set it.
    std::optional<ViewFrustum> frustum;
    if (g_culling) {
        D3DMATRIX view{}, projection{};
        // If either transform cannot be read, no frustum is built and nothing is culled this
        // frame.
        if (SUCCEEDED(device->GetTransform(D3DTS_VIEW, &view)) &&
            SUCCEEDED(device->GetTransform(D3DTS_PROJECTION, &projection))) {
            frustum.emplace(view, projection);
            if (plane != nullptr) {
                frustum->AddPlane(*plane);
            }
        }
    }
    const ViewFrustum* cull = frustum ? &*frustum : nullptr;
    // Reset once per Draw; both passes add to these counts.
    m_lastCounts = {};

    SetUpLights(device);
    CollectEntries(m_opaque, cull);
    DrawEntries(device);
    // Standard alpha blending for the transparent pass: source alpha over one minus source alpha.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The whole list is sorted, so that entries of equal distance keep the
    // order they had whatever was culled.
    SortTransparent(eye);
    CollectEntries(m_transparent, cull);
    DrawEntries(device);
    // Blending is switched off again, so drawing after this starts opaque; the blend factors stay
    // as they were set.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

// The hierarchy must be updated before drawing, because both the entry bounds used for culling and
// the transforms come from it.
void Scene::Render(IDirect3DDevice8* device) {
    UpdateHierarchy();
    Draw(device);
}
