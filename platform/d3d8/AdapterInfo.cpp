/*
 * Reads the GL renderer's identity and limits. QueryAdapterInfo makes a hidden window and context
 * once, lets ReadCurrentRenderer fill a static AdapterInfo from GL strings, the MESA renderer
 * query and the NVX memory extension, then restores the caller's context. Each figure is clamped
 * to a range the engine expects, and any that cannot be read keeps a default.
 */
#include "AdapterInfo.h"

#include "GlApi.h"
#include "GlContext.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace d3d8gl {
namespace {

constexpr uint64_t kMiB = 1024ull * 1024ull;
// Bigger figures are host memory seen through a software renderer or a modern
// card; the engine's 32-bit arithmetic expects sizes of its own era.
constexpr uint64_t kMaxReportedMemory = 2048 * kMiB;
constexpr uint64_t kDefaultMemory = 256 * kMiB;

// GLX_MESA_query_renderer and GL_NVX_gpu_memory_info constants.
constexpr int kGlxRendererVendorId = 0x8183;
constexpr int kGlxRendererDeviceId = 0x8184;
constexpr int kGlxRendererAccelerated = 0x8186;
constexpr int kGlxRendererVideoMemory = 0x8187;
constexpr GLenum kNvxTotalAvailableMemory = 0x9048;

std::string String(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

bool Contains(const std::string& text, const char* word) {
    return text.find(word) != std::string::npos;
}

// The first match in the order tested wins, and 0 means none matched; the renderer query below
// replaces this guess when it answers.
uint32_t VendorIdFromName(const std::string& vendor) {
    if (Contains(vendor, "NVIDIA"))
        return 0x10DE;
    if (Contains(vendor, "AMD") || Contains(vendor, "ATI"))
        return 0x1002;
    if (Contains(vendor, "Intel"))
        return 0x8086;
    return 0;
}

using QueryInteger = int (*)(int, unsigned int*);

// Null when the driver lacks the MESA query; both callers check before calling it.
QueryInteger RendererQuery() {
    return reinterpret_cast<QueryInteger>(
        SDL_GL_GetProcAddress("glXQueryCurrentRendererIntegerMESA"));
}

} // namespace

bool CurrentRendererIsAccelerated() {
    // Starts at 1 so that a missing query or a failed call counts as accelerated.
    unsigned int value = 1;
    if (QueryInteger query = RendererQuery()) {
        if (!query(kGlxRendererAccelerated, &value)) {
            value = 1;
        }
    }
    return value != 0;
}

void ReadCurrentRenderer(AdapterInfo& info) {
    info.renderer = String(GL_RENDERER);
    info.vendor = String(GL_VENDOR);
    info.version = String(GL_VERSION);
    info.vendorId = VendorIdFromName(info.vendor);

    QueryInteger query = RendererQuery();
    uint64_t memory = 0;
    if (query) {
        unsigned int value = 0;
        // 0xFFFFFFFF and 0 are not taken, so the name-based vendor id stays.
        if (query(kGlxRendererVendorId, &value) && value != 0xFFFFFFFFu && value != 0)
            info.vendorId = value;
        if (query(kGlxRendererDeviceId, &value) && value != 0xFFFFFFFFu)
            info.deviceId = value;
        // The query reports megabytes: 512 becomes 536870912 bytes.
        if (query(kGlxRendererVideoMemory, &value))
            memory = uint64_t(value) * kMiB;
    }
    if (memory == 0 && SDL_GL_ExtensionSupported("GL_NVX_gpu_memory_info")) {
        GLint kib = 0;
        glGetIntegerv(kNvxTotalAvailableMemory, &kib);
        // This extension reports KiB: 4194304 KiB is 4 GiB, which the cap below cuts to 2048 MiB;
        // a negative answer counts as 0.
        memory = uint64_t(std::max(kib, 0)) * 1024u;
    }
    // Clears errors left by the memory queries so the anisotropy check below sees only its own.
    ClearGlErrors();
    // Example: 8 GiB reported becomes 2048 MiB; nothing reported gives 256 MiB.
    info.videoMemoryBytes = memory ? std::min(memory, kMaxReportedMemory) : kDefaultMemory;

    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    // A limit of 16384 texels is reported as 4096, and one below 256 as 256.
    info.maxTextureSize = static_cast<uint32_t>(std::clamp(size, 256, 4096));
    GLfloat anisotropy = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &anisotropy);
    // An error here leaves the limit unknown, so no anisotropy is assumed.
    if (glGetError() != GL_NO_ERROR) {
        anisotropy = 1.0f;
    }
    info.maxAnisotropy = static_cast<uint32_t>(std::clamp(anisotropy, 1.0f, 16.0f));
    info.valid = true;
}

const AdapterInfo& QueryAdapterInfo() {
    static AdapterInfo info;
    static bool queried = false;
    if (queried) {
        return info;
    }
    // Set before querying, so a failure is not retried and later calls return the info with valid
    // still false.
    queried = true;
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    // The 16x16 hidden window exists only to host a context.
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window) {
        std::string error;
        if (SDL_GLContext context = CreateCoreContext(window, error)) {
            ReadCurrentRenderer(info);
            // The context is released from the window before it is deleted and the window
            // destroyed.
            SDL_GL_MakeCurrent(window, nullptr);
            SDL_GL_DeleteContext(context);
        }
        SDL_DestroyWindow(window);
    }
    // If no context was current before, none is current afterwards.
    if (previousContext) {
        SDL_GL_MakeCurrent(previousWindow, previousContext);
    }
    return info;
}

} // namespace d3d8gl
