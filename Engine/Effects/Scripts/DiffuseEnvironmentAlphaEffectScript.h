// Effect script of DiffuseEnvironmentAlphaEffect: its techniques from the richest to the most
// basic. Diffuse texture, then a second pass that blends the reflection (cube map, else sphere map)
// through an alpha mask texture.
// The blend pass keeps the alpha test on: texels of alpha 0 add nothing to the
// blend anyway, and the state stays on the device for the draws that follow.
#pragma once

#include <string_view>

// In the two-pass techniques, the second pass takes its colour from the environment map and its
// alpha from <EnvAlpha>, then blends with SrcAlpha and InvSrcAlpha: a mask texel of 0.25 lays a
// quarter of the reflection over three quarters of the first pass. The first pass sets
// TextureTransformFlags[0]=Disable because the device keeps the Count3 or Count2 that the second
// pass leaves on stage 0. tsphereenv reads the mask through argument 2 instead of argument 1, to
// the same effect. t1 is one stage of diffuse texture times vertex colour, with alpha times <ATF>;
// t3 splits that multiply over two stages, and t2 keeps only the texture's alpha.
inline constexpr std::string_view kDiffuseEnvironmentAlphaEffectScript = R"(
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
        TextureTransformFlags[0]=Disable;

        ColorOp[1]=Disable;
        AlphaOp[1]=Disable;
    }
    pass p1
    {
        AlphaTestEnable=True;
        AlphaBlendEnable=True;
        SrcBlend=SrcAlpha;
        DestBlend=InvSrcAlpha;

        ColorArg1[0]=Texture;
        ColorOp[0]=SelectArg1;
        AlphaArg2[0]=Current;
        AlphaOp[0]=SelectArg2;
        Texture[0]=<Env>;
        TexCoordIndex[0]=CameraSpaceReflectionVector;
        TextureTransformFlags[0]=Count3;

        ColorArg2[1]=Current;
        ColorOp[1]=SelectArg2;
        AlphaArg1[1]=Texture;
        AlphaOp[1]=SelectArg1;
        Texture[1]=<EnvAlpha>;
        TexCoordIndex[1]=<EATCC>;
        TextureTransformFlags[1]=Disable;

        ColorOp[2]=Disable;
        AlphaOp[2]=Disable;
    }
}
tech tsphereenv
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
        TextureTransformFlags[0]=Disable;

        ColorOp[1]=Disable;
        AlphaOp[1]=Disable;
    }
    pass p1
    {
        AlphaTestEnable=True;
        AlphaBlendEnable=True;
        SrcBlend=SrcAlpha;
        DestBlend=InvSrcAlpha;

        ColorArg1[0]=Texture;
        ColorOp[0]=SelectArg1;
        AlphaArg2[0]=Current;
        AlphaOp[0]=SelectArg2;
        Texture[0]=<Env>;
        TexCoordIndex[0]=CameraSpaceNormal;
        TextureTransformFlags[0]=Count2;

        ColorArg2[1]=Current;
        ColorOp[1]=SelectArg2;
        AlphaArg2[1]=Texture;
        AlphaOp[1]=SelectArg2;
        Texture[1]=<EnvAlpha>;
        TexCoordIndex[1]=<EATCC>;
        TextureTransformFlags[1]=Disable;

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
        AlphaOp[0]=Modulate;
        AlphaArg1[0]=Texture;
        AlphaArg2[0]=TFactor;
        Texture[0]=<Diff>;
        TexCoordIndex[0]=<DTCC>;

        ColorOp[1]=Disable;
        AlphaOp[1]=Disable;
    }
}
tech t3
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
        AlphaOp[1]=Modulate;
        AlphaArg1[1]=Current;
        AlphaArg2[1]=TFactor;
        Texture[1]=NULL;

        ColorOp[2]=Disable;
        AlphaOp[2]=Disable;
    }
}
tech t2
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
        AlphaArg2[1]=Current;
        AlphaOp[1]=SelectArg2;
        Texture[1]=NULL;

        ColorOp[2]=Disable;
        AlphaOp[2]=Disable;
    }
}
)";
