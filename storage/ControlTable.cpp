/*
 * Holds the tuning entries loaded from a file, a resource or text, and writes them back. LoadFile
 * records whether the file on disk was unreadable or had lines skipped. If so, Save first moves
 * that file aside, so its content is kept rather than overwritten.
 */
#include "storage/ControlTable.h"

#include <host/files.h>
#include <windows.h>

#include <filesystem>
#include <system_error>

namespace {

const char* const kControlResourceType = "CONTROLFILE";
// Far above any real table (a few kilobytes); a larger file is not one.
constexpr std::size_t kMaxControlFileBytes = 16 << 20;

} // namespace

bool ControlTable::LoadFile(const char* fileName) {
    std::string text;
    // Fails for a missing file, a non-regular file or one larger than kMaxControlFileBytes (16
    // MiB).
    if (!host::ReadRegularFile(fileName, text, kMaxControlFileBytes)) {
        // Something is there that can't be read as a table: keep it aside
        // rather than write over it.
        std::error_code ignored;
        m_FileDamaged = std::filesystem::exists(fileName, ignored);
        return false;
    }
    // The entries that were read are kept even when some lines were skipped.
    m_FileDamaged = ParseControlText(text, m_Entries) > 0;
    return true;
}

bool ControlTable::LoadResource(int id) {
    HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(id), kControlResourceType);
    if (resource == nullptr) {
        return false;
    }
    HGLOBAL loaded = ::LoadResource(nullptr, resource);
    const char* bytes = static_cast<const char*>(LockResource(loaded));
    if (bytes == nullptr) {
        return false;
    }
    // Resource text has no terminator, so its length comes from SizeofResource.
    LoadText(std::string_view(bytes, SizeofResource(nullptr, resource)));
    FreeResource(loaded);
    return true;
}

void ControlTable::LoadText(std::string_view text) {
    ParseControlText(text, m_Entries);
}

float& ControlTable::Get(std::string_view name) {
    for (ControlEntry& entry : m_Entries) {
        if (entry.name == name) {
            return entry.value;
        }
    }
    // push_back may reallocate, so references returned by earlier Get calls can dangle after this.
    m_Entries.push_back(ControlEntry{std::string(name), 0.0f});
    return m_Entries.back().value;
}

bool ControlTable::Save(const char* fileName, std::string* error) const {
    if (m_FileDamaged) {
        if (!host::MoveAside(fileName, ".damaged")) {
            if (error) {
                *error =
                    std::string("can't keep ") + fileName + " aside as " + fileName + ".damaged";
            }
            return false;
        }
        // Cleared once the old file is aside, so a later Save does not move away the newly written
        // table.
        m_FileDamaged = false;
    }
    return host::WriteFileAtomically(fileName, FormatControlText(m_Entries), error);
}

void ControlTable::NotifyChanged(const std::string& name) const {
    if (m_ChangeHook) {
        m_ChangeHook(name);
    }
}
