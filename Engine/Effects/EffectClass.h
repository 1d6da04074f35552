// The class-wide part of an effect class: its script, the technique chosen
// for the device once for the whole run, and the texture stages and variable
// indices read from that technique.
#pragma once

#include "Engine/Effects/Technique.h"

#include <d3d8.h>

#include <string_view>
#include <vector>

struct EffectTextureSlot {
    const char* variable;    // the placeholder's name in the script
    const char* messageName; // how the log messages call it
};

struct EffectClassDescription {
    const char* messageName; // prefix of the class's log messages
    std::string_view script;
    // Texture variables, in the order their stages are looked up.
    std::vector<EffectTextureSlot> textures;
    // The other variables the class sets.
    std::vector<const char*> variables;
    // The cube-map reflection technique, ruled out when the environment map of
    // the first object has no cube texture; null for classes without one.
    const char* cubeTechnique = nullptr;
    // Whether a selection that finds no technique is logged.
    bool logsFailure = true;
};

class EffectClass {
public:
    explicit EffectClass(EffectClassDescription description);

    // Until a complete technique has been chosen: parses the script, selects
    // the first technique the device validates (without the cube technique
    // when the environment has no cube texture), then records the stage of
    // every texture variable and the index of every variable, logging the
    // texture variables that are missing. Once chosen, does nothing.
    void select(IDirect3DDevice8* pDevice, bool environmentHasCube = true);

    bool selected() const { return m_Technique.complete(); }
    // Forgets the choice, so the next object selects again (tests change the
    // device between cases; the engine never calls it).
    void reset();
    // Passes to draw; 0 until a complete technique is chosen.
    UINT passCount() const;

    Technique& technique() { return m_Technique; }
    const Technique& technique() const { return m_Technique; }

    // Stage named by the texture variable of a slot (0 when it is missing).
    DWORD textureStage(size_t slot) const { return m_TextureStages.at(slot); }
    // Variable index of the texture variable of a slot.
    size_t textureVariable(size_t slot) const { return m_TextureVariables.at(slot); }
    // Variable index of one of the other variables.
    size_t variable(size_t slot) const { return m_Variables.at(slot); }

    const EffectClassDescription& description() const { return m_Description; }

private:
    void recordVariables();

    EffectClassDescription m_Description;
    Technique m_Technique;
    std::vector<DWORD> m_TextureStages;
    std::vector<size_t> m_TextureVariables;
    std::vector<size_t> m_Variables;
};
