/*
 * Parses one technique of an effect script into passes of render-state, stage-state and texture
 * entries, then sets those passes on a device. parseTechnique appends each statement to the last
 * pass begun. A "<Name>" value adds an entry holding 0 or null, together with a variable that
 * records the entry's pass and entry index. After parsing, variableIndex turns a name into an
 * index that setStateVariable and setTextureVariable use to write new values straight into those
 * entries. validate and applyPass then put the passes on the device.
 */
#include "Engine/Effects/Technique.h"

#include "Engine/Effects/ScriptTokenizer.h"
#include "Engine/Effects/ScriptWords.h"
#include "Engine/Effects/StateNameTable.h"
#include "Engine/Effects/ValueKeywords.h"
#include "storage/ProcessLog.h"
#include "storage/WriteLog.h"

#include <d3dx8core.h>

namespace {

const char kBraceOpenNotFound[] = "\"{\" not found";
const char kBraceCloseNotFound[] = "\"}\" not found";
const char kBracketOpenNotFound[] = "\"[\" not found";
const char kBracketCloseNotFound[] = "\"]\" not found";
const char kEqualsNotFound[] = "\"=\" not found";
const char kAngleCloseNotFound[] = "\">\" not found";
const char kSemicolonNotFound[] = "\";\" not found";
const char kPassNotFound[] = "\"pass\" not found";

// Reads "[ Stage ] =" and leaves the stage number in stage.
std::string parseStageIndex(ScriptTokenizer& tokens, DWORD& stage) {
    if (tokens.nextToken() != "[")
        return kBracketOpenNotFound;
    // A stage that is not a number reads as 0 without error, so "Texture[x]" sets stage 0.
    stage = scriptNumber(tokens.nextToken());
    if (tokens.nextToken() != "]")
        return kBracketCloseNotFound;
    if (tokens.nextToken() != "=")
        return kEqualsNotFound;
    return {};
}

// Reads the "Name >" of a placeholder whose "<" has been read.
std::string parseVariableName(ScriptTokenizer& tokens, std::string& name) {
    // Any token is accepted as the name, even "<" or the empty end of text; only the ">" after it
    // is checked.
    name = tokens.nextToken();
    if (tokens.nextToken() != ">")
        return kAngleCloseNotFound;
    return {};
}

std::string expectSemicolon(ScriptTokenizer& tokens) {
    return tokens.nextToken() == ";" ? std::string() : std::string(kSemicolonNotFound);
}

} // namespace

// Passes are copied with the vector, and each variable is cloned, because the vector holds unique
// pointers that cannot be shared.
Technique::Technique(const Technique& other)
    : m_Name(other.m_Name), m_Passes(other.m_Passes), m_Complete(other.m_Complete) {
    m_Variables.reserve(other.m_Variables.size());
    for (const auto& variable : other.m_Variables)
        m_Variables.push_back(variable->clone());
}

Technique& Technique::operator=(const Technique& other) {
    if (this != &other)
        *this = Technique(other);
    return *this;
}

std::string Technique::parseTechnique(ScriptTokenizer& tokens) {
    m_Name = tokens.nextToken();
    if (tokens.nextToken() != "{")
        return kBraceOpenNotFound;

    // Braces are counted so that each "pass p0 { ... }" block can close without ending the
    // technique: "tech t0 { pass p0 { } }" runs the depth 1, 2, 1, 0.
    int depth = 1;
    for (;;) {
        const std::string token = tokens.nextToken();
        if (token.empty())
            return kBraceCloseNotFound; // the text ended inside the technique
        if (token == "{") {
            ++depth;
            continue;
        }
        if (token == "}") {
            if (--depth == 0) {
                m_Complete = true;
                return {};
            }
            continue;
        }
        // Case does not matter here; a new pass starts empty and takes every statement until the
        // next "pass".
        if (equalWordsNoCase(token, "pass")) {
            m_Passes.emplace_back();
            continue;
        }

        const std::string upper = upperCaseWord(token);
        const StateNameRow* renderState = RenderStateNames().find(upper);
        // Render-state names are looked up first, so a name found in both tables is read as a
        // render state, and TEXTURE counts only when neither table has it.
        const StateNameRow* stageState = renderState ? nullptr : StageStateNames().find(upper);
        const bool texture = !renderState && !stageState && upper == "TEXTURE";
        // Tokens are skipped one at a time, which covers pass names and unknown statements alike;
        // a value inside an unknown statement that happens to name a known state starts a new
        // statement there.
        if (!renderState && !stageState && !texture)
            continue; // not a statement: skipped token by token
        // A statement before the first "pass" has no pass to go into.
        if (m_Passes.empty())
            return kPassNotFound;

        std::string error = renderState  ? parseRenderState(tokens, renderState->state)
                            : stageState ? parseStageState(tokens, stageState->state)
                                         : parseTexture(tokens);
        if (!error.empty())
            return error;
    }
}

std::string Technique::parseRenderState(ScriptTokenizer& tokens, DWORD state) {
    if (tokens.nextToken() != "=")
        return kEqualsNotFound;
    // Cannot underflow, since parseTechnique returns an error before calling here when there is no
    // pass.
    const size_t passIndex = m_Passes.size() - 1;
    auto& entries = m_Passes.back().renderStates();
    const std::string value = tokens.nextToken();
    if (value == "<") {
        std::string name;
        if (std::string error = parseVariableName(tokens, name); !error.empty())
            return error;
        // The placeholder entry holds 0 until setStateVariable writes the real value through this
        // entry index.
        const size_t entry = entries.add({state, 0});
        m_Variables.push_back(
            std::make_unique<RenderStateVariable>(std::move(name), passIndex, entry, state));
    } else {
        entries.add({state, resolveValue(value, state)});
    }
    return expectSemicolon(tokens);
}

