/*
 * Holds the per-class result of technique selection. The constructor sizes the slot tables from
 * the description. select parses the script and chooses a technique for the device, and
 * recordVariables turns the description's names into the stages and variable indices that
 * textureStage, textureVariable and variable return. A failed selection caches nothing, so every
 * later select call parses and validates again. reset puts the object back to its constructed
 * state.
 */
#include "Engine/Effects/EffectClass.h"

#include "Engine/Effects/EffectScript.h"
#include "storage/ProcessLog.h"
#include "storage/WriteLog.h"

EffectClass::EffectClass(EffectClassDescription description)
    : m_Description(std::move(description)), m_TextureStages(m_Description.textures.size(), 0),
      m_TextureVariables(m_Description.textures.size(), 0),
      m_Variables(m_Description.variables.size(), 0) {}

void EffectClass::select(IDirect3DDevice8* pDevice, bool environmentHasCube) {
    if (m_Technique.complete())
        return;

    EffectScript script;
    script.parseScript(m_Description.script); // parse errors are silent
    if (m_Description.cubeTechnique && !environmentHasCube)
        script.excludeTechnique(m_Description.cubeTechnique);
    m_Technique = script.selectTechnique(pDevice);

    if (m_Technique.complete()) {
        recordVariables();
    } else if (m_Description.logsFailure) {
        WriteLog(g_Log, "%s: no techniques were validated!\n", m_Description.messageName);
    }
}

void EffectClass::reset() {
    m_Technique = Technique();
    m_TextureStages.assign(m_Description.textures.size(), 0);
    m_TextureVariables.assign(m_Description.textures.size(), 0);
    m_Variables.assign(m_Description.variables.size(), 0);
}

UINT EffectClass::passCount() const {
    return m_Technique.complete() ? static_cast<UINT>(m_Technique.passes().size()) : 0;
}

void EffectClass::recordVariables() {
    const size_t textureCount = m_Description.textures.size();
    m_TextureStages.assign(textureCount, 0);
    // A missing or non-texture variable keeps stage 0 and an index equal to variableCount().
    m_TextureVariables.assign(textureCount, m_Technique.variableCount());
    for (size_t slot = 0; slot < textureCount; ++slot) {
        const EffectTextureSlot& texture = m_Description.textures[slot];
        const size_t index = m_Technique.variableIndex(texture.variable);
        const EffectVariable* variable = m_Technique.findVariable(index);
        if (!variable || variable->kind() != EffectVariableKind::Texture) {
            WriteLog(g_Log, "%s: Can't find \"%s\" variable\n", m_Description.messageName,
                     texture.messageName);
            continue;
        }
        m_TextureStages[slot] = static_cast<const TextureVariable*>(variable)->stage();
        m_TextureVariables[slot] = index;
    }

    m_Variables.clear();
    for (const char* name : m_Description.variables)
        m_Variables.push_back(m_Technique.variableIndex(name));
}
