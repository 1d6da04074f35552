// What materials and texture maps need from the scene that loads them: the
// device, the texture cache keyed by (image name, map kind) and the image
// records of the scene file.  Scene implements it; tests use a small fake.
#pragma once

#include <d3d8.h>

#include <optional>
#include <span>
#include <string>

class MaterialContext {
public:
    virtual ~MaterialContext() = default;

    virtual IDirect3DDevice8* Device() = 0;
    // The texture cached under (image name, kind), or null.  No reference is
    // added: the cache keeps its own until the scene is released.
    virtual IDirect3DTexture8* FindTexture(const std::string& imageName, DWORD kind) = 0;
    // Enters a texture created for (image name, kind); the cache takes over
    // the creation reference.
    virtual void AddTexture(const std::string& imageName, DWORD kind,
                            IDirect3DTexture8* texture) = 0;
    // The bytes of the "BMP" record of that name, valid while the scene file
    // is open; none when the record is absent or unreadable.
    virtual std::optional<std::span<const BYTE>> ImageRecord(const std::string& imageName) = 0;
    // Whether that image may become a texture of width × height (as the slot
    // asks, before the device's limits): false, with a log line, for an image
    // the device can't hold or one past what the file may decode to.
    virtual bool AdmitImage(const std::string& /*imageName*/, std::span<const BYTE> /*image*/,
                            UINT /*width*/, UINT /*height*/) {
        return true;
    }
};
