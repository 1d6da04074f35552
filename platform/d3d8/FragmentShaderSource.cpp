/*
 * Generates the GLSL 4.50 fragment shader for a ProgramKey. Inputs and samplers are declared only
 * for stages that the vertex half marks as used, so both shader stages agree. Each texture stage
 * becomes its own block that samples its texture, evaluates the colour and alpha operations on a0
 * to a2, and writes either current or temp. The result then gets the specular add, the alpha test
 * and fog, in that order.
 */
#include "ShaderSource.h"

#include <string>

namespace d3d8gl {
namespace {

std::string N(int i) {
    return std::to_string(i);
}

// The vec4 an argument selects, with its modifiers.
std::string Arg(uint8_t arg, int stage) {
    // The modifiers wrap the selected value in order, replicate then complement. For example,
    // TEXTURE with ALPHAREPLICATE and COMPLEMENT on stage 1 gives "(vec4(1.0) - vec4(tex1.a))".
    std::string e;
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
        e = "vDiffuse";
        break;
    case D3DTA_CURRENT:
        e = "current";
        break; // the diffuse colour on stage 0
    case D3DTA_TEXTURE:
        e = "tex" + N(stage);
        break;
    case D3DTA_TFACTOR:
        e = "uTextureFactor";
        break;
    case D3DTA_SPECULAR:
        e = "vSpecular";
        break;
    case D3DTA_TEMP:
        e = "temp";
        break;
    default:
        // An unknown selector reads as zero rather than failing to compile.
        e = "vec4(0.0)";
        break;
    }
    if (arg & D3DTA_ALPHAREPLICATE)
        e = "vec4(" + e + ".a)";
    if (arg & D3DTA_COMPLEMENT)
        e = "(vec4(1.0) - " + e + ")";
    return e;
}

// The result of a texture operation on arguments a0, a1, a2 (vec3 for colour,
// float for alpha: c is ".rgb" or ".a"). t names the stage's texture sample.
std::string Op(uint8_t op, const std::string& c, const std::string& t) {
    // For example, MODULATE2X with ".rgb" yields "a1.rgb * a2.rgb * 2.0".
    const std::string a0 = "a0" + c, a1 = "a1" + c, a2 = "a2" + c;
    switch (op) {
    case D3DTOP_SELECTARG1:
        return a1;
    case D3DTOP_SELECTARG2:
        return a2;
    case D3DTOP_MODULATE:
        return a1 + " * " + a2;
    case D3DTOP_MODULATE2X:
        return a1 + " * " + a2 + " * 2.0";
    case D3DTOP_MODULATE4X:
        return a1 + " * " + a2 + " * 4.0";
    case D3DTOP_ADD:
        return a1 + " + " + a2;
    case D3DTOP_ADDSIGNED:
        return a1 + " + " + a2 + " - 0.5";
    case D3DTOP_ADDSIGNED2X:
        return "(" + a1 + " + " + a2 + " - 0.5) * 2.0";
    case D3DTOP_SUBTRACT:
        return a1 + " - " + a2;
    case D3DTOP_ADDSMOOTH:
        return a1 + " + " + a2 + " - " + a1 + " * " + a2;
    case D3DTOP_BLENDDIFFUSEALPHA:
        return "mix(" + a2 + ", " + a1 + ", vDiffuse.a)";
    case D3DTOP_BLENDTEXTUREALPHA:
        return "mix(" + a2 + ", " + a1 + ", " + t + ".a)";
    case D3DTOP_BLENDFACTORALPHA:
        return "mix(" + a2 + ", " + a1 + ", uTextureFactor.a)";
    case D3DTOP_BLENDCURRENTALPHA:
        return "mix(" + a2 + ", " + a1 + ", current.a)";
    case D3DTOP_BLENDTEXTUREALPHAPM:
        return a1 + " + " + a2 + " * (1.0 - " + t + ".a)";
    case D3DTOP_MODULATEALPHA_ADDCOLOR:
        // These four operations combine colours only. On the alpha channel they yield argument 1
        // unchanged.
        return c == ".a" ? a1 : a1 + " + a1.a * " + a2;
    case D3DTOP_MODULATECOLOR_ADDALPHA:
        return c == ".a" ? a1 : a1 + " * " + a2 + " + a1.a";
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
        return c == ".a" ? a1 : "(1.0 - a1.a) * " + a2 + " + " + a1;
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
        return c == ".a" ? a1 : "(1.0 - " + a1 + ") * " + a2 + " + a1.a";
    case D3DTOP_DOTPRODUCT3: {
        // The dot product always uses the RGB parts. For alpha it is a scalar, and for colour it
        // is splatted to a vec3.
        const std::string dot = "dot(a1.rgb - 0.5, a2.rgb - 0.5) * 4.0";
        return c == ".a" ? dot : "vec3(" + dot + ")";
    }
    case D3DTOP_MULTIPLYADD:
        return a0 + " + " + a1 + " * " + a2;
    case D3DTOP_LERP:
        return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
    case D3DTOP_PREMODULATE:
        return a1; // modulation with the next stage is not emulated
    default:
        return "current" + c; // bump mapping is not emulated
    }
}

// This is tested on the stored arguments, where unread ones are zero, so it agrees with the test
// used when building the key.
bool ReadsTexture(const FragmentKey::Stage& st) {
    if (st.colorOp == D3DTOP_BLENDTEXTUREALPHA || st.colorOp == D3DTOP_BLENDTEXTUREALPHAPM ||
        st.alphaOp == D3DTOP_BLENDTEXTUREALPHA || st.alphaOp == D3DTOP_BLENDTEXTUREALPHAPM) {
        return true;
    }
    const uint8_t args[6] = {st.colorArg0, st.colorArg1, st.colorArg2,
                             st.alphaArg0, st.alphaArg1, st.alphaArg2};
    for (int i = 0; i < 6; ++i) {
        const uint8_t op = i < 3 ? st.colorOp : st.alphaOp;
        if (OpReadsArg(op, i % 3) && (args[i] & D3DTA_SELECTMASK) == D3DTA_TEXTURE) {
            return true;
        }
    }
    return false;
}

std::string SampleCode(const FragmentKey::Stage& st, int stage) {
    const std::string v = "vTex" + N(stage);
    const std::string name = "tex" + N(stage);
    if (st.texture == TextureKind::None) {
        // An unbound texture reads as opaque black.
        return "        vec4 " + name + " = vec4(0.0, 0.0, 0.0, 1.0);\n";
    }
    // Cube maps take three coordinates and flat textures two.
    const std::string comps = st.texture == TextureKind::Cube ? ".xyz" : ".xy";
    std::string coord = v + comps;
    if (st.projectOn) {
        // projectOn is 1-based. A value of 3 on stage 0 gives "(vTex0.xy / vTex0[2])".
        coord = "(" + coord + " / " + v + "[" + N(st.projectOn - 1) + "])";
    }
    return "        vec4 " + name + " = texture(uTex" + N(stage) + ", " + coord + ");\n";
}

std::string StageCode(const FragmentKey::Stage& st, int stage) {
    std::string s = "    {\n";
    const std::string t = "tex" + N(stage);
    // The texture variable is always declared, because the blend-texture-alpha expressions name it
    // even in stages that would not otherwise sample.
    if (ReadsTexture(st)) {
        s += SampleCode(st, stage);
    } else {
        s += "        vec4 " + t + " = vec4(0.0, 0.0, 0.0, 1.0);\n";
    }
    s += "        vec4 a0 = " + Arg(st.colorArg0, stage) + ", a1 = " + Arg(st.colorArg1, stage) +
         ", a2 = " + Arg(st.colorArg2, stage) + ";\n";
    s += "        vec4 r;\n";
    s += "        r.rgb = clamp(" + Op(st.colorOp, ".rgb", t) + ", 0.0, 1.0);\n";
    // DOTPRODUCT3 overrides the alpha operation by copying the red result into alpha.
    if (st.colorOp == D3DTOP_DOTPRODUCT3) {
        s += "        r.a = r.r;\n"; // the dot product goes to alpha as well
    } else if (st.alphaOp == D3DTOP_DISABLE) {
        s += "        r.a = current.a;\n";
    } else {
        s += "        a0 = " + Arg(st.alphaArg0, stage) + "; a1 = " + Arg(st.alphaArg1, stage) +
             "; a2 = " + Arg(st.alphaArg2, stage) + ";\n";
        s += "        r.a = clamp(" + Op(st.alphaOp, ".a", t) + ", 0.0, 1.0);\n";
    }
    // A temp result leaves current unchanged for the next stage.
    s += st.resultTemp ? "        temp = r;\n" : "        current = r;\n";
    s += "    }\n";
    return s;
}

const char* Compare(uint8_t func) {
    switch (func) {
    case D3DCMP_NEVER:
        return "false";
    case D3DCMP_LESS:
        return "a8 < uAlphaRef.x";
    case D3DCMP_EQUAL:
        return "a8 == uAlphaRef.x";
    case D3DCMP_LESSEQUAL:
        return "a8 <= uAlphaRef.x";
    case D3DCMP_GREATER:
        return "a8 > uAlphaRef.x";
    case D3DCMP_NOTEQUAL:
        return "a8 != uAlphaRef.x";
    case D3DCMP_GREATEREQUAL:
        return "a8 >= uAlphaRef.x";
    default:
        // Functions with no case of their own pass every pixel.
        return "true";
    }
}

std::string FogCode(FogKind fog) {
    std::string f;
    switch (fog) {
    case FogKind::None:
        return "";
    case FogKind::VertexFactor:
        f = "vFog";
        break;
    case FogKind::SpecularAlpha:
        f = "vSpecular.a";
        break;
    case FogKind::TableExp:
        f = "exp(-abs(vFog) * uFogParams.z)";
        break;
    case FogKind::TableExp2:
        // The formula uses .x and .y as the linear start and end and .z as the density. A factor
        // of 1 keeps the colour and 0 gives the fog colour.
        f = "exp(-(vFog * uFogParams.z) * (vFog * uFogParams.z))";
        break;
    case FogKind::TableLinear:
        // The max keeps the division finite when the start equals the end.
        f = "(uFogParams.y - abs(vFog)) / max(uFogParams.y - uFogParams.x, 1e-20)";
        break;
    }
    return "    color.rgb = mix(uFogColor.rgb, color.rgb, clamp(" + f + ", 0.0, 1.0));\n";
}

} // namespace

