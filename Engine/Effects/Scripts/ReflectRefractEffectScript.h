// Effect script of ReflectRefractEffect: its techniques from the richest to the most basic.
// Water: the refracted pond bed scaled by the texture factor, plus the
// reflection, darkened once more by the factor (0x90909090).
#pragma once

#include <string_view>

// Per colour channel, t0 computes (Refract × F + Reflect) × F, where F is the texture factor, so
// the bed is scaled by the factor twice and the reflection once; Add saturates at full brightness.
// t1 leaves out the last multiply and gives Refract × F + Reflect. t2 has no reflection: it draws
// the refracted texture times the vertex colour. In t0 and t1, the alpha after stage 1 is the
// reflection texture's alpha.
inline constexpr std::string_view kReflectRefractEffectScript = R"(
tech t0
{
    pass p0
    {
        TextureFactor=2425393296;

        ColorOp[0]=Modulate;
        ColorArg1[0]=Texture;
        ColorArg2[0]=TFactor;
        AlphaArg1[0]=Texture;
        AlphaOp[0]=SelectArg1;
        Texture[0]=<Refract>;
        TexCoordIndex[0]=<RefractTCC>;

        ColorOp[1]=Add;
        ColorArg1[1]=Texture;
        ColorArg2[1]=Current;
        AlphaArg1[1]=Texture;
        AlphaOp[1]=SelectArg1;
        Texture[1]=<Reflect>;
        TexCoordIndex[1]=<ReflectTCC>;

        ColorOp[2]=Modulate;
        ColorArg1[2]=Current;
        ColorArg2[2]=TFactor;
        AlphaArg1[2]=Texture;
        AlphaOp[2]=SelectArg1;
        Texture[2]=NULL;

        ColorOp[3]=Disable;
        AlphaOp[3]=Disable;
    }
}
tech t1
{
    pass p0
    {
        TextureFactor=2425393296;

        ColorOp[0]=Modulate;
        ColorArg1[0]=Texture;
        ColorArg2[0]=TFactor;
        AlphaArg1[0]=Texture;
        AlphaOp[0]=SelectArg1;
        Texture[0]=<Refract>;
        TexCoordIndex[0]=<RefractTCC>;

        ColorOp[1]=Add;
        ColorArg1[1]=Texture;
        ColorArg2[1]=Current;
        AlphaArg1[1]=Texture;
        AlphaOp[1]=SelectArg1;
        Texture[1]=<Reflect>;
        TexCoordIndex[1]=<ReflectTCC>;

        ColorOp[2]=Disable;
        AlphaOp[2]=Disable;
    }
}
tech t2
{
    pass p0
    {
        ColorOp[0]=Modulate;
        ColorArg1[0]=Texture;
        ColorArg2[0]=Diffuse;
        AlphaArg1[0]=Texture;
        AlphaOp[0]=SelectArg1;
        Texture[0]=<Refract>;
        TexCoordIndex[0]=<RefractTCC>;

        ColorOp[1]=Disable;
        AlphaOp[1]=Disable;
    }
}
)";
