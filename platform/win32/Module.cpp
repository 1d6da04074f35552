/*
 * Answers Win32 module, folder and environment queries from the host: the executable's path comes
 * from /proc/self/exe, the folder from getcwd and variables from getenv. The only module handle
 * known is win32::SelfModule(); a null handle or null name also means that module.
 * GetCurrentDirectoryA and GetEnvironmentVariableA share CopyOut's convention, in which a
 * too-small buffer is reported by returning the size it needs.
 */
#include "Module.h"

#include <winbase.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// The Win32 way of handing out a string: the length copied, or the size the
// buffer needs (terminator included) when it is missing or too small.
DWORD CopyOut(const char* text, LPSTR buffer, DWORD size) {
    // Example: "/home" has length 5; with size 5 nothing is copied and 6 is returned; with size 6
    // all six bytes, the terminator included, are copied and 5 is returned.
    const DWORD length = static_cast<DWORD>(std::strlen(text));
    if (!buffer || size < length + 1) {
        return length + 1;
    }
    std::memcpy(buffer, text, length + 1);
    return length;
}

} // namespace

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName) {
    if (!lpModuleName) {
        return win32::SelfModule();
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
    if (hModule && hModule != win32::SelfModule()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    char path[4096];
    // readlink writes no terminator, and one byte is held back from the buffer; a longer path
    // comes back cut short.
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length < 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    if (!lpFilename || nSize == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const DWORD total = static_cast<DWORD>(length);
    // The answer is truncated but still terminated: a 10-byte path with nSize 8 copies 7 bytes and
    // a 0, then returns 8.
    if (total + 1 > nSize) {
        std::memcpy(lpFilename, path, nSize - 1);
        lpFilename[nSize - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    std::memcpy(lpFilename, path, total);
    lpFilename[total] = 0;
    SetLastError(ERROR_SUCCESS);
    return total;
}

DWORD WINAPI GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer) {
    char path[4096];
    if (!::getcwd(path, sizeof path)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    return CopyOut(path, lpBuffer, nBufferLength);
}

DWORD WINAPI GetEnvironmentVariableA(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize) {
    const char* value = lpName ? std::getenv(lpName) : nullptr;
    if (!value) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    return CopyOut(value, lpBuffer, nSize);
}

void WINAPI OutputDebugStringA(LPCSTR lpOutputString) {
    if (lpOutputString) {
        std::fputs(lpOutputString, stderr);
    }
}
