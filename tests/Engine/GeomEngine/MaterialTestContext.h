// A scene stand-in for material and texture-map tests: a recording device, a
// texture cache keyed like the scene's, and JPEG image records by name.  It
// resets the process-wide texture state on construction and releases what
// it holds (cube cache included) on destruction.
#pragma once

#include "Engine/Effects/EffectClass.h"
#include "Engine/GeomEngine/CubeMapCache.h"
#include "Engine/GeomEngine/MaterialContext.h"
#include "Engine/GeomEngine/TextureFormats.h"
#include "Engine/GeomEngine/TextureSettings.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/RecordingDevice.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// Implements the MaterialContext lookups over in-memory maps. Textures are cached by the pair of
// image name and kind, so one image loaded for two kinds gives two textures.
class MaterialTestContext final : public MaterialContext {
public:
    explicit MaterialTestContext(
        const testsupport::DeviceConfig& config = testsupport::DeviceConfig::Full())
        : m_Device(config) {
        // Each process-wide texture setting is reset here, so a test that changes one, such as
        // LightmapSwitch or CurrentTime, does not carry the change into the next context.
        ResetAdapterDisplayFormat();
        TextureSettings::TextureFilter = D3DX_FILTER_TRIANGLE;
        TextureSettings::ImageSizeHook = nullptr;
        TextureSettings::ColorKeyThreshold = 5.0f;
        TextureSettings::LightmapSwitch = true;
        TextureSettings::MipMaps = true;
        TextureSettings::CurrentTime = 0.0f;
    }
    ~MaterialTestContext() override {
        // The cube cache is cleared before the cached 2D textures are released. The adapter format
        // is reset so the next test starts from the default.
        CubeMapCache::Clear();
        for (auto& entry : m_Textures)
            entry.second->Release();
        ResetAdapterDisplayFormat();
    }

    testsupport::RecordingDevice& device() { return m_Device; }

    // A solid-colour image record.
    void addImage(const std::string& name, UINT width, UINT height, BYTE red, BYTE green,
                  BYTE blue) {
        // Adding an existing name replaces its bytes, which invalidates any span ImageRecord
        // returned for the old ones.
        m_Images[name] = testsupport::SolidJpeg(width, height, red, green, blue);
    }
    void addImageBytes(const std::string& name, std::vector<uint8_t> bytes) {
        m_Images[name] = std::move(bytes);
    }
    // The number of (image, kind) pairs loaded so far. Tests use it to show whether a slot's image
    // was ever loaded.
    size_t cachedTextures() const { return m_Textures.size(); }

    IDirect3DDevice8* Device() override { return &m_Device; }
    // Returns nullptr on a miss, which is how the material knows it must load the image itself.
    IDirect3DTexture8* FindTexture(const std::string& imageName, DWORD kind) override {
        const auto found = m_Textures.find({imageName, kind});
        return found == m_Textures.end() ? nullptr : found->second;
    }
    void AddTexture(const std::string& imageName, DWORD kind, IDirect3DTexture8* texture) override {
        m_Textures[{imageName, kind}] = texture;
    }
    // The span points into the stored vector without copying. It is valid only while that entry is
    // neither replaced nor the context destroyed.
    std::optional<std::span<const BYTE>> ImageRecord(const std::string& imageName) override {
        const auto found = m_Images.find(imageName);
        if (found == m_Images.end())
            return std::nullopt;
        return std::span<const BYTE>(found->second.data(), found->second.size());
    }

private:
    testsupport::RecordingDevice m_Device;
    std::map<std::pair<std::string, DWORD>, IDirect3DTexture8*> m_Textures;
    std::map<std::string, std::vector<uint8_t>> m_Images;
};

// A slot record of one or more frames of the given size.
inline TextureSlotRecord MakeSlot(MapSlot slot, std::vector<std::string> images, WORD flags = 0,
                                  WORD texcoordIndex = 0, DWORD width = 8, DWORD height = 8) {
    // Every frame gets the same width and height. Images are taken by value and moved into the
    // frames.
    TextureSlotRecord record;
    record.slot = slot;
    record.flags = flags;
    record.texcoordIndex = texcoordIndex;
    for (std::string& image : images)
        record.frames.push_back({std::move(image), width, height});
    return record;
}
