// DirectDrawCreateEx and the one IDirectDraw7 query the settings need.
#include "AdapterInfo.h"
#include "ComInterface.h"

#include <ddraw.h>

#include <SDL.h>

#include <algorithm>

namespace d3d8gl {
namespace {

// A minimal IDirectDraw7 that reports only a video-memory figure captured from the adapter info
// when it is created.
class DirectDraw final : public IDirectDraw7 {
public:
    explicit DirectDraw(uint64_t videoMemory) : m_videoMemory(videoMemory) {}

    HRESULT QueryInterface(REFIID riid, void** ppvObj) override {
        return QueryFor(this, riid, ppvObj, {IID_IDirectDraw7});
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
        const ULONG left = --m_refs;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    HRESULT GetAvailableVidMem(LPDDSCAPS2 caps, LPDWORD total, LPDWORD free) override {
        if (!caps) {
            return DDERR_INVALIDPARAMS;
        }
        // The figure is clamped to what a DWORD can hold, so 8 GiB is reported as 0xFFFFFFFF.
        // Total and free are always equal, and non-video memory reports zero.
        const DWORD bytes = (caps->dwCaps & DDSCAPS_VIDEOMEMORY)
                                ? DWORD(std::min<uint64_t>(m_videoMemory, 0xFFFFFFFFu))
                                : 0;
        if (total)
            *total = bytes;
        if (free)
            *free = bytes;
        return DD_OK;
    }

private:
    ~DirectDraw() override = default;
    ULONG m_refs = 1;
    uint64_t m_videoMemory;
};

} // namespace
} // namespace d3d8gl

HRESULT WINAPI DirectDrawCreateEx(GUID*, LPVOID* lplpDD, REFIID iid, IUnknown* pUnkOuter) {
    // Aggregation and any interface other than IDirectDraw7 are rejected before SDL is touched.
    if (!lplpDD || pUnkOuter || iid != IID_IDirectDraw7) {
        return DDERR_INVALIDPARAMS;
    }
    *lplpDD = nullptr;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return E_FAIL;
    }
    const d3d8gl::AdapterInfo& info = d3d8gl::QueryAdapterInfo();
    // SDL video is held only for the adapter query. The returned object keeps no SDL reference.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!info.valid) {
        return E_FAIL;
    }
    *lplpDD = static_cast<IDirectDraw7*>(new d3d8gl::DirectDraw(info.videoMemoryBytes));
    return DD_OK;
}
