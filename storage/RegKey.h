// An open registry key that closes itself.
#pragma once

#include <windows.h>

class RegKey {
public:
    RegKey() = default;
    ~RegKey() { Close(); }
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;

    // Open and Create both release any key already held, so one RegKey can be reused without
    // leaking a handle.
    LSTATUS Open(HKEY root, const char* subKey, REGSAM access) {
        Close();
        return RegOpenKeyExA(root, subKey, 0, access, &m_Key);
    }
    LSTATUS Create(HKEY root, const char* subKey, REGSAM access) {
        Close();
        // RegCreateKeyExA takes the class as a writable pointer, hence the array rather than a
        // literal.
        char noClass[] = "";
        return RegCreateKeyExA(root, subKey, 0, noClass, REG_OPTION_NON_VOLATILE, access, nullptr,
                               &m_Key, nullptr);
    }
    void Close() {
        if (m_Key != nullptr) {
            RegCloseKey(m_Key);
            m_Key = nullptr;
        }
    }
    HKEY Get() const { return m_Key; }

private:
    // nullptr means that no key is held.
    HKEY m_Key = nullptr;
};
