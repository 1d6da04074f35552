// The Reg* functions over the hives of Hive.h.  A key handle names its hive and
// the path of its key; the path is looked up again at every call, so handles
// stay valid when a hive is re-read from disk.
#include "Hive.h"
#include "RegText.h"

#include <winreg.h>

#include <host/paths.h>
#include <host/registry.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace win32 {

namespace {

// SplitPath rejects any key-name part longer than kMaxKeyNameLength. RegSetValueExA rejects value
// names longer than kMaxValueNameLength.
constexpr size_t kMaxKeyNameLength = 255;
constexpr size_t kMaxValueNameLength = 16383;

// The address of this heap object is the HKEY given to callers. It stores the hive's root name and
// the names along the path, not pointers into a tree, so a re-read hive cannot leave it dangling.
struct KeyHandle {
    std::string hive;
    std::vector<std::string> path;
    REGSAM access = 0;
};

// Every Reg* entry point holds the mutex while it touches hives or handles. hives is keyed by root
// name and filled on demand. handles owns each KeyHandle and is keyed by its address, so an HKEY
// can be checked before it is used.
struct RegistryState {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<Hive>> hives;
    std::map<const KeyHandle*, std::unique_ptr<KeyHandle>> handles;
};

RegistryState& State() {
    // Never destroyed: handles may be used from other objects' destructors.
    static RegistryState* state = new RegistryState;
    return *state;
}

// Only the four predefined roots get a name. For any other handle this returns nullptr, and the
// handle must then be found in State().handles.
const char* PredefinedName(HKEY key) {
    if (key == HKEY_CLASSES_ROOT) {
        return "HKEY_CLASSES_ROOT";
    }
    if (key == HKEY_CURRENT_USER) {
        return "HKEY_CURRENT_USER";
    }
    if (key == HKEY_LOCAL_MACHINE) {
        return "HKEY_LOCAL_MACHINE";
    }
    if (key == HKEY_USERS) {
        return "HKEY_USERS";
    }
    return nullptr;
}

// What a handle refers to, resolved against the current content of its hive.
struct OpenKey {
    Hive* hive = nullptr;
    std::vector<std::string> path;
    REGSAM access = 0;
};

Hive& HiveNamed(RegistryState& state, const std::string& name) {
    // A hive is created the first time its name is used, including the first use after Reset
    // cleared the map.
    auto& slot = state.hives[name];
    if (!slot) {
        slot = std::make_unique<Hive>(name);
    }
    return *slot;
}

// Predefined roots resolve to the hive's root with an empty path and full access. An unknown HKEY
// is only used as a map key and never dereferenced, so a stale or made-up value yields
// ERROR_INVALID_HANDLE.
LSTATUS Resolve(RegistryState& state, HKEY key, OpenKey& out) {
    if (const char* root = PredefinedName(key)) {
        out.hive = &HiveNamed(state, root);
        out.path.clear();
        out.access = KEY_ALL_ACCESS;
        return ERROR_SUCCESS;
    }
    auto it = state.handles.find(reinterpret_cast<const KeyHandle*>(key));
    if (it == state.handles.end()) {
        return ERROR_INVALID_HANDLE;
    }
    out.hive = &HiveNamed(state, it->second->hive);
    out.path = it->second->path;
    out.access = it->second->access;
    return ERROR_SUCCESS;
}

RegKey* Find(RegKey& root, const std::vector<std::string>& path) {
    // Walks one name per level with case-folded matching. An empty path gives the root itself.
    RegKey* key = &root;
    for (const std::string& part : path) {
        key = key->FindSubkey(part);
        if (!key) {
            return nullptr;
        }
    }
    return key;
}

// The refreshed key of an open handle; ERROR_KEY_DELETED when it no longer exists.
LSTATUS Current(RegistryState& state, HKEY hKey, REGSAM needed, RegKey*& key,
                OpenKey* opened = nullptr) {
    OpenKey ok;
    LSTATUS status = Resolve(state, hKey, ok);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    // The rights check comes before Refresh. A handle opened with KEY_READ passes a
    // KEY_QUERY_VALUE check but fails a KEY_SET_VALUE check with ERROR_ACCESS_DENIED. A needed
    // mask of 0 always passes.
    if ((ok.access & needed) != needed) {
        return ERROR_ACCESS_DENIED;
    }
    // The hive is refreshed before the path is looked up, so a key removed from the hive since the
    // handle was opened reports ERROR_KEY_DELETED.
    ok.hive->Refresh();
    key = Find(ok.hive->Root(), ok.path);
    if (!key) {
        return ERROR_KEY_DELETED;
    }
    if (opened) {
        *opened = std::move(ok);
    }
    return ERROR_SUCCESS;
}

// Splits "a\b\c" into its names; empty parts are skipped.
std::optional<std::vector<std::string>> SplitPath(LPCSTR subKey) {
    std::vector<std::string> parts;
    // A null sub-key gives an empty list, so the new handle names the same key as its parent.
    if (!subKey) {
        return parts;
    }
    std::string_view rest(subKey);
    while (!rest.empty()) {
        size_t cut = rest.find('\\');
        std::string_view part = rest.substr(0, cut);
        // Leading, trailing and doubled backslashes produce empty parts and are dropped, so
        // "\a\\b\" gives {"a","b"}. A single part that is too long or holds a control character
        // rejects the whole path.
        if (!part.empty()) {
            if (part.size() > kMaxKeyNameLength || !IsStorableName(part)) {
                return std::nullopt;
            }
            parts.emplace_back(part);
        }
        if (cut == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(cut + 1);
    }
    return parts;
}

// The new handle's path is the parent's path followed by tail. tail holds the names as found in
// the tree, not as the caller typed them.
HKEY NewHandle(RegistryState& state, const OpenKey& parent, std::vector<std::string> tail,
               REGSAM access) {
    auto handle = std::make_unique<KeyHandle>();
    handle->hive = parent.hive->RootName();
    handle->path = parent.path;
    // Keep the names as the keys spell them, so a handle's path survives re-reads.
    handle->path.insert(handle->path.end(), tail.begin(), tail.end());
    // With the WOW64 view bits stripped, later checks in Current compare only the rights bits.
    handle->access = access & ~(KEY_WOW64_32KEY | KEY_WOW64_64KEY);
    const KeyHandle* id = handle.get();
    state.handles.emplace(id, std::move(handle));
    // This HKEY stays valid until RegCloseKey or host::Registry::Reset erases its entry from
    // handles.
    return reinterpret_cast<HKEY>(const_cast<KeyHandle*>(id));
}

// Applies change to a copy of the refreshed hive and writes it; change returns
// an error code and sets *changed when there is something to write.
template <class Change> LSTATUS Modify(Hive& hive, Change&& change) {
    // The lock is held through refresh, edit and commit. The edit works on a copy, so a change
    // that returns an error, or a Commit that fails, leaves the hive's tree as it was read. When
    // nothing changed, no write happens and the change's status is returned.
    HiveFolderLock lock;
    hive.Refresh();
    RegKey copy = hive.Root();
    bool changed = false;
    LSTATUS status = change(copy, changed);
    if (status != ERROR_SUCCESS || !changed) {
        return status;
    }
    return hive.Commit(std::move(copy)) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

bool IsStringType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// Copies a value's data as RegQueryValueEx and RegEnumValue do.
LSTATUS CopyData(const RegValue& value, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    // The type is reported first, even on paths that return an error afterwards.
    if (lpType) {
        *lpType = value.type;
    }
    // Without a size pointer, only a type query is allowed; a data buffer with no size is
    // rejected.
    if (!lpcbData) {
        return lpData ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    }
    DWORD size = static_cast<DWORD>(value.data.size());
    if (!lpData) {
        *lpcbData = size;
        return ERROR_SUCCESS;
    }
    // A buffer that is too small receives nothing, and *lpcbData reports the size needed.
    if (*lpcbData < size) {
        *lpcbData = size;
        return ERROR_MORE_DATA;
    }
    if (size) {
        std::memcpy(lpData, value.data.data(), size);
    }
    // A string stored without its terminator gets one when there is room (not counted).
    if (IsStringType(value.type) && *lpcbData > size && (size == 0 || value.data.back() != 0)) {
        lpData[size] = 0;
    }
    *lpcbData = size;
    return ERROR_SUCCESS;
}

// Copies a name into a caller's buffer of *cch characters; ERROR_MORE_DATA when
// it does not fit with its terminator.
LSTATUS CopyName(const std::string& name, LPSTR buffer, LPDWORD cch) {
    if (!buffer || !cch) {
        return ERROR_INVALID_PARAMETER;
    }
    if (*cch < name.size() + 1) {
        return ERROR_MORE_DATA;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *cch = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// *phkResult is set to null first, so every error return leaves it null.
LSTATUS OpenOrCreate(HKEY hKey, LPCSTR lpSubKey, REGSAM samDesired, PHKEY phkResult,
                     LPDWORD lpdwDisposition, bool create) {
    if (!phkResult) {
        return ERROR_INVALID_PARAMETER;
    }
    *phkResult = nullptr;
    RegistryState& state = State();
    std::lock_guard guard(state.mutex);
    OpenKey parent;
    LSTATUS status = Resolve(state, hKey, parent);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    auto parts = SplitPath(lpSubKey);
    // Depth counts the parent's path plus the new parts. Going past kMaxKeyDepth, or giving a bad
    // name, fails as ERROR_INVALID_PARAMETER on create and ERROR_FILE_NOT_FOUND on open.
    if (!parts || parent.path.size() + parts->size() > kMaxKeyDepth) {
        return create ? ERROR_INVALID_PARAMETER : ERROR_FILE_NOT_FOUND;
    }
    // The handle's path is built from names as stored. Opening "software" where "Software" exists
    // records "Software".
    std::vector<std::string> spelled;
    bool createdNew = false;
    if (create) {
        // Creation walks the copied tree inside Modify. A path whose keys all exist sets no
        // change, so nothing is written.
        status = Modify(*parent.hive, [&](RegKey& root, bool& changed) {
            RegKey* key = Find(root, parent.path);
            if (!key) {
                return static_cast<LSTATUS>(ERROR_KEY_DELETED);
            }
            for (const std::string& part : *parts) {
                bool created = false;
                key = &key->SubkeyOrCreate(part, &created);
                spelled.push_back(key->name);
                // Once one part is created, every later part is new as well. The last part's flag
                // is therefore true exactly when anything was created. An empty path leaves it
                // false, which reports REG_OPENED_EXISTING_KEY.
                createdNew = created;
                changed = changed || created;
            }
            return static_cast<LSTATUS>(ERROR_SUCCESS);
        });
        if (status != ERROR_SUCCESS) {
            return status;
        }
    } else {
        // Opening only reads the refreshed tree. It takes no folder lock and writes nothing.
        parent.hive->Refresh();
        RegKey* key = Find(parent.hive->Root(), parent.path);
        if (!key) {
            return ERROR_KEY_DELETED;
        }
        for (const std::string& part : *parts) {
            key = key->FindSubkey(part);
            if (!key) {
                return ERROR_FILE_NOT_FOUND;
            }
            spelled.push_back(key->name);
        }
    }
    if (lpdwDisposition) {
        *lpdwDisposition = createdNew ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    }
    *phkResult = NewHandle(state, parent, std::move(spelled), samDesired);
    return ERROR_SUCCESS;
}

// A null value name stands for the key's default value, stored under the name "".
std::string_view ValueName(LPCSTR lpValueName) {
    return lpValueName ? std::string_view(lpValueName) : std::string_view();
}

} // namespace

} // namespace win32

using namespace win32;

// Each hive is stored as the root name plus ".reg" in the host configuration directory, for
// example HKEY_CURRENT_USER.reg.
std::string host::Registry::HiveFile(const char* rootName) {
    return host::ConfigDir() + "/" + rootName + ".reg";
}

// Every HKEY handed out before this call then returns ERROR_INVALID_HANDLE. Hives are rebuilt on
// their next use.
void host::Registry::Reset() {
    RegistryState& state = State();
    std::lock_guard guard(state.mutex);
    state.handles.clear();
    state.hives.clear();
}

LSTATUS WINAPI RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM samDesired,
                               const LPSECURITY_ATTRIBUTES, PHKEY phkResult,
                               LPDWORD lpdwDisposition) {
    return OpenOrCreate(hKey, lpSubKey, samDesired, phkResult, lpdwDisposition, true);
}

LSTATUS WINAPI RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM samDesired,
                             PHKEY phkResult) {
    return OpenOrCreate(hKey, lpSubKey, samDesired, phkResult, nullptr, false);
}

LSTATUS WINAPI RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                                LPBYTE lpData, LPDWORD lpcbData) {
    if (lpReserved) {
        return ERROR_INVALID_PARAMETER;
    }
    RegistryState& state = State();
    std::lock_guard guard(state.mutex);
    RegKey* key = nullptr;
    LSTATUS status = Current(state, hKey, KEY_QUERY_VALUE, key);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    const RegValue* value = key->FindValue(ValueName(lpValueName));
    if (!value) {
        return ERROR_FILE_NOT_FOUND;
    }
    return CopyData(*value, lpType, lpData, lpcbData);
}

