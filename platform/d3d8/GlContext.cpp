/*
 * Creates the device's OpenGL 4.5 core-profile context through SDL and makes it current, refusing
 * windows not flagged for OpenGL.
 */
#include "GlContext.h"

namespace d3d8gl {

SDL_GLContext CreateCoreContext(SDL_Window* window, std::string& error) {
    if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) {
        error = "the window was not created for OpenGL";
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    // With sharing off, the context gets its own object names rather than sharing those of
    // whichever context is current.
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("OpenGL 4.5 core profile unavailable: ") + SDL_GetError();
        return nullptr;
    }
    // A context that cannot be made current is deleted before returning.
    if (SDL_GL_MakeCurrent(window, context) != 0) {
        error = SDL_GetError();
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    return context;
}

} // namespace d3d8gl
