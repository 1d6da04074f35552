// Effect script of PondDiffuseEffect: its techniques from the richest to the most basic.
// Refraction-only water: the pond bed texture lit by the vertex colour.
#pragma once

#include <string_view>

inline constexpr std::string_view kPondDiffuseEffectScript = R"(
tech t0
{
    pass p0
    {
        ColorOp[0]=Modulate;
        ColorArg1[0]=Texture;
        ColorArg2[0]=Diffuse;
        AlphaArg1[0]=Texture;
        AlphaOp[0]=SelectArg1;
        Texture[0]=<Diff>;
        TexCoordIndex[0]=<DTCC>;

        ColorOp[1]=Disable;
        AlphaOp[1]=Disable;
    }
}
tech t1
{
    pass p0
    {
        ColorArg1[0]=Texture;
        ColorOp[0]=SelectArg1;
        AlphaArg1[0]=Texture;
        AlphaOp[0]=SelectArg1;
        Texture[0]=<Diff>;
        TexCoordIndex[0]=<DTCC>;

        ColorOp[1]=Modulate;
        ColorArg1[1]=Diffuse;
        ColorArg2[1]=Current;
        AlphaArg1[1]=Current;
        AlphaOp[1]=SelectArg1;
        Texture[1]=NULL;

        ColorOp[2]=Disable;
        AlphaOp[2]=Disable;
    }
}
)";
