// A technique of an effect script: named passes of device states and the
// variables that the owning effect fills before each draw.
#pragma once

#include "Engine/Effects/EffectVariable.h"
#include "Engine/Effects/Pass.h"

#include <d3d8.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ScriptTokenizer;

class Technique {
public:
    Technique() = default;
    Technique(const Technique& other);
    Technique& operator=(const Technique& other);
    Technique(Technique&&) = default;
    Technique& operator=(Technique&&) = default;
    ~Technique() = default;

    // Reads the name and the braced body that follow a "tech" keyword. Returns
    // an empty text when the braces balanced (the technique is complete), else
    // the error; what was built before the error is kept.
    std::string parseTechnique(ScriptTokenizer& tokens);

    // Applies every pass in turn and asks the device to validate it; logs and
    // returns false at the first pass the device rejects.
    bool validate(IDirect3DDevice8* pDevice) const;

    // Sends pass k to the device; a pass index out of range sends nothing.
    void applyPass(IDirect3DDevice8* pDevice, size_t pass) const;

    const EffectVariable* findVariable(std::string_view name) const;
    const EffectVariable* findVariable(size_t index) const;
    // Index of the first variable with this exact name, or variableCount().
    size_t variableIndex(std::string_view name) const;

    // Sets the value of a render-state or stage-state variable; texture
    // variables and indices out of range are ignored.
    void setStateVariable(size_t index, DWORD value);
    // Sets the texture of a texture variable; other kinds and indices out of
    // range are ignored.
    void setTextureVariable(size_t index, IDirect3DBaseTexture8* pTexture);

    const std::string& name() const { return m_Name; }
    const std::vector<Pass>& passes() const { return m_Passes; }
    size_t variableCount() const { return m_Variables.size(); }
    bool complete() const { return m_Complete; }

private:
    // The statement parsers; each starts after the state name (or "Texture").
    std::string parseRenderState(ScriptTokenizer& tokens, DWORD state);
    std::string parseStageState(ScriptTokenizer& tokens, DWORD state);
    std::string parseTexture(ScriptTokenizer& tokens);

    std::string m_Name;
    std::vector<Pass> m_Passes;
    std::vector<std::unique_ptr<EffectVariable>> m_Variables;
    bool m_Complete = false;
};
