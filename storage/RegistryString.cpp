/*
 * Queries the value twice: first for its type and byte size only, then into a zero-filled buffer
 * one byte longer than that size. The extra zero ends the text even when the stored data has no
 * terminator.
 */
#include "storage/RegistryString.h"

#include "storage/RegKey.h"

#include <vector>

HRESULT ReadRegistryString(HKEY root, const char* subKey, const char* valueName, std::string& out) {
    RegKey key;
    if (key.Open(root, subKey, KEY_READ) != ERROR_SUCCESS) {
        return E_FAIL;
    }
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key.Get(), valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ) {
        return E_FAIL;
    }
    std::vector<BYTE> data(size + 1, 0);
    if (RegQueryValueExA(key.Get(), valueName, nullptr, &type, data.data(), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ) {
        return E_FAIL;
    }
    out.assign(reinterpret_cast<const char*>(data.data()));
    return S_OK;
}