LSTATUS WINAPI RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType,
                              const BYTE* lpData, DWORD cbData) {
    // A null data pointer is accepted only with a zero length, which stores empty data.
    if (!lpData && cbData) {
        return ERROR_INVALID_PARAMETER;
    }
    std::string_view name = ValueName(lpValueName);
    // The name is checked before the mutex is taken, so a bad name touches no state.
    if (name.size() > kMaxValueNameLength || !IsStorableName(name)) {
        return ERROR_INVALID_PARAMETER;
    }
    RegistryState& state = State();
    std::lock_guard guard(state.mutex);
    OpenKey opened;
    RegKey* key = nullptr;
    LSTATUS status = Current(state, hKey, KEY_SET_VALUE, key, &opened);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    std::vector<BYTE> data(lpData, lpData + cbData);
    // Text stored with its terminator stays readable text in the file.
    if (dwType == REG_SZ && (data.empty() || data.back() != 0)) {
        data.push_back(0);
    }
    // Modify refreshes again under the folder lock, so the path is looked up once more. It can be
    // gone by then, which gives ERROR_KEY_DELETED.
    return Modify(*opened.hive, [&](RegKey& root, bool& changed) {
        RegKey* target = Find(root, opened.path);
        if (!target) {
            return static_cast<LSTATUS>(ERROR_KEY_DELETED);
        }
        const RegValue* old = target->FindValue(name);
        // Rewriting the same type and bytes leaves changed false. Modify then skips the commit and
        // returns success.
        changed = !old || old->type != dwType || old->data != data;
        target->SetValue(name, dwType, data);
        return static_cast<LSTATUS>(ERROR_SUCCESS);
    });
}

