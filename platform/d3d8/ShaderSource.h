// GLSL generated from a program key: one vertex and one fragment shader per
// combination of fixed-function state.
#pragma once

#include "FixedFunctionKeys.h"

#include <string>

namespace d3d8gl {

std::string VertexShaderSource(const ProgramKey& key);
std::string FragmentShaderSource(const ProgramKey& key);

// Vertex attribute locations of the FVF elements.
enum AttributeLocation : unsigned {
    kAttribPosition = 0,
    kAttribNormal = 1,
    kAttribDiffuse = 2,
    kAttribSpecular = 3,
    kAttribTexCoord0 = 4, // sets 0..7 follow
};

// The fragment constants, shared by both stages (fog is computed per vertex).
inline constexpr const char* kFragmentBlockGlsl =
    "layout(std140, binding = 2) uniform FragmentBlock {\n"
    "    vec4 uTextureFactor;\n"
    "    vec4 uAlphaRef;\n"
    "    vec4 uFogColor;\n"
    "    vec4 uFogParams;\n"
    "};\n";

} // namespace d3d8gl
