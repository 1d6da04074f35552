#include "Engine/Effects/EffectScript.h"

#include "Engine/Effects/ScriptTokenizer.h"
#include "Engine/Effects/ScriptWords.h"

// Parses script text into techniques and picks one for a device; selectTechnique sees only the
// techniques that earlier parseScript calls appended.
std::string EffectScript::parseScript(std::string_view text) {
    ScriptTokenizer tokens(text);
    std::string errors;
    for (std::string token = tokens.nextToken(); !token.empty(); token = tokens.nextToken()) {
        if (!equalWordsNoCase(token, "tech"))
            continue;
        m_Techniques.emplace_back();
        // The technique is kept even when its parse reports an error, so it is still validated
        // during selection.
        const std::string error = m_Techniques.back().parseTechnique(tokens);
        if (error.empty())
            continue;
        if (!errors.empty())
            errors += '\n';
        errors += error;
    }
    return errors;
}

Technique EffectScript::selectTechnique(IDirect3DDevice8* pDevice) const {
    for (const Technique& technique : m_Techniques) {
        if (technique.validate(pDevice) && !m_Excluded.contains(technique.name()))
            return technique;
    }
    return Technique();
}
