/*
 * Builds the GLSL 4.50 source of a vertex shader from the vertex part of a ProgramKey, as one
 * string made of appended snippets. VertexShaderSource writes the inputs, uniform blocks and
 * outputs, then a main that computes the position and the camera-space `eye` and `normal`.
 * ColourCode (with LightCode), TexCoordCode and FogCode then append code that reads those two
 * variables, so they must come after them in main. Each helper only tests key fields and returns
 * text; nothing is shared between calls.
 */
#include "ShaderSource.h"

#include <string>

namespace d3d8gl {
namespace {

// These declarations must match the C++ structs in UniformBlocks.h member for member, in std140
// layout. The bindings 0, 1 and 3 are the enum's values. The seven Light vectors follow
// LightBlock's order, and uTexMatrix's length must equal the struct's texture array. Binding 2,
// the fragment block, is appended separately from kFragmentBlockGlsl.
const char* kBlocks =
    "layout(std140, binding = 0) uniform TransformBlock {\n"
    "    mat4 uWorldView;\n"
    "    mat4 uProjection;\n"
    "    mat4 uNormalMatrix;\n"
    "    mat4 uTexMatrix[8];\n"
    "    vec4 uPosFixup;\n"
    "    vec4 uViewport;\n"
    "};\n"
    "struct Light {\n"
    "    vec4 diffuse, specular, ambient, position, direction, attenuation, spot;\n"
    "};\n"
    "layout(std140, binding = 1) uniform LightingBlock {\n"
    "    vec4 uAmbient;\n"
    "    Light uLights[8];\n"
    "};\n"
    "layout(std140, binding = 3) uniform MaterialBlock {\n"
    "    vec4 uMatDiffuse, uMatAmbient, uMatSpecular, uMatEmissive, uMatPower;\n"
    "};\n";

std::string N(int i) {
    return std::to_string(i);
}

// Chooses where a material colour comes from. D3DMCS_COLOR1 reads the vertex diffuse attribute and
// D3DMCS_COLOR2 the vertex specular attribute; any other value uses the named material uniform.
std::string Source(uint8_t source, const char* material) {
    if (source == D3DMCS_COLOR1)
        return "aDiffuse";
    if (source == D3DMCS_COLOR2)
        return "aSpecular";
    return material;
}

// One light's contribution, accumulated into lAmb, lDif and lSpe.
std::string LightCode(const VertexKey& k, int i) {
    // Each light goes into its own brace block, so the locals L, att and d can repeat for every
    // light without clashing. A directional light uses the reversed direction and keeps att = 1.
    // For other lights att = 1 / (c + l·dist + q·dist²), floored against division by zero, and 0
    // beyond the range in position.w. For example, attenuation (1, 0.5, 0) at dist 2 gives den = 2
    // and att = 0.5.
    const std::string l = "uLights[" + N(i) + "]";
    std::string s = "    {\n        vec3 L; float att = 1.0;\n";
    if (k.lightTypes[i] == D3DLIGHT_DIRECTIONAL) {
        s += "        L = -" + l + ".direction.xyz;\n";
    } else {
        s += "        vec3 d = " + l +
             ".position.xyz - eye.xyz;\n"
             "        float dist = length(d);\n"
             "        L = dist > 0.0 ? d / dist : vec3(0.0, 0.0, -1.0);\n"
             "        float den = dot(" +
             l +
             ".attenuation.xyz, vec3(1.0, dist, dist * dist));\n"
             "        att = dist <= " +
             l + ".position.w ? 1.0 / max(den, 1e-20) : 0.0;\n";
        // rho is the cosine between the spot axis and the light-to-vertex direction. At or above
        // inner the light is full and at or below outer it is zero; between them it is raised to
        // the falloff in direction.w. With inner 0.9, outer 0.7, rho 0.8 and falloff 1, the factor
        // is 0.5.
        if (k.lightTypes[i] == D3DLIGHT_SPOT) {
            s += "        float rho = dot(-L, " + l +
                 ".direction.xyz);\n"
                 "        float inner = " +
                 l + ".spot.x, outer = " + l +
                 ".spot.y;\n"
                 "        float spotFactor = rho > inner ? 1.0 : (rho <= outer ? 0.0 :\n"
                 "            pow(clamp((rho - outer) / max(inner - outer, 1e-20), 0.0, 1.0), " +
                 l +
                 ".direction.w));\n"
                 "        att *= spotFactor;\n";
        }
    }
    // Ambient is added whatever the facing. Diffuse and specular only count when the normal faces
    // the light (ndl > 0).
    s += "        lAmb += " + l +
         ".ambient.rgb * att;\n"
         "        float ndl = dot(normal, L);\n"
         "        if (ndl > 0.0) {\n"
         "            lDif += " +
         l + ".diffuse.rgb * (ndl * att);\n";
    // This is the Blinn half-vector term. It uses viewDir, which ColourCode declares only when
    // k.specular is set, so the two conditions must stay the same.
    if (k.specular) {
        s += "            vec3 H = normalize(viewDir + L);\n"
             "            float ndh = dot(normal, H);\n"
             "            if (ndh > 0.0) lSpe += " +
             l + ".specular.rgb * (pow(ndh, uMatPower.x) * att);\n";
    }
    s += "        }\n    }\n";
    return s;
}

// Without lighting, the colours pass through from the vertex, or default to white diffuse and
// black specular. With lighting the diffuse is clamp(emissive + ambient·(global ambient + lAmb) +
// diffuse·lDif), and its alpha comes from the diffuse source.
std::string ColourCode(const VertexKey& k) {
    if (!k.lighting) {
        std::string s = "    vDiffuse = ";
        s += k.hasDiffuse ? "aDiffuse;\n" : "vec4(1.0);\n";
        s += "    vSpecular = ";
        s += k.hasSpecular ? "aSpecular;\n" : "vec4(0.0);\n";
        return s;
    }
    std::string s = "    vec3 lAmb = vec3(0.0), lDif = vec3(0.0), lSpe = vec3(0.0);\n";
    // viewDir is declared before the lights' code, which reads it. A local viewer uses the
    // direction from the vertex to the eye; otherwise the direction is fixed at (0, 0, -1).
    if (k.specular) {
        s += k.localViewer ? "    vec3 viewDir = normalize(-eye.xyz);\n"
                           : "    vec3 viewDir = vec3(0.0, 0.0, -1.0);\n";
    }
    // Light slot i is uLights[i], which FillLighting packs with the enabled lights in index order.
    // k.lightTypes must be listed in that same order.
    for (int i = 0; i < k.lightCount; ++i) {
        s += LightCode(k, i);
    }
    // difSrc is kept in a variable because both its rgb and its alpha are used below.
    const std::string dif = Source(k.diffuseSource, "uMatDiffuse");
    s += "    vec4 difSrc = " + dif + ";\n";
    s += "    vDiffuse = vec4(clamp(" + Source(k.emissiveSource, "uMatEmissive") + ".rgb + " +
         Source(k.ambientSource, "uMatAmbient") +
         ".rgb * (uAmbient.rgb + lAmb) + difSrc.rgb * lDif, 0.0, 1.0), difSrc.a);\n";
    if (k.specular) {
        s += "    vec4 speSrc = " + Source(k.specularSource, "uMatSpecular") +
             ";\n"
             "    vSpecular = vec4(clamp(speSrc.rgb * lSpe, 0.0, 1.0), speSrc.a);\n";
    } else {
        s += "    vSpecular = vec4(0.0);\n";
    }
    return s;
}

// Widens a coordinate set to a vec4 by putting 1.0 after the last supplied component and zeros
// after it. For example, a 2-D aTex1 becomes vec4(aTex1.xy, 1.0, 0.0). A set at or above texCount,
// which has no declared attribute, gives (0, 0, 0, 1).
std::string PassThrough(const VertexKey& k, int set) {
    if (set >= k.texCount) {
        return "vec4(0.0, 0.0, 0.0, 1.0)";
    }
    const std::string a = "aTex" + N(set);
    switch (k.texDimension[set]) {
    case 1:
        return "vec4(" + a + ".x, 1.0, 0.0, 0.0)";
    case 2:
        return "vec4(" + a + ".xy, 1.0, 0.0)";
    case 3:
        return "vec4(" + a + ".xyz, 1.0)";
    default:
        return a;
    }
}

// Generation 1 feeds the camera-space normal, 2 the camera-space position and 3 a reflection
// vector. Any other value feeds the coordinate set named by coordIndex. The matrix is picked by
// stage, not by coordinate set.
std::string TexCoordCode(const VertexKey& k, int stage) {
    const VertexKey::Stage& st = k.stages[stage];
    std::string input;
    switch (st.generation) {
    case 1:
        input = "vec4(normal, 1.0)";
        break;
    case 2:
        input = "vec4(eye.xyz, 1.0)";
        break;
    case 3:
        // The incident vector is the vertex direction from the eye for a local viewer, and a
        // constant (0, 0, 1) otherwise.
        input = std::string("vec4(reflect(") +
                (k.localViewer ? "normalize(eye.xyz)" : "vec3(0.0, 0.0, 1.0)") +
                ", safeNormalize(normal)), 1.0)";
        break;
    default:
        input = PassThrough(k, st.coordIndex);
        break;
    }
    if (st.transformCount) {
        return "    vTex" + N(stage) + " = uTexMatrix[" + N(stage) + "] * " + input + ";\n";
    }
    return "    vTex" + N(stage) + " = " + input + ";\n";
}

// With fogDepthOut, vFog carries a raw depth rather than a factor. With no vertex fog mode the
// factor is 1, meaning no fog. Otherwise fogDist is the range or |z|; linear fog with start 10 and
// end 50 at distance 30 gives (50 - 30) / 40 = 0.5. The result is clamped to 0..1.
std::string FogCode(const VertexKey& k) {
    if (k.fogDepthOut) {
        return k.transformed ? "    vFog = aPosition.z;\n" : "    vFog = eye.z;\n";
    }
    if (!k.fogVertexMode) {
        return "    vFog = 1.0;\n";
    }
    std::string s =
        k.fogRange ? "    float fogDist = length(eye.xyz);\n" : "    float fogDist = abs(eye.z);\n";
    switch (k.fogVertexMode) {
    case D3DFOG_EXP:
        s += "    vFog = exp(-fogDist * uFogParams.z);\n";
        break;
    case D3DFOG_EXP2:
        s += "    vFog = exp(-(fogDist * uFogParams.z) * (fogDist * uFogParams.z));\n";
        break;
    default:
        s += "    vFog = (uFogParams.y - fogDist) / max(uFogParams.y - uFogParams.x, 1e-20);\n";
        break;
    }
    s += "    vFog = clamp(vFog, 0.0, 1.0);\n";
    return s;
}

} // namespace

// The attribute locations 0 to 3, and kAttribTexCoord0 + i for the coordinate sets, must match the
// vertex input setup. vTexN is written only for used stages, and the `flat` qualifier applies to
// the colours only.
std::string VertexShaderSource(const ProgramKey& key) {
    const VertexKey& k = key.vertex;
    const std::string interp = k.flat ? "flat " : "";
    std::string s = "#version 450 core\n";
    s += "layout(location = 0) in vec4 aPosition;\n";
    if (k.hasNormal)
        s += "layout(location = 1) in vec3 aNormal;\n";
    if (k.hasDiffuse)
        s += "layout(location = 2) in vec4 aDiffuse;\n";
    if (k.hasSpecular)
        s += "layout(location = 3) in vec4 aSpecular;\n";
    for (int i = 0; i < k.texCount; ++i) {
        s += "layout(location = " + N(kAttribTexCoord0 + i) + ") in vec4 aTex" + N(i) + ";\n";
    }
    s += kBlocks;
    s += kFragmentBlockGlsl;
    s += interp + "out vec4 vDiffuse;\n" + interp + "out vec4 vSpecular;\n";
    for (int i = 0; i < D3D_MAX_TEXTURE_STAGES; ++i) {
        if (k.stages[i].used)
            s += "out vec4 vTex" + N(i) + ";\n";
    }
    s += "out float vFog;\n";
    s += "vec3 safeNormalize(vec3 v) { float l = length(v); return l > 0.0 ? v / l : v; }\n";
    s += "void main() {\n";
    // Pixels map to NDC with y flipped; with viewport (0, 0, 640, 480), the point (320, 0) gives
    // ndc (0, 1). Multiplying by w cancels the later divide. Lighting and texture generation see
    // the raw position as eye and a zero normal.
    if (k.transformed) {
        // Screen-space position: x and y in pixels of the render target, z the
        // depth value, w the reciprocal of rhw for perspective-correct varyings.
        s += "    float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;\n"
             "    vec2 ndc = vec2((aPosition.x - uViewport.x) * 2.0 / uViewport.z - 1.0,\n"
             "                    1.0 - (aPosition.y - uViewport.y) * 2.0 / uViewport.w);\n"
             "    gl_Position = vec4(ndc * w, aPosition.z * w, w);\n"
             "    vec4 eye = vec4(aPosition.xyz, 1.0);\n"
             "    vec3 normal = vec3(0.0);\n";
    } else {
        // The normal uses only the upper 3×3 of uNormalMatrix.
        s += "    vec4 eye = uWorldView * vec4(aPosition.xyz, 1.0);\n"
             "    gl_Position = uProjection * eye;\n";
        s += k.hasNormal ? "    vec3 normal = mat3(uNormalMatrix) * aNormal;\n"
                         : "    vec3 normal = vec3(0.0);\n";
        if (k.normalize)
            s += "    normal = safeNormalize(normal);\n";
    }
    // The shift is scaled by w so that after the perspective divide it is the same NDC offset in
    // both the transformed and untransformed paths.
    s += "    gl_Position.xy += uPosFixup.xy * gl_Position.w;\n";
    s += ColourCode(k);
    for (int i = 0; i < D3D_MAX_TEXTURE_STAGES; ++i) {
        if (k.stages[i].used)
            s += TexCoordCode(k, i);
    }
    s += FogCode(k);
    s += "}\n";
    return s;
}

} // namespace d3d8gl
