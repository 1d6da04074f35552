// Effect script of DiffuseEnvironmentEffect: its techniques from the richest to the most basic.
// Diffuse texture with an added reflection: a cube map along the camera-space
// reflection vector, else a sphere map from the camera-space normal.
#pragma once

#include <string_view>

inline constexpr std::string_view kDiffuseEnvironmentEffectScript = R"(
tech t0
{
    pass p0
    {
        TextureFactor=<ATF>;

        ColorOp[0]=Modulate;
        ColorArg1[0]=Texture;
        ColorArg2[0]=Diffuse;
        AlphaArg1[0]=Texture;
        AlphaOp[0]=SelectArg1;
        AlphaArg2[0]=TFactor;
        Texture[0]=<Diff>;
        TexCoordIndex[0]=<DTCC>;

        ColorOp[1]=Modulate2x;
        ColorArg1[1]=Texture;
        ColorArg2[1]=Current;
        AlphaArg2[1]=Current;
        AlphaOp[1]=SelectArg2;
        Texture[1]=<Env>;
        TexCoordIndex[1]=CameraSpaceReflectionVector;
        TextureTransformFlags[1]=Count3;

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
        AlphaArg2[0]=TFactor;
        Texture[0]=<Diff>;
        TexCoordIndex[0]=<DTCC>;

        ColorOp[1]=Modulate2x;
        ColorArg1[1]=Texture;
        ColorArg2[1]=Current;
        AlphaArg2[1]=Current;
        AlphaOp[1]=SelectArg2;
        Texture[1]=<Env>;
        TexCoordIndex[1]=CameraSpaceNormal;
        TextureTransformFlags[1]=Count2;

        ColorOp[2]=Disable;
        AlphaOp[2]=Disable;
    }
}
tech t2
{
    pass p0
    {
        TextureFactor=<ATF>;

        ColorArg1[0]=Texture;
        ColorOp[0]=SelectArg1;
        AlphaArg1[0]=Texture;
        AlphaOp[0]=SelectArg1;
        Texture[0]=<Diff>;
        TexCoordIndex[0]=<DTCC>;

        ColorOp[1]=Disable;
        AlphaOp[1]=Disable;
    }
}
)";
