// libFuzzer target: any bytes as a registry file.  Reading ends without
// deep recursion, and what was read is written and read back unchanged.
#include "RegText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr std::string_view kRoot = "HKEY_CURRENT_USER";
    win32::RegKey root;
    (void)win32::ParseRegText(std::string_view(reinterpret_cast<const char*>(data), size), kRoot,
                              root);
    const std::string text = win32::FormatRegText(root, kRoot);
    win32::RegKey again;
    if (!win32::ParseRegText(text, kRoot, again).ok || win32::FormatRegText(again, kRoot) != text) {
        std::abort();
    }
    return 0;
}
