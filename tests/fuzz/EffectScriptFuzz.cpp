// libFuzzer target: any text as an effect script.  Parsing ends, reports its
// errors as text and never reads outside the script.
#include "Engine/Effects/EffectScript.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EffectScript script;
    (void)script.parseScript(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const Technique& technique : script.techniques()) {
        (void)technique.name();
    }
    return 0;
}
