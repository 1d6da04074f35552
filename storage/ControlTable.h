// The table of named tuning numbers.  Entries keep their load order and may
// repeat; asking for a missing name appends it with 0, so a table written back
// lists every name the program asked for.
#pragma once

#include "storage/ControlText.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class ControlTable {
public:
    // Called with a parameter's name after its value was changed at run time.
    using ChangeHook = std::function<void(const std::string& name)>;

    // The embedded default table's resource: type "CONTROLFILE", this id.
    static constexpr int kDefaultResourceId = 121;

    // Appends the entries of a text file ("name value" per line); false when it
    // is absent or not a regular file.  Lines it can't read are skipped, and the
    // file then counts as damaged (FileDamaged).
    bool LoadFile(const char* fileName);
    // Appends the entries of resource (id, "CONTROLFILE"); false when absent.
    bool LoadResource(int id);
    // Appends the entries of control-file text.  A line that does not start
    // with a name and a number is skipped.
    void LoadText(std::string_view text);

    // The first entry named exactly name; appended with 0 when there is none.
    // The reference stays valid until the next append.
    float& Get(std::string_view name);

    // Writes every entry as "%s %f\n" in table order, replacing the file whole
    // or not at all; false (and why in error) when it cannot be written.  A file
    // that loaded as damaged is first kept aside as "<file>.damaged".
    bool Save(const char* fileName, std::string* error = nullptr) const;

    // True when the last LoadFile skipped lines it could not read.
    bool FileDamaged() const { return m_FileDamaged; }

    const std::vector<ControlEntry>& Entries() const { return m_Entries; }
    // Sets the value of the entry at index; nothing outside the table.
    void SetValueAt(size_t index, float value) {
        if (index < m_Entries.size()) {
            m_Entries[index].value = value;
        }
    }

    int32_t CurrentIndex() const { return m_CurrentIndex; }
    void SetCurrentIndex(int32_t index) { m_CurrentIndex = index; }
    float Step() const { return m_Step; }
    void SetStep(float step) { m_Step = step; }

    void SetChangeHook(ChangeHook hook) { m_ChangeHook = std::move(hook); }
    // Runs the change hook, if one is installed, for the named parameter.
    void NotifyChanged(const std::string& name) const;

private:
    std::vector<ControlEntry> m_Entries;
    int32_t m_CurrentIndex = 0;
    float m_Step = 1.0f;
    ChangeHook m_ChangeHook;
    mutable bool m_FileDamaged = false;
};
