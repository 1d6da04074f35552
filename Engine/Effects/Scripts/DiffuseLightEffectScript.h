// Effect script of DiffuseLightEffect: its techniques from the richest to the most basic.
// Diffuse texture with a light map at double brightness; the fallbacks light
// at single brightness or drop the light map.
#pragma once

#include <string_view>

// Modulate2x doubles the product and saturates it, so a light-map texel of 0.5 leaves the lit
// texture as it was and 0.75 brightens it by half, while the plain Modulate in t2 can only darken.
// t0 does this in two stages, with alpha from the diffuse texture times <ATF>. t1 and t2 take
// three stages: the light map first, the vertex colour last, and alpha from the texture alone.
// atirage128 draws only the diffuse texture and sets Texture[1]=NULL so that no light map stays
// bound on stage 1.
inline constexpr std::string_view kDiffuseLightEffectScript = R"(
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

        ColorOp[1]=Modulate2x;
        ColorArg1[1]=Texture;
        ColorArg2[1]=Current;
        AlphaArg2[1]=Current;
        AlphaOp[1]=SelectArg2;
        Texture[1]=<Light>;
        TexCoordIndex[1]=<LTCC>;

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

        ColorOp[1]=Modulate2x;
        ColorArg1[1]=Texture;
        ColorArg2[1]=Current;
        AlphaArg2[1]=Current;
        AlphaOp[1]=SelectArg2;
        Texture[1]=<Light>;
        TexCoordIndex[1]=<LTCC>;

        ColorOp[2]=Modulate;
        ColorArg1[2]=Diffuse;
        ColorArg2[2]=Current;
        AlphaArg2[2]=Current;
        AlphaOp[2]=SelectArg2;

        ColorOp[3]=Disable;
        AlphaOp[3]=Disable;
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
        ColorArg1[1]=Texture;
        ColorArg2[1]=Current;
        AlphaArg2[1]=Current;
        AlphaOp[1]=SelectArg2;
        Texture[1]=<Light>;
        TexCoordIndex[1]=<LTCC>;

        ColorOp[2]=Modulate;
        ColorArg1[2]=Diffuse;
        ColorArg2[2]=Current;
        AlphaArg2[2]=Current;
        AlphaOp[2]=SelectArg2;

        ColorOp[3]=Disable;
        AlphaOp[3]=Disable;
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