std::string Technique::parseStageState(ScriptTokenizer& tokens, DWORD state) {
    DWORD stage = 0;
    if (std::string error = parseStageIndex(tokens, stage); !error.empty())
        return error;
    const size_t passIndex = m_Passes.size() - 1;
    auto& entries = m_Passes.back().stageStates();
    const std::string value = tokens.nextToken();
    if (value == "<") {
        std::string name;
        if (std::string error = parseVariableName(tokens, name); !error.empty())
            return error;
        // Follows the same scheme as a render state, but both the entry and the variable also keep
        // the stage number.
        const size_t entry = entries.add({stage, state, 0});
        m_Variables.push_back(
            std::make_unique<StageStateVariable>(std::move(name), passIndex, entry, state, stage));
    } else {
        entries.add({stage, state, resolveValue(value, state)});
    }
    return expectSemicolon(tokens);
}

std::string Technique::parseTexture(ScriptTokenizer& tokens) {
    DWORD stage = 0;
    if (std::string error = parseStageIndex(tokens, stage); !error.empty())
        return error;
    const size_t passIndex = m_Passes.size() - 1;
    auto& entries = m_Passes.back().textures();
    // A stage receives a texture only through a variable; any other value
    // (the scripts write NULL) leaves it empty.
    if (tokens.nextToken() == "<") {
        std::string name;
        if (std::string error = parseVariableName(tokens, name); !error.empty())
            return error;
        // The stage stays without a texture until setTextureVariable stores one.
        const size_t entry = entries.add({stage, nullptr});
        m_Variables.push_back(
            std::make_unique<TextureVariable>(std::move(name), passIndex, entry, stage));
    } else {
        entries.add({stage, nullptr});
    }
    return expectSemicolon(tokens);
}

// Stops at the first pass the device rejects, logs the reason and returns false; a technique with
// no passes returns true.
bool Technique::validate(IDirect3DDevice8* pDevice) const {
    for (size_t pass = 0; pass < m_Passes.size(); ++pass) {
        // ValidateDevice judges whatever state is currently on the device, so each pass must be
        // applied before it is checked.
        applyPass(pDevice, pass);
        DWORD numPasses = 0;
        const HRESULT hr = pDevice->ValidateDevice(&numPasses);
        if (FAILED(hr)) {
            char error[200] = {};
            D3DXGetErrorString(hr, error, sizeof(error));
            WriteLog(g_Log, "ValidateDevice on tech %s failed(Error: %s)\n", m_Name.c_str(), error);
            return false;
        }
    }
    return true;
}

void Technique::applyPass(IDirect3DDevice8* pDevice, size_t pass) const {
    // An out-of-range pass number is ignored, not reported.
    if (pass < m_Passes.size())
        m_Passes[pass].apply(pDevice);
}

// A name with no variable gives the index m_Variables.size(), which the overload by index turns
// into null.
const EffectVariable* Technique::findVariable(std::string_view name) const {
    return findVariable(variableIndex(name));
}

const EffectVariable* Technique::findVariable(size_t index) const {
    return index < m_Variables.size() ? m_Variables[index].get() : nullptr;
}

size_t Technique::variableIndex(std::string_view name) const {
    size_t index = 0;
    // This is a linear scan; when names are duplicated the first variable wins, and later ones can
    // be reached only by index.
    while (index < m_Variables.size() && m_Variables[index]->name() != name)
        ++index;
    return index;
}

void Technique::setStateVariable(size_t index, DWORD value) {
    // Unknown indices are ignored, so the past-the-end index that variableIndex returns for a
    // missing name has no effect.
    if (index >= m_Variables.size())
        return;
    EffectVariable* variable = m_Variables[index].get();
    Pass& pass = m_Passes[variable->passIndex()];
    switch (variable->kind()) {
    case EffectVariableKind::StageState: {
        auto& stageVariable = static_cast<StageStateVariable&>(*variable);
        stageVariable.setLastValue(value);
        // The whole entry is rewritten with the stage and state kept from parsing, so only the
        // value changes.
        pass.stageStates().set(variable->entryIndex(),
                               {stageVariable.stage(), stageVariable.state(), value});
        break;
    }
    case EffectVariableKind::RenderState: {
        auto& renderVariable = static_cast<RenderStateVariable&>(*variable);
        pass.renderStates().set(variable->entryIndex(), {renderVariable.state(), value});
        break;
    }
    case EffectVariableKind::Texture:
        break;
    }
}

void Technique::setTextureVariable(size_t index, IDirect3DBaseTexture8* pTexture) {
    const EffectVariable* variable = findVariable(index);
    // A state variable at this index is ignored, and so is an index past the end.
    if (!variable || variable->kind() != EffectVariableKind::Texture)
        return;
    const auto& textureVariable = static_cast<const TextureVariable&>(*variable);
    // Only the pointer goes into the pass's entry; the variable itself keeps no texture.
    m_Passes[variable->passIndex()].textures().set(variable->entryIndex(),
                                                   {textureVariable.stage(), pTexture});
}
