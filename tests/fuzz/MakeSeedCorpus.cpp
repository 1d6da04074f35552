// Writes the seed corpus of the scene reader fuzz target: the test scene
// without most of its light-map images (small inputs mutate faster), each
// record type alone, and an empty container.
#include "tests/Engine/GeomEngine/TestScene.h"
#include "tools/sssfile/RecordEncoder.h"
#include "tools/sssfile/SceneFileWriter.h"

#include <cstdio>
#include <string>

namespace {

// Opens in binary mode so the bytes land unchanged. Returns false, after printing the path, when
// the file cannot be opened. It also returns false on a short write or a failed close. The close
// runs even after a short write, so the handle is not left open.
bool Save(const std::string& path, const std::vector<BYTE>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    TestScene scene = MakeTestScene();
    // Keeps only the first 12 images, so the written scene stays small.
    scene.images.resize(12);
    bool ok = Save(dir + "/test-scene.sss", scene.Build());
    // Save runs before the && so every file is still written after an earlier failure; ok && Save
    // would stop writing at the first error.
    ok = Save(dir + "/empty.sss", BuildSceneContainer({})) && ok;
    const std::vector<ContainerEntry> singles = {
        {scene.objects[0].name, "GO", EncodeGeomObject(scene.objects[0])},
        {scene.objects[1].name, "GO", EncodeGeomObject(scene.objects[1])},
        {scene.cameras[1].name, "C", EncodeCamera(scene.cameras[1])},
        {scene.lights[0].name, "L", EncodeLight(scene.lights[0])},
        {scene.environment.name, "Env", EncodeEnvironment(scene.environment)},
        {scene.materials[2].name, "M", EncodeMaterial(scene.materials[2])},
        {scene.images[0].first, "BMP", scene.images[0].second},
    };
    for (size_t i = 0; i < singles.size(); ++i) {
        // Names carry the index and the record type, e.g. i = 2 gives single-2-C.sss, so two
        // entries of one type never share a file.
        ok = Save(dir + "/single-" + std::to_string(i) + "-" + singles[i].type + ".sss",
                  BuildSceneContainer({singles[i]})) &&
             ok;
    }
    // Exit code 2 means wrong usage, 1 means at least one file failed to write.
    return ok ? 0 : 1;
}
