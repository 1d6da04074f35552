/*
 * Implements the base texture map, which holds reference-counted texture frames and loads them
 * from a slot record through the material context's texture cache. Read finds or creates each
 * frame's texture; CreateTexture picks a device format, decodes the image, then runs the subclass
 * hook and the mip-chain builder. Apply sets a stage's address modes and animated texture
 * transform. Frame choice and the transform both measure time from TextureSettings::CurrentTime
 * against the start times that StartFrameAnimation and StartTextureTransform record. Copies share
 * the same texture objects, and each copy holds its own reference.
 */
#include "Engine/GeomEngine/TexMap.h"

#include "Engine/GeomEngine/MaterialContext.h"
#include "Engine/GeomEngine/MipChain.h"
#include "Engine/GeomEngine/TextureSettings.h"
#include "storage/ProcessLog.h"
#include "storage/WriteLog.h"

#include <d3dx8.h>

#include <cmath>
#include <cstdint>

namespace {

const TextureTransformParameters kIdentityTransform{};

} // namespace

// Members start at their defaults, then the assignment takes references on the other map's frames.
TexMap::TexMap(const TexMap& other) {
    *this = other;
}

TexMap& TexMap::operator=(const TexMap& other) {
    if (this == &other)
        return *this;
    // References are taken before the old frames are released, so a texture held by both maps
    // never drops to zero in between.
    for (IDirect3DTexture8* texture : other.m_Frames)
        texture->AddRef();
    ReleaseFrames();
    m_TexCoordIndex = other.m_TexCoordIndex;
    m_Frames = other.m_Frames;
    m_FrameStart = other.m_FrameStart;
    m_FrameRate = other.m_FrameRate;
    m_Flags = other.m_Flags;
    m_AddressU = other.m_AddressU;
    m_AddressV = other.m_AddressV;
    m_TransformStart = other.m_TransformStart;
    m_Parameters = other.m_Parameters;
    m_Evaluated = other.m_Evaluated;
    m_TextureMatrix = other.m_TextureMatrix;
    return *this;
}

TexMap::~TexMap() {
    ReleaseFrames();
}

void TexMap::ReleaseFrames() {
    for (IDirect3DTexture8* texture : m_Frames)
        texture->Release();
    m_Frames.clear();
}

void TexMap::Apply(IDirect3DDevice8* device, DWORD stage) {
    device->SetTextureStageState(stage, D3DTSS_ADDRESSU, m_AddressU);
    device->SetTextureStageState(stage, D3DTSS_ADDRESSV, m_AddressV);
    if (m_Frames.empty())
        return;
    // A transform started when the clock read zero or less counts as not started, and the stage's
    // transform is switched off. With no frames, the earlier return leaves the transform state
    // untouched.
    if (!(m_TransformStart > 0)) {
        device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        return;
    }

    // Example: started at 3 s, now 5 s, a rotationSpeed of 0.5 gives x = 2 and an angle of 1
    // radian, and a scroll of 0.25 per second gives a translation of 0.5.
    const float x = TextureSettings::CurrentTime - m_TransformStart;
    const float angle = x * m_Parameters.rotationSpeed;
    m_Evaluated = {angle,
                   m_Parameters.centreU,
                   m_Parameters.centreV,
                   x * m_Parameters.scrollU,
                   x * m_Parameters.scrollV,
                   m_Parameters.scaleU,
                   m_Parameters.scaleV};

    const D3DXVECTOR3 scaling(m_Evaluated.scaleU, m_Evaluated.scaleV, 0.0f);
    const D3DXVECTOR3 centre(m_Evaluated.centreU, m_Evaluated.centreV, 0.0f);
    const D3DXQUATERNION rotation(0.0f, 0.0f, std::sin(angle / 2), std::cos(angle / 2));
    const D3DXVECTOR3 translation(m_Evaluated.scrollU, m_Evaluated.scrollV, 0.0f);
    D3DXMATRIX matrix;
    D3DXMatrixTransformation(&matrix, nullptr, nullptr, &scaling, &centre, &rotation, &translation);
    // Two-component coordinates enter as (u, v, 1, 0): the translation must sit
    // in the third row, kept small so the coordinates keep their precision.
    matrix._31 = std::fmod(matrix._41, 2.0f);
    // Example: a translation of 5.3 becomes 1.3 and -3.5 becomes -1.5; fmod keeps the sign and
    // changes the offset only by multiples of 2, which are whole repeats of the texture in wrap
    // mode.
    matrix._32 = std::fmod(matrix._42, 2.0f);
    m_TextureMatrix = matrix;

    device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + stage),
                         &m_TextureMatrix);
}

