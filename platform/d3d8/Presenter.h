// Shows the off-screen back buffer in the window: scaled to the window's size
// and passed through the gamma ramp, which is a 256-entry lookup texture.
#pragma once

#include "GlApi.h"

#include <d3d8types.h>

namespace d3d8gl {

class GlStateCache;

class Presenter {
public:
    Presenter();
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    bool valid() const { return m_program != 0; }
    void setRamp(const D3DGAMMARAMP& ramp);
    // Draws the back-buffer texture over a framebuffer of the window's size
    // (0: the window's own) whose row 0 is the bottom of the picture. Leaves
    // the samplers of units 0 and 1 for the caller to restore.
    void draw(GlStateCache& cache, GLuint target, GLuint backBuffer, int windowWidth,
              int windowHeight);

private:
    GLuint m_program = 0;
    GLint m_windowSizeLocation = -1;
    GLuint m_vao = 0;
    GLuint m_ramp = 0;
    GLuint m_sampler = 0;
};

} // namespace d3d8gl
