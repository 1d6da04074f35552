// Creating a pond on a geometry object of the scene: its world matrix, its
// first mesh and the maps of its material.
#pragma once

#include "Engine/Effects/Pond.h"

#include <d3d8.h>

#include <memory>

class EffectMap;
class GeomObject;
class Material;

// The image seen through the water: the material's diffuse map when it has
// a frame, else its diffuse-alpha map.
EffectMap& RefractionSourceMap(Material& material);

// Creates the pond on the node's first mesh with the material's maps; null
// on failure, logged (the caller then ends the run through the error
// report).  The node and the material must outlive the pond.
std::unique_ptr<Pond> CreatePond(IDirect3DDevice8* device, GeomObject& node, Material& material,
                                 bool reflection, bool refraction);
