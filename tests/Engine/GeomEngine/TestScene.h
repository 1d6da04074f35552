// A small scene that holds every record type and every structure the loader
// resolves: nested parents, a grouping node, an animated camera with 243 keys,
// a light with an exclusion list, an environment, materials and images shared
// between meshes, a 7-image cube environment map, a 121-frame light map, a
// colour-keyed diffuse-alpha pair and a material whose light-map slot is
// followed by another slot.
#pragma once

#include "Engine/GeomEngine/SceneRecords.h"

#include <string>
#include <vector>

struct TestScene {
    std::vector<GeomObjectRecord> objects;
    std::vector<CameraRecord> cameras;
    std::vector<LightRecord> lights;
    EnvironmentRecord environment;
    std::vector<MaterialRecord> materials;
    std::vector<std::pair<std::string, std::vector<BYTE>>> images;

    // The records written to a scene file, TOC sorted, records packed.
    std::vector<BYTE> Build() const;
    size_t EntryCount() const;
};

class SceneFileWriter;

TestScene MakeTestScene();

// A translation matrix (identity rotation).
D3DMATRIX Translation(float x, float y, float z);
// A mesh of the given format whose vertex bytes follow from seed.
MeshRecord MakeMesh(DWORD fvf, WORD vertexCount, WORD triangleCount, const std::string& material,
                    int seed);
// An object header with one key at time 0.
ObjectHeader StillHeader(const std::string& parent, const D3DMATRIX& matrix);
// printf-style name with one number ("Object%03d", 7 gives "Object007").
std::string Numbered(const char* pattern, int i);
// What a main-sized benchmark scene holds besides its objects: the flying
// camera "Camera01" with a key every 22 units up to 5333, three still cameras
// and an environment that excludes "Object000".
void AddMainSceneCamerasAndEnvironment(SceneFileWriter& writer);
// Stand-in JPEG bytes (start and end markers around seeded bytes).
std::vector<BYTE> FakeJpeg(size_t size, int seed);
