// The handle that stands for the program's own module.
#pragma once

#include <wintypes.h>

namespace win32 {

// The usual image base of a Windows program; never dereferenced.
inline HMODULE SelfModule() {
    return reinterpret_cast<HMODULE>(static_cast<ULONG_PTR>(0x400000));
}

} // namespace win32
