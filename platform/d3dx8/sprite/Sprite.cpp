// ID3DXSprite: a texture rectangle drawn as one pre-transformed quad.
#include <d3dx8.h>

#include <memory>
#include <new>

#include "platform/d3dx8/core/ComObject.h"
#include "platform/d3dx8/core/SavedStates.h"

namespace d3dx {

namespace {

// Positions are pre-transformed (XYZRHW), so the device does no vertex transformation. The Vertex
// field order below must match this FVF.
constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct Vertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};

// The device is held with its own reference. Between Begin and End, one SavedStates object
// (batch_) is shared by every draw. Outside a Begin/End pair, each DrawTransform call creates and
// destroys its own.
class Sprite final : public ComObject<ID3DXSprite> {
public:
    explicit Sprite(IDirect3DDevice8* device) : device_(device) {
        device_->AddRef();
        // The caps are read once here and passed to every SetScreenSpaceStates call.
        device_->GetDeviceCaps(&caps_);
    }

    HRESULT GetDevice(IDirect3DDevice8** ppDevice) override {
        if (!ppDevice)
            return D3DERR_INVALIDCALL;
        // The caller receives its own reference and must Release it.
        device_->AddRef();
        *ppDevice = device_;
        return S_OK;
    }

    HRESULT Begin() override {
        // A second Begin without an End returns S_OK and leaves the existing batch_ in place.
        if (!batch_) {
            batch_ = std::make_unique<SavedStates>(device_);
            SetScreenSpaceStates(*batch_, caps_, nullptr, D3DTEXF_LINEAR, kFvf);
        }
        return S_OK;
    }

    HRESULT End() override {
        // End without a matching Begin fails; End destroys the SavedStates created by Begin.
        if (!batch_)
            return D3DERR_INVALIDCALL;
        batch_.reset();
        return S_OK;
    }

    // The object holds only the device pointer, the caps and batch_, so there is nothing to
    // release or recreate on device loss.
    HRESULT OnLostDevice() override { return S_OK; }
    HRESULT OnResetDevice() override { return S_OK; }

    HRESULT Draw(IDirect3DTexture8* pSrcTexture, const RECT* pSrcRect, const D3DXVECTOR2* pScaling,
                 const D3DXVECTOR2* pRotationCenter, FLOAT Rotation,
                 const D3DXVECTOR2* pTranslation, D3DCOLOR Color) override {
        D3DXMATRIX transform;
        // Scaling is about the origin, because the scaling centre is null. Rotation is about
        // pRotationCenter, and the translation is applied last.
        D3DXMatrixTransformation2D(&transform, nullptr, 0.0f, pScaling, pRotationCenter, Rotation,
                                   pTranslation);
        return DrawTransform(pSrcTexture, pSrcRect, &transform, Color);
    }

    HRESULT DrawTransform(IDirect3DTexture8* pSrcTexture, const RECT* pSrcRect,
                          const D3DXMATRIX* pTransform, D3DCOLOR Color) override {
        if (!pSrcTexture || !pTransform)
            return D3DERR_INVALIDCALL;
        D3DSURFACE_DESC desc;
        HRESULT hr = pSrcTexture->GetLevelDesc(0, &desc);
        if (FAILED(hr))
            return hr;
        // A null rectangle means the whole of level 0. Texture coordinates are the rectangle
        // divided by the level-0 size. Example: on a 256-wide texture, left 64 and right 128 give
        // u0 0.25, u1 0.5 and w 64.
        const RECT source = pSrcRect ? *pSrcRect : RECT{0, 0, LONG(desc.Width), LONG(desc.Height)};
        const float w = float(source.right - source.left), h = float(source.bottom - source.top);
        const float u0 = float(source.left) / float(desc.Width);
        const float v0 = float(source.top) / float(desc.Height);
        const float u1 = float(source.right) / float(desc.Width);
        const float v1 = float(source.bottom) / float(desc.Height);

        const auto corner = [&](float x, float y, float u, float v) {
            D3DXVECTOR3 p(x, y, 0.0f);
            D3DXVec3TransformCoord(&p, &p, pTransform);
            // Pixel centres lie on integer coordinates.
            return Vertex{p.x - 0.5f, p.y - 0.5f, 0.0f, 1.0f, Color, u, v};
        };
        // The corner order top-left, top-right, bottom-left, bottom-right makes a triangle strip
        // of two triangles covering the quad.
        const Vertex quad[4] = {corner(0, 0, u0, v0), corner(w, 0, u1, v0), corner(0, h, u0, v1),
                                corner(w, h, u1, v1)};

        std::unique_ptr<SavedStates> own;
        SavedStates* states = batch_.get();
        // Outside Begin/End, `own` sets the screen-space states for this one call and is destroyed
        // on return. Inside a batch, only texture stage 0 is changed.
        if (!states) {
            own = std::make_unique<SavedStates>(device_);
            SetScreenSpaceStates(*own, caps_, pSrcTexture, D3DTEXF_LINEAR, kFvf);
        } else {
            states->texture(0, pSrcTexture);
        }
        return device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
    }

private:
    ~Sprite() override {
        // batch_ is released before the device reference, because SavedStates was built from
        // device_.
        batch_.reset();
        device_->Release();
    }

    IDirect3DDevice8* device_;
    D3DCAPS8 caps_{};
    std::unique_ptr<SavedStates> batch_;
};

} // namespace

} // namespace d3dx

HRESULT WINAPI D3DXCreateSprite(IDirect3DDevice8* pDevice, ID3DXSprite** ppSprite) {
    if (!pDevice || !ppSprite)
        return D3DERR_INVALIDCALL;
    *ppSprite = new (std::nothrow) d3dx::Sprite(pDevice);
    // Null arguments give D3DERR_INVALIDCALL; a failed allocation gives E_OUTOFMEMORY.
    return *ppSprite ? S_OK : E_OUTOFMEMORY;
}
