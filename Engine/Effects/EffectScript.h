// A parsed effect script: its techniques in script order, and the names the
// owner has ruled out before a technique is chosen for the device.
#pragma once

#include "Engine/Effects/Technique.h"

#include <d3d8.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

class EffectScript {
public:
    // Appends one technique per "tech" keyword (any case); other tokens
    // outside techniques are skipped. Returns the techniques' parse errors,
    // one per line, or an empty text.
    std::string parseScript(std::string_view text);

    // Excludes the technique with exactly this name from selection.
    void excludeTechnique(std::string name) { m_Excluded.insert(std::move(name)); }

    // A copy of the first technique, in script order, that validates on the
    // device and is not excluded; an empty technique when none does. Every
    // technique before the chosen one is validated, excluded ones included.
    Technique selectTechnique(IDirect3DDevice8* pDevice) const;

    const std::vector<Technique>& techniques() const { return m_Techniques; }

private:
    std::vector<Technique> m_Techniques;
    std::set<std::string, std::less<>> m_Excluded;
};
