// Effect script of EnvironmentEffect: its techniques from the richest to the most basic.
// Cube-map reflection alone. Its alpha comes from the opaque cube map, not from
// the lit material, whose alpha is often 0 and would fail the alpha test.
#pragma once

#include <string_view>

inline constexpr std::string_view kEnvironmentEffectScript = R"(
tech t0
{
    pass p0
    {
        ColorOp[0]=Modulate2x;
        ColorArg1[0]=Texture;
        ColorArg2[0]=Current;
        AlphaArg1[0]=Texture;
        AlphaOp[0]=SelectArg1;
        Texture[0]=<Env>;
        TexCoordIndex[0]=CameraSpaceReflectionVector;
        TextureTransformFlags[0]=Count3;

        ColorOp[1]=Disable;
        AlphaOp[1]=Disable;
    }
}
)";
