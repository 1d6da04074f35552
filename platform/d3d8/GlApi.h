// The OpenGL core-profile entry points, declared by Mesa's glcorearb.h and
// resolved by the GL dispatch library the target links.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>

namespace d3d8gl {

// Forgets errors raised by earlier calls, so that the next glGetError tells
// about the calls that follow.
inline void ClearGlErrors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}

} // namespace d3d8gl