LSTATUS WINAPI RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
    RegistryState& state = State();
    std::lock_guard guard(state.mutex);
    OpenKey opened;
    RegKey* key = nullptr;
    LSTATUS status = Current(state, hKey, KEY_SET_VALUE, key, &opened);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    std::string_view name = ValueName(lpValueName);
    return Modify(*opened.hive, [&](RegKey& root, bool& changed) {
        RegKey* target = Find(root, opened.path);
        if (!target) {
            return static_cast<LSTATUS>(ERROR_KEY_DELETED);
        }
        // Deleting a value that is absent returns ERROR_FILE_NOT_FOUND and writes nothing.
        changed = target->DeleteValue(name);
        return static_cast<LSTATUS>(changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
    });
}

LSTATUS WINAPI RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) {
    auto parts = SplitPath(lpSubKey);
    // A null or empty sub-key would name the handle's own key; that gives ERROR_ACCESS_DENIED. An
    // invalid path gives ERROR_FILE_NOT_FOUND.
    if (!parts || parts->empty()) {
        return parts ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
    }
    RegistryState& state = State();
    std::lock_guard guard(state.mutex);
    OpenKey opened;
    RegKey* key = nullptr;
    // No rights are required here, so any valid handle whose key still exists may delete below it.
    LSTATUS status = Current(state, hKey, 0, key, &opened);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    return Modify(*opened.hive, [&](RegKey& root, bool& changed) {
        std::vector<std::string> parentPath = opened.path;
        // For a handle at Software and the path "A\B", the parent is Software\A and the key
        // removed is B.
        parentPath.insert(parentPath.end(), parts->begin(), parts->end() - 1);
        RegKey* parent = Find(root, parentPath);
        RegKey* target = parent ? parent->FindSubkey(parts->back()) : nullptr;
        if (!target) {
            return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
        }
        // Only keys without sub-keys can be deleted; any other key gives ERROR_ACCESS_DENIED and
        // nothing is written.
        if (!target->subkeys.empty()) {
            return static_cast<LSTATUS>(ERROR_ACCESS_DENIED);
        }
        changed = parent->DeleteSubkey(parts->back());
        return static_cast<LSTATUS>(ERROR_SUCCESS);
    });
}

