// Effect script of DiffuseAlphaEffect: its techniques from the richest to the most basic.
// Diffuse texture whose alpha comes from a separate alpha texture.
#pragma once

#include <string_view>

// In t0, alpha starts as the texture factor <ATF> and stage 1 multiplies it by the <Alpha>
// texture, while colour is the diffuse texture times the vertex colour; an alpha texel of 0.5 with
// a factor alpha of 0.8 gives 0.4. t1 spreads the work over three stages and drops the factor, so
// alpha comes from the alpha texture alone and the vertex colour is applied last. atirage128
// matches t0 but feeds the factor through argument 2 of stage 0. tnotsupported turns stages 0 and
// 1 off and clears both textures.
inline constexpr std::string_view kDiffuseAlphaEffectScript = R"(
tech t0
{
    pass p0
    {
        TextureFactor=<ATF>;

        ColorOp[0]=Modulate;
        ColorArg1[0]=Texture;
        ColorArg2[0]=Diffuse;
        AlphaArg1[0]=TFactor;
        AlphaOp[0]=SelectArg1;
        Texture[0]=<Diff>;
        TexCoordIndex[0]=<DTCC>;

        ColorArg2[1]=Current;
        ColorOp[1]=SelectArg2;
        AlphaOp[1]=Modulate;
        AlphaArg1[1]=Texture;
        AlphaArg2[1]=Current;
        Texture[1]=<Alpha>;
        TexCoordIndex[1]=<ATCC>;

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

        ColorArg2[1]=Current;
        ColorOp[1]=SelectArg2;
        AlphaArg1[1]=Texture;
        AlphaOp[1]=SelectArg1;
        Texture[1]=<Alpha>;
        TexCoordIndex[1]=<ATCC>;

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

        ColorOp[0]=Modulate;
        ColorArg1[0]=Texture;
        ColorArg2[0]=Diffuse;
        AlphaArg2[0]=TFactor;
        AlphaOp[0]=SelectArg2;
        Texture[0]=<Diff>;
        TexCoordIndex[0]=<DTCC>;

        ColorArg2[1]=Current;
        ColorOp[1]=SelectArg2;
        AlphaOp[1]=Modulate;
        AlphaArg1[1]=Texture;
        AlphaArg2[1]=Current;
        Texture[1]=<Alpha>;
        TexCoordIndex[1]=<ATCC>;

        ColorOp[2]=Disable;
        AlphaOp[2]=Disable;
    }
}
tech tnotsupported
{
    pass p0
    {
        ColorOp[0]=Disable;
        AlphaOp[0]=Disable;
        Texture[0]=NULL;

        ColorOp[1]=Disable;
        AlphaOp[1]=Disable;
        Texture[1]=NULL;
    }
}
)";
