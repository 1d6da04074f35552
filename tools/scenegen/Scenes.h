// The parts of the two scene files; each adds its objects, materials and
// images to the scene being assembled.
#pragma once

#include "tools/imagegen/Textures.h"
#include "tools/scenegen/SceneAssembler.h"

namespace scenegen {

void AddTerrain(SceneAssembler& scene);
void AddMillHouse(SceneAssembler& scene);
void AddYard(SceneAssembler& scene); // flume, jetty, boat, fence, barrels, reeds
void AddWaterWheel(SceneAssembler& scene);
void AddWater(SceneAssembler& scene); // pond surfaces, falls, stones, foam, dummies
void AddSky(SceneAssembler& scene);
// The gap in the cloud layer's texture round the point where the sun's
// direction from the clearing meets the layer, about 8 degrees across
// each way, so that the sun shows against clear sky.
imagegen::CloudGap SunGapInClouds();
void AddCameras(SceneAssembler& scene);

// The whole main scene (velmora1.sss) and the background (velmora2.sss).
SceneFileWriter MainScene();
SceneFileWriter BackgroundScene();

// A box of half extents `half` whose local origin is the centre of its base.
MeshBuilder BaseBox(Vec3 half, float uvScale);
// A lumpy rock of radius r round its base centre, seeded.
MeshBuilder Rock(float r, float height, uint32_t seed, float uvRepeat);

} // namespace scenegen
