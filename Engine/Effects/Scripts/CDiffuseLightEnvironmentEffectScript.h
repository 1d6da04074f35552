// Effect script of CDiffuseLightEnvironmentEffect: its techniques from the richest to the most
// basic. Light-mapped diffuse texture, then a second pass that blends the cube-map reflection,
// darkened by the light map, by the texture factor's alpha.
#pragma once

#include <string_view>

inline constexpr std::string_view kCDiffuseLightEnvironmentEffectScript = R"(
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

        ColorOp[1]=Modulate2x;
        ColorArg1[1]=Texture;
        ColorArg2[1]=Current;
        AlphaArg2[1]=Current;
        AlphaOp[1]=SelectArg2;
        Texture[1]=<Light>;
        TexCoordIndex[1]=<LightTCI>;

        ColorOp[2]=Disable;
        AlphaOp[2]=Disable;
    }
    pass p1
    {
        TextureFactor=<ATF>;
        AlphaBlendEnable=True;
        SrcBlend=SrcAlpha;
        DestBlend=InvSrcAlpha;

        ColorArg1[0]=Texture;
        ColorOp[0]=SelectArg1;
        AlphaArg1[0]=TFactor;
        AlphaOp[0]=SelectArg1;
        Texture[0]=<Env>;
        TexCoordIndex[0]=CameraSpaceReflectionVector;
        TextureTransformFlags[0]=Count3;

        ColorOp[1]=Modulate;
        ColorArg1[1]=Texture;
        ColorArg2[1]=Current;
        AlphaArg2[1]=Current;
        AlphaOp[1]=SelectArg2;
        Texture[1]=<Light2>;
        TexCoordIndex[1]=<Light2TCI>;

        ColorOp[2]=Disable;
        AlphaOp[2]=Disable;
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

        ColorOp[1]=Disable;
        AlphaOp[1]=Disable;
    }
}
)";
