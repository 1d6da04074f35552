/*
 * Gathers a scene's objects, meshes, materials, cameras and images, then turns them into one file
 * writer. Object must come before Mesh for that node. Finish first puts every shadow-casting
 * triangle into one Occluders grid, in world space at each object's first key. It then walks the
 * objects in the order they were added, bakes each lit mesh's light map into a named JPEG image
 * and records the mesh, and after them writes cameras, the environment, the materials with any
 * light slot, and all images. Finish lays out light maps on the stored meshes, which MeshBuilder
 * asks to be done once, so it runs once per assembler.
 */
#include "tools/scenegen/SceneAssembler.h"

#include "tools/imagegen/JpegWriter.h"
#include "tools/scenegen/Transform.h"

#include <cstdio>
#include <stdexcept>

namespace scenegen {
namespace {

D3DCOLORVALUE Color(float r, float g, float b, float a) {
    return {r, g, b, a};
}

// One frame at size × size, or size × height when a height is set.
TextureSlotRecord Slot(MapSlot slot, const TextureRef& t, WORD texcoord) {
    TextureSlotRecord s;
    s.slot = slot;
    s.flags = t.flags;
    s.texcoordIndex = texcoord;
    s.frames.push_back({t.image, DWORD(t.size), DWORD(t.height > 0 ? t.height : t.size)});
    return s;
}

} // namespace

void SceneAssembler::Image(const std::string& name,
                           const std::function<std::vector<BYTE>()>& make) {
    // Only the first call for a name runs make; later calls keep that image. Finish writes baked
    // light maps into this map by name, replacing any image already there.
    if (!m_images.count(name))
        m_images[name] = make();
}

void SceneAssembler::Material(const MaterialDesc& desc) {
    // A second material of the same name replaces the first.
    m_materials[desc.name] = desc;
}

void SceneAssembler::Object(const std::string& name, const std::string& parent,
                            std::vector<TransformKey> keys) {
    // Names are unique. m_order keeps the order of adding, which Finish writes objects in, while
    // m_objects is sorted by name.
    if (m_objects.count(name))
        throw std::invalid_argument("object twice: " + name);
    if (keys.empty())
        throw std::invalid_argument("object without keys: " + name);
    m_objects[name] = {parent, std::move(keys), {}};
    m_order.push_back(name);
}

void SceneAssembler::Object(const std::string& name, const std::string& parent,
                            const D3DXMATRIX& local) {
    Object(name, parent, std::vector<TransformKey>{{0, local}});
}

void SceneAssembler::Mesh(const std::string& object, MeshBuilder mesh, const std::string& material,
                          LightMapSpec lightMap, bool castShadow, int group) {
    // A mesh with no triangles is dropped, so it bakes no light map and casts no shadow.
    if (mesh.Empty())
        return;
    // at raises std::out_of_range when the object was not added first.
    m_objects.at(object).meshes.push_back(
        {std::move(mesh), material, std::move(lightMap), castShadow, group});
}

void SceneAssembler::Camera(const std::string& name, std::vector<TransformKey> keys,
                            const D3DXMATRIX& projection) {
    CameraRecord c;
    c.name = name;
    c.header.parentName = kSceneRootParentName;
    // The animation range comes from the first and last keys, so keys must be non-empty and in
    // time order.
    c.header.animStart = keys.front().time;
    c.header.animEnd = keys.back().time;
    c.header.keys = std::move(keys);
    c.projection = projection;
    m_cameras.push_back(std::move(c));
}

void SceneAssembler::Environment(D3DCOLOR ambient, std::vector<std::string> excluded) {
    m_env = EnvironmentRecord{"Environment", ambient, std::move(excluded)};
}

D3DXMATRIX SceneAssembler::World(const std::string& name) const {
    const PendingObject& o = m_objects.at(name);
    // Only the first key's matrix counts; an empty or unknown parent ends the chain at the root.
    const D3DXMATRIX local = o.keys.front().matrix;
    if (o.parent.empty() || !m_objects.count(o.parent))
        return local;
    // With D3DX row vectors the local matrix applies first, then each parent's world, up to the
    // root.
    return local * World(o.parent);
}

size_t SceneAssembler::TriangleCount() const {
    size_t n = 0;
    for (const auto& [name, o] : m_objects)
        for (const PendingMesh& m : o.meshes)
            n += m.mesh.TriangleCount();
    return n;
}

SceneFileWriter SceneAssembler::Finish(const LightSetup& light) {
    Occluders occ;
    for (const auto& [name, o] : m_objects) {
        // Each shadow-casting triangle goes into the occluders at its object's first-key pose,
        // tagged with its mesh's group.
        const D3DXMATRIX w = World(name);
        for (const PendingMesh& m : o.meshes) {
            if (!m.castShadow)
                continue;
            const auto& v = m.mesh.Vertices();
            const auto& idx = m.mesh.Indices();
            for (size_t i = 0; i + 2 < idx.size(); i += 3)
                occ.Add(TransformPoint(v[idx[i]].position, w),
                        TransformPoint(v[idx[i + 1]].position, w),
                        TransformPoint(v[idx[i + 2]].position, w), m.group);
        }
    }
    // Grid cells of 120 units for the ray walk.
    occ.Build(120);
    LightBaker baker(occ, light);

    SceneFileWriter writer;
    // Per material, the names of its baked images and their size, for the light slot written
    // below.
    std::map<std::string, std::pair<std::vector<std::string>, int>> lightMapFrames; // by material
    for (const std::string& name : m_order) {
        PendingObject& o = m_objects.at(name);
        GeomObjectRecord rec;
        rec.name = name;
        rec.header.parentName = o.parent.empty() ? kSceneRootParentName : o.parent;
        rec.header.animStart = o.keys.front().time;
        rec.header.animEnd = o.keys.back().time;
        rec.header.keys = o.keys;
        if (!o.meshes.empty()) {
            MeshFrameRecord frame;
            const D3DXMATRIX world = World(name);
            for (PendingMesh& m : o.meshes) {
                const bool lit = m.lightMap.size > 0;
                if (lit)
                    m.mesh.LayoutLightMap(m.lightMap.size);
                // With frames 0 the mesh still gets light-map coordinates but bakes and records no
                // image; its material's light slot comes from another mesh that does bake.
                if (lit && m.lightMap.frames > 0) {
                    std::vector<std::string> names;
                    for (int f = 0; f < m.lightMap.frames; ++f) {
                        char suffix[32];
                        // Names are the material plus _L.jpg, or _L_000.jpg, _L_001.jpg and so on
                        // for a sequence; "Stone01_MillStone01_1" bakes to
                        // "Stone01_MillStone01_1_L.jpg".
                        if (m.lightMap.frames > 1)
                            std::snprintf(suffix, sizeof suffix, "_L_%03d.jpg", f);
                        else
                            std::snprintf(suffix, sizeof suffix, "_L.jpg");
                        const std::string image = m.material + suffix;
                        // Each frame bakes the mesh at frameWorld(f) against occluders placed once
                        // at the first keys; ignoreGroup can leave a moving part's own triangles
                        // out of its shadows.
                        const D3DXMATRIX w =
                            m.lightMap.frames > 1 ? m.lightMap.frameWorld(f) : world;
                        const imagegen::Image map = baker.Bake(m.mesh.Patches(), w, m.lightMap.size,
                                                               m.lightMap.ignoreGroup);
                        m_images[image] = imagegen::EncodeJpeg(map);
                        names.push_back(image);
                    }
                    // Two baking meshes of one material would share one light slot, so this
                    // raises, after the bake has run.
                    if (lightMapFrames.count(m.material))
                        throw std::invalid_argument("light map shared: " + m.material);
                    lightMapFrames[m.material] = {names, m.lightMap.size};
                    if (!m_materials.count(m.material))
                        throw std::invalid_argument("unknown material " + m.material);
                }
                // The record carries light-map coordinates whenever a size is set, baked here or
                // not.
                frame.meshes.push_back(m.mesh.Record(m.material, lit));
            }
            rec.frames.push_back(std::move(frame));
        }
        writer.Add(rec);
    }
    for (const CameraRecord& c : m_cameras)
        writer.Add(c);
    if (m_env)
        writer.Add(*m_env);
    // Materials go out in name order, after all objects, cameras and the environment.
    for (const auto& [name, desc] : m_materials) {
        MaterialRecord m;
        m.name = name;
        // Emissive materials get black diffuse and ambient and white emissive; lit ones get white
        // diffuse and the desc's ambient. The diffuse alpha comes from the desc either way.
        const float white = desc.emissive ? 0.0f : 1.0f;
        m.material.Diffuse = Color(white, white, white, desc.diffuseAlpha);
        m.material.Ambient = desc.emissive
                                 ? Color(0, 0, 0, 0)
                                 : Color(desc.ambient.r, desc.ambient.g, desc.ambient.b, 0);
        m.material.Specular = Color(0, 0, 0, 0);
        m.material.Emissive = desc.emissive ? Color(1, 1, 1, 0) : Color(0, 0, 0, 0);
        m.material.Power = 0;
        m.twoSided = desc.twoSided ? 1 : 0;
        m.slots.push_back(Slot(desc.slot, desc.diffuse, 0));
        if (desc.alpha)
            m.slots.push_back(Slot(MapSlot::Alpha, *desc.alpha, 0));
        if (auto it = lightMapFrames.find(name); it != lightMapFrames.end()) {
            TextureSlotRecord s;
            s.slot = MapSlot::Light;
            s.flags = 0x28;
            // The light slot reads texture-coordinate set 1 and holds one frame per baked image,
            // each square at the baked size.
            s.texcoordIndex = 1;
            const DWORD size = DWORD(it->second.second);
            for (const std::string& image : it->second.first)
                s.frames.push_back({image, size, size});
            m.slots.push_back(std::move(s));
        }
        writer.Add(m);
    }
    // Every image, generated or baked, in name order.
    for (const auto& [name, bytes] : m_images)
        writer.AddImage(name, bytes);
    return writer;
}

} // namespace scenegen
