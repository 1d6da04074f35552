// Effect script of DiffuseProjectionEffect: its techniques from the richest to the most basic.
// Diffuse texture with a texture projected from camera space.
#pragma once

#include <string_view>

// Both techniques project <Projection> from camera-space vertex positions; Count3Projected divides
// the first two generated coordinates by the third, which gives a perspective projection. t0
// multiplies the lit texture by it at double strength and wraps, so the projection repeats outside
// 0 to 1. t1 adds it instead, saturating at full brightness, uses clamp addressing so it does not
// repeat past its edges, and resets stage 0's transform flags.
inline constexpr std::string_view kDiffuseProjectionEffectScript = R"(
tech t0
{
    pass p0
    {
        AlphaBlendEnable=False;

        ColorOp[0]=Modulate;
        ColorArg1[0]=Texture;
        ColorArg2[0]=Diffuse;
        AlphaOp[0]=Modulate;
        AlphaArg1[0]=Texture;
        AlphaArg2[0]=TFactor;
        Texture[0]=<Diff>;
        TexCoordIndex[0]=<DTCC>;

        ColorOp[1]=Modulate2x;
        ColorArg1[1]=Texture;
        ColorArg2[1]=Current;
        AlphaArg2[1]=Current;
        AlphaOp[1]=SelectArg2;
        Texture[1]=<Projection>;
        TexCoordIndex[1]=CameraSpacePosition;
        TextureTransformFlags[1]=Count3Projected;
        AddressU[1]=Wrap;
        AddressV[1]=Wrap;
        AddressW[1]=Wrap;

        ColorOp[2]=Disable;
        AlphaOp[2]=Disable;
    }
}
tech t1
{
    pass p0
    {
        TextureFactor=<ATF>;

        ColorOp[0]=Modulate;
        ColorArg1[0]=Texture;
        ColorArg2[0]=Diffuse;
        AlphaArg1[0]=Texture;
        AlphaOp[0]=SelectArg1;
        Texture[0]=<Diff>;
        TexCoordIndex[0]=<DTCC>;
        TextureTransformFlags[0]=Disable;

        ColorOp[1]=Add;
        ColorArg1[1]=Texture;
        ColorArg2[1]=Current;
        AlphaArg2[1]=Current;
        AlphaOp[1]=SelectArg2;
        Texture[1]=<Projection>;
        TexCoordIndex[1]=CameraSpacePosition;
        TextureTransformFlags[1]=Count3Projected;
        AddressU[1]=Clamp;
        AddressV[1]=Clamp;
        AddressW[1]=Clamp;

        ColorOp[2]=Disable;
        AlphaOp[2]=Disable;
    }
}
)";