std::string FragmentShaderSource(const ProgramKey& key) {
    const FragmentKey& k = key.fragment;
    // Flat shading applies only to the two colour inputs.
    const std::string interp = k.flat ? "flat " : "";
    std::string s = "#version 450 core\n";
    s += interp + "in vec4 vDiffuse;\n" + interp + "in vec4 vSpecular;\n";
    for (int i = 0; i < D3D_MAX_TEXTURE_STAGES; ++i) {
        if (key.vertex.stages[i].used) {
            s += "in vec4 vTex" + N(i) + ";\n";
            const char* sampler =
                k.stages[i].texture == TextureKind::Cube ? "samplerCube" : "sampler2D";
            // The binding equals the stage index, so texture unit n feeds stage n.
            s += "layout(binding = " + N(i) + ") uniform " + sampler + " uTex" + N(i) + ";\n";
        }
    }
    s += "in float vFog;\n";
    s += kFragmentBlockGlsl;
    s += "layout(location = 0) out vec4 fragColor;\n";
    // Stage 0's CURRENT argument reads the diffuse colour because current starts there. Temp
    // starts at zero.
    s += "void main() {\n    vec4 current = vDiffuse;\n    vec4 temp = vec4(0.0);\n";
    for (int i = 0; i < k.stageCount; ++i) {
        s += StageCode(k.stages[i], i);
    }
    s += "    vec4 color = current;\n";
    if (k.specular)
        s += "    color.rgb = min(color.rgb + vSpecular.rgb, vec3(1.0));\n";
    if (k.alphaFunc) {
        // Alpha is rounded to an integer from 0 to 255 before the test. For example, 0.5 becomes
        // floor(128.0) = 128.
        s += "    float a8 = floor(color.a * 255.0 + 0.5);\n";
        // The pixel is discarded when the comparison fails.
        s += std::string("    if (!(") + Compare(k.alphaFunc) + ")) discard;\n";
    }
    s += FogCode(k.fog);
    s += "    fragColor = color;\n}\n";
    return s;
}

} // namespace d3d8gl
