// Collects the objects, materials and images of one scene file, bakes the
// light maps once every shadow caster is known, and writes the file.
#pragma once

#include "tools/imagegen/Image.h"
#include "tools/scenegen/LightBaker.h"
#include "tools/scenegen/MeshBuilder.h"
#include "tools/sssfile/SceneFileWriter.h"

#include <d3dx8math.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace scenegen {

struct TextureRef {
    std::string image;
    WORD flags = 0;
    int size = 256; // the size the engine creates it at
    int height = 0; // its height where it is not square
};

// A material: a lit one carries ambient (1, 1, 1) and, when it has a light
// map, its own baked image; an unlit one (sky, clouds, sun) is white
// emissive.
struct MaterialDesc {
    std::string name;
    MapSlot slot = MapSlot::Diffuse;
    TextureRef diffuse;
    std::optional<TextureRef> alpha; // slot 4 after the diffuse slot
    bool emissive = false;
    bool twoSided = false;
    float diffuseAlpha = 0;
    imagegen::Rgba ambient{1, 1, 1, 1};
};

struct LightMapSpec {
    int size = 0; // 0: no light map
    // 1: one bake; more: a sequence; 0: light-map coordinates only, for
    // identical parts that show the map another mesh of the material bakes.
    int frames = 1;
    // The world matrix of frame f (frames > 1); the object's own otherwise.
    std::function<D3DXMATRIX(int frame)> frameWorld;
    int ignoreGroup = -1; // triangles of this group cast no shadow on it
};

class SceneAssembler {
public:
    // Shadow groups: 0 the static scene, 1 the water wheel.
    static constexpr int kStaticGroup = 0;
    static constexpr int kWheelGroup = 1;

    // An image generated on first use (the same name is made once).
    void Image(const std::string& name, const std::function<std::vector<BYTE>()>& make);
    void Material(const MaterialDesc& desc);

    // A node; parent "" means the scene root.  Keys: at least one.
    void Object(const std::string& name, const std::string& parent, std::vector<TransformKey> keys);
    void Object(const std::string& name, const std::string& parent, const D3DXMATRIX& local);
    // A mesh of a node added before.  castShadow puts its triangles into
    // the baker's occluders in `group`.
    void Mesh(const std::string& object, MeshBuilder mesh, const std::string& material,
              LightMapSpec lightMap = {}, bool castShadow = true, int group = kStaticGroup);

    void Camera(const std::string& name, std::vector<TransformKey> keys,
                const D3DXMATRIX& projection);
    void Environment(D3DCOLOR ambient, std::vector<std::string> excluded);

    D3DXMATRIX World(const std::string& object) const;
    size_t TriangleCount() const;

    // Bakes the light maps and encodes everything.
    SceneFileWriter Finish(const LightSetup& light);

private:
    struct PendingMesh {
        MeshBuilder mesh;
        std::string material;
        LightMapSpec lightMap;
        bool castShadow;
        int group;
    };
    struct PendingObject {
        std::string parent;
        std::vector<TransformKey> keys;
        std::vector<PendingMesh> meshes;
    };
    std::map<std::string, PendingObject> m_objects;
    std::vector<std::string> m_order;
    std::map<std::string, MaterialDesc> m_materials;
    std::map<std::string, std::vector<BYTE>> m_images;
    std::vector<CameraRecord> m_cameras;
    std::optional<EnvironmentRecord> m_env;
};

} // namespace scenegen
