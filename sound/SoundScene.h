// What the show's sounds need from the main scene.
#pragma once

#include <d3d8types.h>

class SoundScene {
public:
    virtual ~SoundScene() = default;
    // The world position (translation of the world matrix) of the named node of
    // the main scene; false when there is no such node.
    virtual bool FindNodePosition(const char* name, D3DVECTOR* position) = 0;
    // The main scene's camera applies its transforms to the device.
    virtual void ApplyCameraTransforms() = 0;
};
