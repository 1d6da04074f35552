// Effect script of EnvironmentEffect: its techniques from the richest to the most basic.
// Cube-map reflection alone.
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
        AlphaArg2[0]=Current;
        AlphaOp[0]=SelectArg2;
        Texture[0]=<Env>;
        TexCoordIndex[0]=CameraSpaceReflectionVector;
        TextureTransformFlags[0]=Count3;

        ColorOp[1]=Disable;
        AlphaOp[1]=Disable;
    }
}
)";
