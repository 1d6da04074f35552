// Effect script of DiffuseEffect: its techniques from the richest to the most basic.
// Diffuse texture lit by the vertex colour, alpha from the texture times the
// texture factor; the fallbacks spread the work over more stages or drop the factor.
#pragma once

#include <string_view>

inline constexpr std::string_view kDiffuseEffectScript = R"(
tech t0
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
        Texture[1]=NULL;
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
tech atirage128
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
        Texture[1]=NULL;
    }
}
)";
