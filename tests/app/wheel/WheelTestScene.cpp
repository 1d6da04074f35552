/*
 * Builds a small wheel scene in memory with the scene-file writer, then opens and loads it on the
 * recording device the way real content is loaded. Every image name is registered with the same
 * solid 8x8 JPEG. Each material gets a diffuse "Wood.jpg" slot and a light slot whose frames are
 * the names it is given. "Koleso" hangs under "Scene Root" at the rest matrix, and each blade,
 * spoke and other wheel part hangs under "Koleso" with one mesh. The options only decide which
 * records are written.
 */
#include "tests/app/wheel/WheelTestScene.h"

#include "app/wheel/WheelNames.h"
#include "Engine/GeomEngine/MemorySceneSource.h"
#include "Engine/GeomEngine/SceneFile.h"
#include "tests/Engine/GeomEngine/TestScene.h"
#include "tests/support/JpegWriter.h"
#include "tools/sssfile/SceneFileWriter.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace {

constexpr WORD kClampBoth = 0x28;

// Each image name becomes one 8x8 frame, in the given order, so three names give a three-frame
// light map.
TextureSlotRecord Slot(MapSlot id, WORD flags, std::vector<std::string> images) {
    TextureSlotRecord slot;
    slot.slot = id;
    slot.flags = flags;
    for (std::string& image : images)
        slot.frames.push_back({std::move(image), 8, 8});
    return slot;
}

MaterialRecord WheelMaterial(const std::string& name, std::vector<std::string> lightFrames,
                             WORD lightFlags = 0) {
    MaterialRecord record;
    record.name = name;
    record.material.Diffuse = {1, 1, 1, 1};
    record.slots.push_back(Slot(MapSlot::Diffuse, 0, {"Wood.jpg"}));
    record.slots.push_back(Slot(MapSlot::Light, lightFlags, std::move(lightFrames)));
    return record;
}

// Every part is a child of "Koleso" at kBladeOffset along the wheel's local x. All blades and
// spokes therefore start at the same spot, and only the wheel's turn moves them. The seed is
// distinct for each part and is passed to MakeMesh.
GeomObjectRecord Part(const std::string& name, const std::string& material, int seed) {
    GeomObjectRecord record;
    record.name = name;
    record.header = StillHeader("Koleso", Translation(kBladeOffset, 0, 0));
    record.frames.push_back({0, {MakeMesh(0x112, static_cast<WORD>(4 + seed), 2, material, seed)}});
    return record;
}

} // namespace

// D3D multiplies row vectors, so row 1 (0, 1) sends local +x to world +y. A blade at local (5, 0,
// 0) lands at (10, 25, 30), the rest position the motion tests expect.
D3DMATRIX WheelRestMatrix() {
    D3DMATRIX m = Translation(10, 20, 30);
    m._11 = 0, m._12 = 1;
    m._21 = -1, m._22 = 0;
    return m;
}

std::unique_ptr<Scene> LoadWheelScene(testsupport::RecordingDevice& device,
                                      const WheelSceneOptions& options) {
    SceneFileWriter writer;
    const std::vector<std::string> frames = {"Light0.jpg", "Light1.jpg", "Light2.jpg"};
    // One image serves every name, so the light frames differ only by name, not by content.
    const std::vector<BYTE> image = testsupport::SolidJpeg(8, 8, 120, 90, 60);
    writer.AddImage("Wood.jpg", image);
    for (const std::string& frame : frames)
        writer.AddImage(frame, image);

    // With wheelNode off, the parts still name "Koleso" as their parent even though it is not
    // written.
    if (options.wheelNode)
        writer.Add(GeomObjectRecord{"Koleso", StillHeader("Scene Root", WheelRestMatrix()), {}});
    // Only blade 1's material is written, and every blade's mesh uses it; per-blade copies exist
    // only after the wheel clones materials. "Absent.jpg" is never added, so that light slot loads
    // with no frames.
    writer.Add(WheelMaterial(WheelBladeMaterial(1), options.bladeLightFrames
                                                        ? frames
                                                        : std::vector<std::string>{"Absent.jpg"}));
    int seed = 0;
    // The seed keeps counting across blades, spokes and parts, so no two meshes share one.
    for (int blade = 1; blade <= options.blades; ++blade)
        writer.Add(Part(WheelBladeNode(blade), WheelBladeMaterial(1), ++seed));
    if (options.wheelMaterials) {
        for (int ring = 1; ring <= 2; ++ring) {
            // Each ring writes only its first spoke's material, and all of that ring's spokes draw
            // with it.
            writer.Add(WheelMaterial(WheelSpokeMaterial(ring, 1), frames));
            for (int spoke = 1; spoke <= options.spokesPerRing; ++spoke)
                writer.Add(Part(WheelSpokeNode(ring, spoke), WheelSpokeMaterial(ring, 1), ++seed));
        }
        // A scene builds the materials its meshes use, so each has a part.
        const std::pair<const char*, const char*> parts[] = {
            {"Obod01", "wood06_Obod01_1"},        {"Val01", "wood01_Val01_1"},
            {"Koleso01", "Koleso_Koleso01_1"},    {"Koleso02", "Koleso_Koleso02_1"},
            {"Val02Cap", "Metal old 03_Val02_2"}, {"Val02", "wood02_Val02_1"}};
        for (const auto& [node, material] : parts) {
            // The shaft gets a single light frame and the clamp flags; the texture tests check
            // that it wraps once loaded.
            const bool shaft = std::string(node) == "Val02";
            writer.Add(WheelMaterial(material,
                                     shaft ? std::vector<std::string>{"Light0.jpg"} : frames,
                                     shaft ? kClampBoth : 0));
            writer.Add(Part(node, material, ++seed));
        }
    }

    auto file = std::make_unique<SceneFile>();
    if (!file->Open(std::make_unique<MemorySceneSource>(writer.Build())))
        throw std::runtime_error("the wheel test scene does not open");
    auto scene = std::make_unique<Scene>(&device);
    if (!scene->Load(std::move(file)))
        throw std::runtime_error("the wheel test scene does not load");
    // Updating the hierarchy here makes world positions valid at rest before any frame runs.
    scene->UpdateHierarchy();
    return scene;
}