LSTATUS WINAPI RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName,
                             LPDWORD lpReserved, LPSTR lpClass, LPDWORD lpcchClass,
                             PFILETIME lpftLastWriteTime) {
    if (lpReserved) {
        return ERROR_INVALID_PARAMETER;
    }
    RegistryState& state = State();
    std::lock_guard guard(state.mutex);
    OpenKey opened;
    RegKey* key = nullptr;
    LSTATUS status = Current(state, hKey, KEY_ENUMERATE_SUB_KEYS, key, &opened);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    // Indexes follow the NameLess order of subkeys. They stay stable from call to call only while
    // the key's sub-keys are unchanged.
    if (dwIndex >= key->subkeys.size()) {
        return ERROR_NO_MORE_ITEMS;
    }
    status = CopyName(key->subkeys[dwIndex].name, lpName, lpcchName);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    if (lpClass) {
        // The class is always empty, so *lpcchClass must be at least 1 when lpClass is given.
        status = CopyName("", lpClass, lpcchClass);
        if (status != ERROR_SUCCESS) {
            return status;
        }
    }
    if (lpftLastWriteTime) {
        *lpftLastWriteTime = opened.hive->LastWriteTime();
    }
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName,
                             LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    if (lpReserved) {
        return ERROR_INVALID_PARAMETER;
    }
    RegistryState& state = State();
    std::lock_guard guard(state.mutex);
    RegKey* key = nullptr;
    LSTATUS status = Current(state, hKey, KEY_QUERY_VALUE, key);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    // Values are enumerated in the order they were created.
    if (dwIndex >= key->values.size()) {
        return ERROR_NO_MORE_ITEMS;
    }
    const RegValue& value = key->values[dwIndex];
    // The name is copied before the data. A data buffer that is too small returns ERROR_MORE_DATA
    // after the name has already been written.
    status = CopyName(value.name, lpValueName, lpcchValueName);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    return CopyData(value, lpType, lpData, lpcbData);
}