IDirect3DTexture8* TexMap::CreateTexture(IDirect3DDevice8* device,
                                         std::optional<std::span<const BYTE>> image, UINT width,
                                         UINT height, const std::string& /*imageName*/) {
    // The format check comes first, so a missing format is logged even when there is no image; a
    // missing image returns null without a log line.
    const D3DFORMAT format = ChooseTextureFormat(device, Formats());
    if (format == D3DFMT_UNKNOWN) {
        WriteErrorSite(g_Log, kLogSource, NoFormatLine());
        return nullptr;
    }
    if (!image)
        return nullptr;

    // The chain is left empty here and built once level 0 holds its final
    // alpha: filtering before the alpha pass would leave the lower levels
    // opaque.
    const bool mipMapped = MipMapped();
    IDirect3DTexture8* texture = nullptr;
    // With mip maps on, 0 levels asks D3DX for a full chain but the mip filter is none, so the
    // lower levels stay unfilled until BuildMipChain. With mip maps off, there is one level and
    // the default mip filter.
    const HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(
        device, image->data(), static_cast<UINT>(image->size()), width, height, mipMapped ? 0 : 1,
        0, format, D3DPOOL_MANAGED, TextureSettings::TextureFilter,
        mipMapped ? D3DX_FILTER_NONE : D3DX_DEFAULT, 0, nullptr, nullptr, &texture);
    if (FAILED(hr) || !texture) {
        char text[100] = {};
        D3DXGetErrorString(hr, text, sizeof(text));
        WriteErrorSite(g_Log, kLogSource, CreateFailedLine());
        WriteLog(g_Log, "Error: %s\n", text);
        return nullptr;
    }
    // AfterCreate runs before BuildMipChain so that a subclass's changes to level 0 are carried
    // down the chain.
    AfterCreate(texture);
    BuildMipChain(texture);
    return texture;
}

bool TexMap::MipMapped() const {
    return TextureSettings::MipMaps;
}

UINT TexMap::CurrentFrameIndex() const {
    if (m_FrameRate == 0 || m_Frames.empty())
        return 0;
    const double counted =
        static_cast<double>(TextureSettings::CurrentTime - m_FrameStart) * m_FrameRate;
    // The mask keeps the count non-negative before the modulo. Elapsed 2.5 s at 10 frames per
    // second gives 25, so 4 frames show frame 1. A clock 0.3 s behind the start gives -3, masked
    // to 65533, which is also frame 1.
    const auto frame = static_cast<std::int64_t>(counted) & 0xFFFF;
    return static_cast<UINT>(frame % static_cast<std::int64_t>(m_Frames.size()));
}

void TexMap::StartFrameAnimation(DWORD frameRate) {
    m_FrameStart = TextureSettings::CurrentTime;
    m_FrameRate = frameRate;
}

void TexMap::SetFrameStart(float seconds) {
    m_FrameStart = seconds;
}

void TexMap::StartTextureTransform(const TextureTransformParameters& parameters) {
    m_TransformStart = TextureSettings::CurrentTime;
    m_Parameters = parameters;
    m_Evaluated = kIdentityTransform;
}

void TexMap::AddTexture(IDirect3DTexture8* texture) {
    texture->AddRef();
    m_Frames.push_back(texture);
}

void TexMap::FinishLoading(IDirect3DDevice8* /*device*/) {}

void TexMap::Preload() {
    for (IDirect3DTexture8* frame : m_Frames)
        frame->PreLoad();
}

void TexMap::SetMapAlpha(BYTE /*alpha*/) {}

BYTE TexMap::GetMapAlpha() const {
    return 255;
}

void TexMap::Read(const TextureSlotRecord& slot, MaterialContext& context) {
    m_Flags = slot.flags;
    m_TexCoordIndex = slot.texcoordIndex;
    m_AddressU = slot.AddressU();
    m_AddressV = slot.AddressV();
    IDirect3DDevice8* device = context.Device();
    for (const TextureFrameRecord& frame : slot.frames) {
        UINT width = frame.width;
        UINT height = frame.height;
        // The hook may change width and height before admission and creation use them.
        if (TextureSettings::ImageSizeHook)
            TextureSettings::ImageSizeHook(frame.imageName, width, height);
        // A texture already cached under this name and kind is reused; only a miss decodes the
        // image.
        IDirect3DTexture8* texture = context.FindTexture(frame.imageName, Kind());
        if (!texture) {
            const std::optional<std::span<const BYTE>> image = context.ImageRecord(frame.imageName);
            // A frame that the context refuses is skipped. An absent image still reaches
            // CreateTexture, which returns null, so that frame is skipped as well.
            if (image && !context.AdmitImage(frame.imageName, *image, width, height))
                continue;
            texture = CreateTexture(device, image, width, height, frame.imageName);
            if (!texture)
                continue;
            // A new texture enters the context's cache before AddTexture takes this map's own
            // reference on it.
            context.AddTexture(frame.imageName, Kind(), texture);
        }
        AddTexture(texture);
    }
    // Runs once after the whole slot, even when every frame was skipped.
    FinishLoading(device);
}

IDirect3DTexture8* TexMap::CurrentTexture() const {
    if (m_Frames.empty())
        return nullptr;
    return m_Frames[CurrentFrameIndex()];
}

IDirect3DTexture8* TexMap::FirstImage() const {
    return m_Frames.empty() ? nullptr : m_Frames.front();
}
