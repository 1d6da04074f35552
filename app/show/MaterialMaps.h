// Picking one texture map of a material by its slot, for the texture
// animations that the show starts and retunes.
#pragma once

#include "Engine/GeomEngine/Material.h"
#include "Engine/GeomEngine/SceneRecords.h"

inline TexMap& MapOf(Material& material, MapSlot slot) {
    switch (slot) {
    case MapSlot::Environment:
        return material.Environment();
    case MapSlot::Alpha:
        return material.Alpha();
    case MapSlot::Light:
        return material.Light();
    case MapSlot::DiffuseAlpha:
        return material.DiffuseAlpha();
    case MapSlot::EnvironmentAlpha:
        return material.EnvironmentAlpha();
    case MapSlot::Diffuse:
        break;
    }
    return material.Diffuse();
}

// A scroll of (u, v) per second with no rotation and unit scale.
inline TextureTransformParameters ScrollTransform(float u, float v) {
    TextureTransformParameters parameters;
    parameters.scrollU = u;
    parameters.scrollV = v;
    return parameters;
}