LSTATUS WINAPI RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved,
                                LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen,
                                LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                                LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                                LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime) {
    if (lpReserved) {
        return ERROR_INVALID_PARAMETER;
    }
    RegistryState& state = State();
    std::lock_guard guard(state.mutex);
    OpenKey opened;
    RegKey* key = nullptr;
    LSTATUS status = Current(state, hKey, KEY_QUERY_VALUE, key, &opened);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    if (lpClass) {
        status = CopyName("", lpClass, lpcchClass);
        if (status != ERROR_SUCCESS) {
            return status;
        }
    } else if (lpcchClass) {
        *lpcchClass = 0;
    }
    // The lengths are the stored sizes of names and data, without terminators.
    size_t maxSubKey = 0, maxValueName = 0, maxValue = 0;
    for (const RegKey& sub : key->subkeys) {
        maxSubKey = std::max(maxSubKey, sub.name.size());
    }
    for (const RegValue& v : key->values) {
        maxValueName = std::max(maxValueName, v.name.size());
        maxValue = std::max(maxValue, v.data.size());
    }
    auto put = [](LPDWORD out, size_t n) {
        if (out) {
            *out = static_cast<DWORD>(n);
        }
    };
    put(lpcSubKeys, key->subkeys.size());
    put(lpcbMaxSubKeyLen, maxSubKey);
    put(lpcbMaxClassLen, 0);
    put(lpcValues, key->values.size());
    put(lpcbMaxValueNameLen, maxValueName);
    put(lpcbMaxValueLen, maxValue);
    put(lpcbSecurityDescriptor, 0);
    if (lpftLastWriteTime) {
        *lpftLastWriteTime = opened.hive->LastWriteTime();
    }
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegFlushKey(HKEY hKey) {
    RegistryState& state = State();
    std::lock_guard guard(state.mutex);
    OpenKey opened;
    // Only checks that the handle resolves. Each change has already been committed by Modify.
    return Resolve(state, hKey, opened);
}

LSTATUS WINAPI RegCloseKey(HKEY hKey) {
    // Predefined roots are never in the handles map, so closing them does nothing and succeeds.
    if (PredefinedName(hKey)) {
        return ERROR_SUCCESS;
    }
    RegistryState& state = State();
    std::lock_guard guard(state.mutex);
    // Closing the same handle a second time finds no entry and returns ERROR_INVALID_HANDLE.
    return state.handles.erase(reinterpret_cast<const KeyHandle*>(hKey)) ? ERROR_SUCCESS
                                                                         : ERROR_INVALID_HANDLE;
}
